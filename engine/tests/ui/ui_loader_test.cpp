// Building widget trees from `_ui` descriptions: flags, instances, captions, states, events and
// their commands, related interfaces, and the loader's fatal errors.
#include "ui/ui_button.h"
#include "ui/ui_label.h"

#include "ui_fixture.h"

#include <gtest/gtest.h>

#include <tuple>

namespace VX::test {
namespace {

// Writes small Lua tables as script files, starts the UI, loads a table by name and compares the
// widget tree that comes out with the table. The tests add their files before startUI() and load
// after it. What one test loads stays in the same manager, so checks on the roots and the shown
// stack depend on the loads made earlier in that test. A bad description shows up either as a
// fatal report, which failure() turns into a string, or as error lines in the captured log while
// the load goes on.
class UILoaderTest : public UIFixture
{
protected:
    // Passes no parent, so the loaded widget becomes a root of the manager; the tests that compare
    // getRoots() count on this.
    UIWidget* load(const std::string& table, const std::string& script = "test_ui")
    {
        return mUI->loadUI(script, table, nullptr, "default");
    }
    // The fatal report of loading `table`, empty when none.
    std::string failure(const std::string& table, const std::string& script = "test_ui")
    {
        // Must be in place before the load: while it lives, a fatal error arrives here as a
        // FatalError exception that carries the report.
        ScopedFatalCapture fatal;
        try {
            load(table, script);
        } catch (const FatalError& error) {
            return error.report;
        }
        // Reached when the load raised no fatal error. An empty report contains none of the
        // expected texts, so a missing error fails the caller's checks.
        return {};
    }
    // The cast is unchecked and the state is not tested for null, so the widget must have an
    // "onHide" whose first change animates a float, such as transparency.
    static float hideDuration(const UIWidget& widget)
    {
        return static_cast<UIState::PropertyChange<float>*>(widget.findState("onHide")->getChange(0))->mDuration;
    }
    // Being a member, it captures from before the test body runs, so messages logged during
    // startup and loading can be searched afterwards.
    ScopedLogCapture mLogCapture;
};

TEST_F(UILoaderTest, FlagsAreNumbersAndBooleansCountAsAbsent)
{
    // The first table gives its flags as booleans and the second as numbers. In the second,
    // notSelecting = 2 shows that a flag need not be exactly 1 to count as set.
    addFile("test_ui", R"(
        AsBoolean = { id = "a", class = "UIWidget", modal = false, notSelecting = true }
        AsNumber = { id = "b", class = "UIWidget", modal = 0, notSelecting = 2, processMessageReturnValue = 3,
                     enableCustomContentRect = 1, customContentRect = { 1, 2, 3, 4 }, position = { 10, 20 } }
    )");
    startUI();
    UIWidget* a = load("AsBoolean");
    // The table says modal = false, yet the widget is modal: the boolean is not read and the
    // default, true, stays. In the same way notSelecting = true leaves the default false.
    EXPECT_TRUE(a->mModal);
    EXPECT_FALSE(a->mNotSelecting);
    UIWidget* b = load("AsNumber");
    EXPECT_FALSE(b->mModal);
    EXPECT_TRUE(b->mNotSelecting);
    EXPECT_EQ(b->mProcessMessageReturnValue, 3);
    EXPECT_TRUE(b->mCustomContentEnabled);
    EXPECT_EQ(b->mCustomContentRect, Rect(1, 2, 3, 4));
    EXPECT_EQ(b->mPosition, Vector2<float>(10, 20));
    EXPECT_EQ(mUI->getRoots(), (std::vector<UIWidget*>{a, b}));
}

TEST_F(UILoaderTest, InstanceIsACopyOverriddenKeyByKey)
{
    // Base sets a position, a flag, a return value and a child, so the tables that use it can show
    // which of these carry over and which are replaced.
    addFile("base_ui", R"(
        Base = { id = "base", class = "UIWidget", position = { 1, 2 }, modal = 0, processMessageReturnValue = 7,
                 childs = { { id = "inner", class = "UIWidget" } } }
    )");
    // An instance is written "#script:table". Window overrides it at the top of a tree, Holder
    // uses it for a child, and Plain leaves out the '#'.
    addFile("test_ui", R"(
        Window = { id = "window", class = "UIWidget", instance = "#base_ui:Base", position = { 30, 40 },
                   childs = { { id = "extra", class = "UIWidget" } } }
        Holder = { id = "holder", class = "UIWidget", childs = { { id = "copy", class = "UIWidget",
                   instance = "#base_ui:Base" } } }
        Plain = { id = "plain", class = "UIWidget", instance = "base_ui:Base" }
    )");
    startUI();
    UIWidget* window = load("Window");
    EXPECT_EQ(window->mName, "window");
    EXPECT_EQ(window->mPosition, Vector2<float>(30, 40));
    EXPECT_FALSE(window->mModal) << "the instance's value stays where this table is silent";
    // Base has 7 and Window names no value, so a plain key by key copy would give 7 here.
    EXPECT_EQ(window->mProcessMessageReturnValue, 0) << "never inherited";
    // Child lists are joined, not replaced: the instance's own child comes first, then the one
    // from Window's childs.
    ASSERT_EQ(window->getChildren().size(), 2u);
    EXPECT_EQ(window->getChildren()[0]->mName, "inner");
    EXPECT_EQ(window->getChildren()[1]->mName, "extra");
    EXPECT_EQ(mUI->getRoots(), (std::vector<UIWidget*>{window})) << "registered once";

    UIWidget* holder = load("Holder");
    ASSERT_EQ(holder->getChildren().size(), 1u);
    // The copy takes the id from the table that asks for the instance, not "base" from the table
    // it copies.
    EXPECT_EQ(holder->getChildren()[0]->mName, "copy");
    EXPECT_EQ(holder->getChildren()[0]->getParent(), holder);
    EXPECT_EQ(mUI->getRoots().size(), 2u) << "an instance inside a tree is no root";

    // Had the instance been followed, Base's child "inner" would be here.
    EXPECT_TRUE(load("Plain")->getChildren().empty()) << "an instance without '#' is ignored";
}

TEST_F(UILoaderTest, FatalErrorsNameTheirCause)
{
    // Loop is put into its own childs by a second statement, since the table does not exist yet
    // inside its own constructor. Related reaches itself another way, by naming its own script and
    // table as a related interface.
    addFile("test_ui", R"(
        NoId = { class = "UIWidget" }
        NoClass = { id = "x" }
        NoColon = { id = "x", class = "UIWidget", instance = "#base_ui" }
        EmptyScript = { id = "x", class = "UIWidget", instance = "#:Base" }
        EmptyTable = { id = "x", class = "UIWidget", instance = "#base_ui:" }
        Unknown = { id = "x", class = "UIWobble" }
        NoFile = { id = "x", class = "UIParticleFX" }
        Loop = { id = "loop", class = "UIWidget" }
        Loop.childs = { Loop }
        Related = { id = "r", class = "UIWidget", related = { { filename = "test_ui", id = "Related" } } }
    )");
    startUI();
    // Each entry holds the table to load, a text the report must contain and the line number it
    // must give. An empty number leaves the line open. The two nesting errors name the widget by
    // its id, "loop" and "r", not by its table.
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"Missing", "Failed to load UI table Missing from test_ui", "112"},
        {"NoId", "Failed to read UI identity", "159"},
        {"NoClass", "Failed to read UI class name", "160"},
        {"NoColon", "Bad url specified in UI", "173"},
        {"EmptyScript", "Bad url specified in UI", "172"},
        {"EmptyTable", "Bad url specified in UI", "173"},
        {"Unknown", "Unknown UI class UIWobble in x", ""},
        {"NoFile", "Failed to read filename for UIParticleFX", "386"},
        {"Loop", "UI description loop nests too deeply", ""},
        {"Related", "UI description r nests too deeply", ""},
    };
    for (const auto& [table, text, line] : cases) {
        const std::string report = failure(table);
        EXPECT_NE(report.find(text), std::string::npos) << table << ": " << report;
        EXPECT_NE(report.find("ui_manager"), std::string::npos) << table;
        // With an empty number this still requires the "Line:" heading; otherwise the digits must
        // follow it directly.
        EXPECT_NE(report.find("Line:\n  " + line), std::string::npos) << table << ": " << report;
    }
    EXPECT_NE(failure("Any", "missing_ui").find("Failed to load ui script missing_ui"), std::string::npos);
    // Checked after all the failed loads, so it also covers the two that failed deep inside a
    // nested description.
    EXPECT_TRUE(mUI->getRoots().empty()) << "nothing half-built is registered";
}

TEST_F(UILoaderTest, InitialStateDecidesWhetherAWidgetStartsShown)
{
    // Hidden and OwnHide name no initialState. Disabled asks for "onIdle" without describing it,
    // and enabled = 0 sends it to "onDisable" instead.
    addFile("test_ui", R"(
        Hidden = { id = "hidden", class = "UIWidget" }
        Shown = { id = "shown", class = "UIWidget", initialState = "onIdle", states = {
            { id = "onIdle", propertyChanges = { { target = "shown", property = "transparency", value = 1 } } } } }
        OwnHide = { id = "own", class = "UIWidget", states = {
            { id = "onHide", propertyChanges = { { target = "own", property = "transparency", value = 0.2 } } },
            { id = "onSelect", propertyChanges = { { target = "own", property = "offset", value = { 3, 4 },
                                                     duration = 1 } } } } }
        Disabled = { id = "off", class = "UIWidget", enabled = 0, initialState = "onIdle", states = {
            { id = "onDisable", propertyChanges = { { target = "off", property = "color",
                                                      value = { 1, 2, 3, 4 } } } } } }
    )");
    startUI();
    UIWidget* hidden = load("Hidden");
    // The table describes no states at all, so this "onHide", with its transparency of 0, is
    // supplied by the loader.
    EXPECT_EQ(hidden->getStateName(), "onHide");
    EXPECT_FALSE(hidden->mShown);
    EXPECT_FLOAT_EQ(hidden->mTransparency, 0.0f);
    EXPECT_TRUE(mUI->getShownStack().empty());

    UIWidget* shown = load("Shown");
    EXPECT_TRUE(shown->mShown);
    EXPECT_FLOAT_EQ(shown->mTransparency, 1.0f);
    EXPECT_EQ(mUI->getShownStack(), (std::vector<UIWidget*>{shown})) << "a shown root goes on the stack";

    UIWidget* own = load("OwnHide");
    EXPECT_EQ(own->getStateName(), "onSelect") << "the last state of the list";
    // The offset change lasts 1, but no update has run since the load: the starting state is
    // applied at its end values, not animated.
    EXPECT_EQ(own->mOffset, Vector2<float>(3, 4)) << "its changes finished";
    // The single change is the table's own, so a described "onHide" is not extended with the
    // loader's default one.
    EXPECT_EQ(own->findState("onHide")->getChangeCount(), 1u);

    UIWidget* off = load("Disabled");
    EXPECT_FALSE(off->mEnabled);
    // The disabled state wins over the initialState given in the table.
    EXPECT_EQ(off->getStateName(), "onDisable");
    EXPECT_EQ(off->mColor, Color::fromBytes(1, 2, 3, 4));
}

TEST_F(UILoaderTest, StatesWithoutAValidChangeAreDiscarded)
{
    // One state per way to be dropped: "onSelect" has an unknown target, "onPress" has two
    // unusable properties, the second "onIdle" repeats a name, the next has no id and the last has
    // no changes.
    addFile("test_ui", R"(
        Window = { id = "w", class = "UIWidget", initialState = "onIdle",
            childs = { { id = "child", class = "UIWidget" } },
            states = {
                { id = "onIdle", propertyChanges = { { target = "child", property = "offset", value = { 5, 5 } },
                                                     { target = "w", property = "transparency", value = 1 } } },
                { id = "onSelect", propertyChanges = { { target = "nobody", property = "transparency" } } },
                { id = "onPress", propertyChanges = { { target = "w", property = "scale", value = { 2, 2 } },
                                                      { target = "w", property = "size" } } },
                { id = "onIdle", propertyChanges = { { target = "w", property = "transparency", value = 0.5 } } },
                { propertyChanges = { { target = "w", property = "transparency" } } },
                { id = "noChanges" },
            } }
    )");
    startUI();
    UIWidget* w = load("Window");
    std::vector<std::string> names;
    for (const auto& [name, state] : w->mStates)
        names.push_back(name);
    // "onHide" is not in the table; the loader adds it. Of the six described states just the first
    // "onIdle" remains.
    EXPECT_EQ(names, (std::vector<std::string>{"onHide", "onIdle"}));
    // The repeated "onIdle" has one change, so a count of 2 tells that it neither replaced the
    // first nor was merged into it.
    EXPECT_EQ(w->findState("onIdle")->getChangeCount(), 2u) << "the first onIdle is kept";
    EXPECT_EQ(w->findChild("child")->mOffset, Vector2<float>(5, 5)) << "a change may move a descendant";
    EXPECT_TRUE(mLogCapture.contains("bad target widget specified 'nobody', widget 'w'", "ERROR:"));
    EXPECT_TRUE(mLogCapture.contains("bad property change specified 'scale', widget 'w'", "ERROR:"));
    EXPECT_TRUE(mLogCapture.contains("bad property change specified 'size', widget 'w'", "ERROR:"));
}

// The in-game buttons hide with their own "onHide"; their captions were left at full opacity.
TEST_F(UILoaderTest, ACaptionHidesWithAButtonThatHasItsOwnHideState)
{
    // hideStateDuration (0.4) differs on purpose from the duration in the button's own "onHide"
    // (0.2), so the test can tell which of the two the caption takes. "onHide" is the last state
    // listed and there is no initialState, so the button starts hidden.
    addFile("test_ui", R"(
        Button = { id = "button", class = "UIButton", text = "go", hideStateDuration = 0.4,
                   states = { { id = "onIdle", propertyChanges = { { target = "button", property = "transparency",
                                                                     value = 1, duration = 0.2 } } },
                              { id = "onHide", propertyChanges = { { target = "button", property = "transparency",
                                                                     value = 0, duration = 0.2 } } } } }
    )");
    startUI();
    UIWidget* button = load("Button");
    UIWidget* caption = button->findChild("caption");
    ASSERT_NE(caption, nullptr);
    ASSERT_NE(caption->findState("onHide"), nullptr);
    EXPECT_FLOAT_EQ(hideDuration(*caption), 0.4f) << "the button's hide duration";
    EXPECT_FLOAT_EQ(caption->mTransparency, 0.0f) << "hidden with its button from the start";

    // No update follows, so the caption must reach full opacity at once along with the button.
    button->showForcibly();
    EXPECT_FLOAT_EQ(caption->mTransparency, 1.0f);
    button->hide();
    // 20 steps of 0.05 make 1.0, well past both the button's 0.2 and the caption's 0.4.
    for (int i = 0; i < 20; ++i)
        button->update(0.05f);
    EXPECT_FLOAT_EQ(button->mTransparency, 0.0f);
    EXPECT_FLOAT_EQ(caption->mTransparency, 0.0f) << "the caption fades out with its button";
    button->show();
    // Half of the 0.2 that the button's "onIdle" lasts, so the fade must still be under way.
    button->update(0.1f);
    EXPECT_GT(caption->mTransparency, 0.0f);
    EXPECT_LT(caption->mTransparency, 1.0f) << "and fades back in with it, not at once";
}

TEST_F(UILoaderTest, ButtonCaptionsComeFromTheButtonsOwnTable)
{
    // Plain has no caption of its own and a text key, Hash puts its caption first, Own already
    // holds a caption one level down, and Dropped turns the caption off with captionOrder = -1.
    addFile("test_ui", R"(
        Plain = { id = "plain", class = "UIButton", text = "#OK", hideStateDuration = 0.5, initialState = "onIdle",
                  childs = { { id = "icon", class = "UIWidget", position = { 0, 0 } } },
                  states = { { id = "onIdle", propertyChanges = { { target = "plain", property = "transparency",
                                                                    value = 1 } } } } }
        Hash = { id = "hash", class = "UIButton", text = "#", color = { 10, 20, 30, 40 }, captionOrder = 0,
                 childs = { { id = "a", class = "UIWidget" } } }
        Own = { id = "own", class = "UIButton", text = "go",
                childs = { { id = "face", class = "UIWidget", childs = { { id = "caption", class = "UILabel",
                             size = { 1, 1 } } } }, { id = "wide", class = "UIWidget", position = { 90, 30 } } } }
        Dropped = { id = "dropped", class = "UIButton", captionOrder = -1 }
    )");
    startUI();
    // Has to come before Plain is loaded: "#OK" is looked up under the key "OK" and yields "Fine".
    addTexts("<s><text>OK</text><translate>Fine</translate></s>");

    UIWidget* plain = load("Plain");
    auto* caption = dynamic_cast<UILabel*>(plain->findChild("caption"));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(plain->getChildren().back(), caption) << "after the existing children";
    EXPECT_EQ(caption->getText(), u"Fine");
    EXPECT_EQ(caption->mHalign, 1);
    EXPECT_EQ(caption->mValign, 1);
    EXPECT_NE(caption->findState("onIdle"), nullptr);
    EXPECT_FLOAT_EQ(hideDuration(*plain), 0.5f);
    EXPECT_FLOAT_EQ(hideDuration(*caption), 0.5f) << "the caption had no onHide when the button made its own";
    // hideStateDuration reaches the button and its new caption, but "icon" stays at the default of
    // 0.25.
    EXPECT_FLOAT_EQ(hideDuration(*plain->findChild("icon")), 0.25f) << "children from childs keep their own";
    ASSERT_NE(caption->getFont(), nullptr) << "system_font_fnt by default";

    auto* hash = dynamic_cast<UILabel*>(load("Hash")->findChild("caption"));
    ASSERT_NE(hash, nullptr);
    EXPECT_EQ(hash->getText(), u"#") << "a lone '#' is no key";
    EXPECT_EQ(hash->mTextColor, Color::fromBytes(10, 20, 30, 40));
    EXPECT_EQ(hash->getParent()->getChildren().front(), hash) << "captionOrder 0";

    UIWidget* own = load("Own");
    auto* kept = dynamic_cast<UILabel*>(own->findChild("caption"));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->getParent()->mName, "face") << "the button's own caption is kept";
    // The button has no size, and its child "wide" sits at (90, 30), so the content extends to 90
    // x 30. That replaces the 1 x 1 given in the caption's table.
    EXPECT_EQ(kept->mSize, Vector2<float>(90, 30)) << "sized to the button's content";
    EXPECT_EQ(kept->getText(), u"go");
    EXPECT_EQ(kept->findState("onIdle"), nullptr) << "only a new caption gets onIdle";

    EXPECT_EQ(load("Dropped")->findChild("caption"), nullptr);
}

TEST_F(UILoaderTest, EventsBindRegisteredCommandsWithTheirArguments)
{
    RecordingBinder::Record record;
    // Both binders write to the same record, so its lists show the order of binding across the two
    // names.
    mCommands->addBinder("record", new RecordingBinder(&record));
    mCommands->addBinder("x", new RecordingBinder(&record));
    addFile("test_ui", R"(
        Window = { id = "w", class = "UIWidget", childs = { { id = "ok", class = "UIButton" } },
            states = { { id = "onIdle", propertyChanges = { { target = "w", property = "transparency", value = 1 } } } },
            events = {
            { element = "ok", slot = "clicked", command = "record: a b , ,c,, d ," },
            { element = "ok", slot = "clicked", command = "record" },
            { element = "ok", slot = "clicked", command = "x:1" },
            { element = "ok", slot = "clicked", command = "unknown:1" },
            { element = "missing", slot = "clicked", command = "record:missing" },
            { element = "w", slot = "clicked", command = "record:refused" },
            { element = "ok", slot = "clicked", command = "show:w" },
            "not a table",
        } }
    )");
    startUI();
    UIWidget* w = load("Window");
    // In the first command spaces are removed, so " a b " gives "ab". A piece holding just a space
    // stays as an empty argument, while the zero-length pieces, between ",," and after the last
    // comma, are dropped. "record" without a colon binds with no arguments. "x:1", "unknown:1" and
    // the command for the missing element leave no entry. "refused" is listed because the command
    // is bound before the widget turns the slot down.
    EXPECT_EQ(record.bound, (std::vector<std::vector<std::string>>{{"ab", "", "c", "d"}, {}, {"refused"}}));

    auto* ok = static_cast<UIButton*>(w->findChild("ok"));
    // The three are the two "record" commands and "show:w".
    ASSERT_EQ(ok->getClickedHandlers().handlers().size(), 3u) << "a plain widget takes no \"clicked\"";
    // The window starts hidden although it describes "onIdle", so being shown later can be put
    // down to the command.
    EXPECT_FALSE(w->mShown);
    ok->click();
    mUI->flushEvents();
    // "refused" was bound but is absent here, since no handler was attached for it.
    EXPECT_EQ(record.calls, (std::vector<std::vector<std::string>>{{"ab", "", "c", "d"}, {}}));
    EXPECT_TRUE(w->mShown) << "\"show:w\" ran the manager's show with the name";
}

TEST_F(UILoaderTest, RelatedInterfacesBecomeRootsFirst)
{
    addFile("other_ui", R"(
        Help = { id = "help", class = "UIWidget" }
    )");
    // The entry with an empty filename and the one that is a string must be passed over without an
    // error; the count of two roots below checks that they add nothing.
    addFile("test_ui", R"(
        Window = { id = "w", class = "UIWidget", related = { { filename = "other_ui", id = "Help" },
                                                              { filename = "", id = "Help" }, "skipped" } }
    )");
    startUI();
    UIWidget* w = load("Window");
    ASSERT_EQ(mUI->getRoots().size(), 2u);
    // The related interface is a root of its own, not a child of the window, and is registered
    // before the window that names it.
    EXPECT_EQ(mUI->getRoots()[0]->mName, "help");
    EXPECT_EQ(mUI->getRoots()[1], w);
}

} // namespace
} // namespace VX::test
