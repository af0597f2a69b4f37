// The UI manager: frame time, roots left to their owners, the shown stack and modality, the show and hide commands, removal
// (also of linked children and from inside a handler) and moving widgets between trees.
#include "core/lex_binded_function_manager.h"
#include "ui/lex_binded_function.h"
#include "ui/ui_button.h"
#include "ui/ui_manager.h"
#include "ui/ui_owner_updates.h"

#include "ui_fixture.h"

#include <gtest/gtest.h>

namespace VX::test {
namespace {

// Keeps the manager's listener calls as text in the order they come, so a test can check how often
// something was told as well as what. The manager is given a plain pointer, so each test that
// registers one takes it off again before the local object goes out of scope.
struct ListenerLog : UIEventListenerInterface
{
    std::vector<std::string> lines;
    void onWidgetShown(UIWidget* w) override { lines.push_back("shown " + w->mName); }
    void onWidgetHidden(UIWidget* w) override { lines.push_back("hidden " + w->mName); }
    void onWidgetRemoved(UIWidget* w) override { lines.push_back("removed " + w->mName); }
};

class UIManagerTest : public UIFixture
{
protected:
    // The base fixture is set up before the manager is started, so mUI and its commands are there
    // when a test body begins.
    void SetUp() override
    {
        UIFixture::SetUp();
        startUI();
    }

    // Runs a registry command with one text argument.
    void command(const std::string& name, const std::string& argument)
    {
        // The result of findBinder is used unchecked, so the name must be a registered command: an
        // unknown one gives null. bind hands back a new bound call, which is owned here and freed
        // after it ran.
        std::unique_ptr<ILexBinder> bound(mCommands->findBinder(name)->bind({argument}));
        bound->call();
    }

    // A window with a hide state, shown.
    ProbeWidget* window(const std::string& name, bool modal = true)
    {
        auto* widget = addRoot(name);
        widget->mModal = modal;
        widget->createHideState();
        widget->addState("onIdle", fadeState(*widget, "onIdle", 1.0f));
        // Showing puts the window on top of the shown stack at once, so windows made one after
        // another are stacked in that order.
        widget->showForcibly();
        return widget;
    }
};

TEST_F(UIManagerTest, FrameTimeIsCappedAtATenthOfASecond)
{
    TimerManager timers;
    auto* root = addRoot("root");
    auto* child = new ProbeWidget("child", root);
    // 0.5 s is above the cap and reaches the widgets as 0.1 s, while 0.04 s is below it and passes
    // unchanged. Root and child must see the same value.
    for (const auto& [frame, expected] : {std::pair{0.5f, 0.1f}, {0.04f, 0.04f}}) {
        timers.setFrameTime(frame);
        mUI->update();
        EXPECT_FLOAT_EQ(root->mLastDt, expected);
        EXPECT_FLOAT_EQ(child->mLastDt, expected);
    }
    EXPECT_EQ(root->mUpdates, 2) << "hidden roots are updated too";
}

// A root its owner updates would otherwise run its animations twice a frame.
TEST_F(UIManagerTest, ARootItsOwnerUpdatesIsLeftOutOfThePass)
{
    TimerManager timers;
    timers.setFrameTime(0.05f);
    auto* owned = addRoot("owned");
    auto* child = new ProbeWidget("child", owned);
    auto* other = addRoot("other");
    setUpdatedByOwner(owned, true);
    mUI->update();
    EXPECT_EQ(owned->mUpdates, 0);
    // The child carries no mark of its own: it is left out because the pass would reach it only
    // through its root.
    EXPECT_EQ(child->mUpdates, 0);
    EXPECT_EQ(other->mUpdates, 1);

    // Removed, its mark goes with it: a root made later at its address is the manager's again.
    mUI->removeWidget(owned);
    EXPECT_FALSE(isUpdatedByOwner(owned));
}

TEST_F(UIManagerTest, LaterShownWindowIsDrawnOnTopAndShowingAgainRaises)
{
    auto* first = window("first");
    auto* second = window("second");
    mLog.clear();
    mUI->render();
    // Drawing runs from the bottom of the stack to the top, and a window finishes its "after" step
    // before the next one starts.
    EXPECT_EQ(mLog, (std::vector<std::string>{"draw first", "after first", "draw second", "after second"}));
    EXPECT_EQ(mUI->getTopWidget(), second);
    // The window is visible already, so the only thing this call can change is its place in the
    // stack.
    first->show();
    EXPECT_EQ(mUI->getTopWidget(), first);
    mLog.clear();
    mUI->render();
    EXPECT_EQ(mLog.front(), "draw second");

    first->hide();
    EXPECT_EQ(mUI->getTopWidget(), second) << "the hidden window stays in the stack but is no top";
    EXPECT_EQ(mUI->getShownStack().size(), 2u);
}

TEST_F(UIManagerTest, ModalWindowHidesTheOnesBelowFromInput)
{
    auto* lower = window("lower", false);
    auto* lowerChild = new ProbeWidget("lowerChild", lower);
    auto* upper = window("upper", true);
    // The question is put for a child, not a window: the answer comes from the shown window the
    // child sits in, here one below a modal window.
    EXPECT_FALSE(mUI->isWidgetAccessible(lowerChild));
    EXPECT_TRUE(mUI->isWidgetAccessible(upper));
    upper->hideForcibly();
    EXPECT_TRUE(mUI->isWidgetAccessible(lowerChild)) << "a hidden modal window blocks nothing";
    upper->showForcibly();
    // The flag is read when the question is asked, so clearing it on a window already shown opens
    // the ones below without showing anything again.
    upper->mModal = false;
    EXPECT_TRUE(mUI->isWidgetAccessible(lowerChild));
    EXPECT_TRUE(mUI->isWidgetAccessible(upper));
    UIWidget loose("loose", nullptr);
    EXPECT_FALSE(mUI->isWidgetAccessible(&loose)) << "in no shown window";
}

TEST_F(UIManagerTest, HideCommandReachesTheFirstMatchOnly)
{
    auto* first = window("first");
    // Both windows hold a widget of the same name, so the outcome depends on the order in which
    // the roots are searched.
    auto* firstItem = new ProbeWidget("item", first);
    auto* second = window("second");
    auto* secondItem = new ProbeWidget("item", second);
    for (UIWidget* w : {static_cast<UIWidget*>(firstItem), static_cast<UIWidget*>(secondItem)})
        w->addState("onHide", fadeState(*w, "onHide", 0.0f));
    firstItem->showForcibly();
    secondItem->showForcibly();
    firstItem->addState("onIdle", fadeState(*firstItem, "onIdle", 1.0f));
    secondItem->addState("onIdle", fadeState(*secondItem, "onIdle", 1.0f));

    command("hideForcibly", "item");
    EXPECT_FALSE(firstItem->mShown);
    EXPECT_TRUE(secondItem->mShown) << "only the match in the earlier root";
    EXPECT_TRUE(first->mShown) << "the window itself stays";
    // A name that no widget has must be passed over quietly; the checks after it show that the
    // commands still work.
    command("hide", "nowhere");
    // The search must find hidden widgets too, or the item hidden above could not be brought back
    // by name.
    command("showForcibly", "item");
    EXPECT_TRUE(firstItem->mShown);
}

TEST_F(UIManagerTest, RemovingARootTakesItsShownChildOffTheStack)
{
    auto* root = window("root");
    auto* child = new ProbeWidget("child", root);
    // The child gets a stack entry of its own beside its root's, so removing the root has to clear
    // two entries and leave only "other".
    child->show();
    auto* other = window("other");
    mUI->setCapturedWidget(child);
    ListenerLog listener;
    mUI->addEventListener(&listener);
    mUI->addEventListener(&listener);
    // The result is 0 when a root was taken out and 1 when the widget was no root, as with null
    // below or a linked child in the next test.
    EXPECT_EQ(mUI->removeWidget(root), 0);
    EXPECT_EQ(mUI->getShownStack(), (std::vector<UIWidget*>{other}));
    EXPECT_EQ(mUI->getRoots(), (std::vector<UIWidget*>{other}));
    EXPECT_EQ(mUI->getCapturedWidget(), nullptr);
    EXPECT_EQ(mUI->removeWidget(nullptr), 1);
    // Only the removed root is reported. Its shown child leaves the stack without a line.
    EXPECT_EQ(listener.lines, (std::vector<std::string>{"removed root"})) << "a listener added twice is told once";
    mUI->removeEventListener(&listener);
}

// A child removed as if it were a root must leave no pointer to it behind.
TEST_F(UIManagerTest, RemovingALinkedChildDetachesItFirst)
{
    auto* root = window("root");
    // The child writes to the shared log, so a draw through a pointer left behind would appear in
    // the final comparison.
    auto* child = new ProbeWidget("child", root, &mLog);
    (new ProbeWidget("grandchild", child))->show();
    child->show();
    EXPECT_EQ(mUI->removeWidget(child), 1);
    EXPECT_TRUE(root->getChildren().empty());
    EXPECT_EQ(mUI->getShownStack(), (std::vector<UIWidget*>{root}));
    mLog.clear();
    mUI->update();
    mUI->render();
    EXPECT_EQ(mLog, (std::vector<std::string>{"draw root", "after root"}));
}

TEST_F(UIManagerTest, SetParentMovesBetweenTreesAndRoots)
{
    auto* root = addRoot("root");
    root->mPosition = Vector2<float>(100.0f, 50.0f);
    auto* child = new ProbeWidget("child", root);
    child->mPosition = Vector2<float>(5.0f, 5.0f);
    // The child keeps its local position, not its place on screen: at (105, 55) under the root, it
    // is at (5, 5) once it is a root itself.
    mUI->setParent(child, nullptr);
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_TRUE(root->getChildren().empty());
    EXPECT_EQ(mUI->getRoots(), (std::vector<UIWidget*>{root, child}));
    EXPECT_EQ(child->getAbsolutePosition(), Vector2<float>(5.0f, 5.0f));

    // A widget that is a root already is moved to the end of the list and not entered twice.
    mUI->setParent(root, nullptr);
    EXPECT_EQ(mUI->getRoots(), (std::vector<UIWidget*>{child, root})) << "the older entry goes";

    mUI->setParent(child, root);
    EXPECT_EQ(mUI->getRoots(), (std::vector<UIWidget*>{root}));
    EXPECT_EQ(root->getChildren(), (std::vector<UIWidget*>{child}));
    mUI->setParent(child, root);
    EXPECT_EQ(root->getChildren(), (std::vector<UIWidget*>{child})) << "moving under its own parent keeps it";
    EXPECT_EQ(child->getParent(), root);
}

TEST_F(UIManagerTest, FlushRunsListsInOrderIncludingOnesQueuedMeanwhile)
{
    RecordingBinder::Record record;
    auto* root = window("root");
    auto* a = new UIButton("a", root);
    auto* b = new UIButton("b", root);
    root->addChild(a, 9);
    root->addChild(b, 9);
    RecordingBinder prototype(&record);
    a->connect("clicked", new LexBindedFunction(prototype.bind({"a1"})));
    a->connect("clicked", new LexBindedFunction(prototype.bind({"a2"})));
    b->connect("clicked", new LexBindedFunction(prototype.bind({"b"})));
    // Only the "clicked" lists are queued, so this handler would show up in the record if the
    // wrong list were run.
    b->connect("pressed", new LexBindedFunction(prototype.bind({"never"})));
    // The hook acts once, during "a1", and queues the list of b while "a2" is still waiting. The
    // expected order shows that a running list is finished before a newly queued one starts.
    record.onCall = [&] {
        if (record.calls.size() == 1)
            mUI->queueEvent(b, &b->getClickedHandlers());
    };
    mUI->queueEvent(a, &a->getClickedHandlers());
    mUI->flushEvents();
    EXPECT_EQ(record.calls, (std::vector<std::vector<std::string>>{{"a1"}, {"a2"}, {"b"}}));
}

// A window closed by one of its own buttons: the handler list being walked belongs to it.
TEST_F(UIManagerTest, HandlerMayRemoveItsOwnWindow)
{
    ListenerLog listener;
    mUI->addEventListener(&listener);
    RecordingBinder::Record record;
    auto* root = window("dialog");
    auto* button = new UIButton("ok", root);
    root->addChild(button, 0);
    RecordingBinder prototype(&record);
    button->connect("clicked", new LexBindedFunction(prototype.bind({"first"})));
    button->connect("clicked", new LexBindedFunction(prototype.bind({"second"})));
    record.onCall = [&] {
        if (record.calls.size() == 1) {
            // The removal is accepted with 0 but put off until the handlers are done, since
            // "second" still has to be read from the button's list. The button is no root, so
            // asking for it gives 1.
            EXPECT_EQ(mUI->removeWidget(root), 0);
            EXPECT_EQ(mUI->removeWidget(button), 1);
            EXPECT_EQ(mUI->getRoots().size(), 1u) << "still there while handlers run";
        }
    };
    mUI->queueEvent(button, &button->getClickedHandlers());
    mUI->flushEvents();
    EXPECT_EQ(record.calls.size(), 2u) << "the rest of the list ran";
    EXPECT_TRUE(mUI->getRoots().empty());
    EXPECT_TRUE(mUI->getShownStack().empty());
    // One removal was asked for and carried out later; the listener must hear of it once, not at
    // both moments.
    EXPECT_EQ(std::count(listener.lines.begin(), listener.lines.end(), "removed dialog"), 1);
    mUI->removeEventListener(&listener);
}

TEST_F(UIManagerTest, CommandsComeAndGoWithTheManager)
{
    auto* root = window("root");
    command("hideForcibly", "root");
    EXPECT_FALSE(root->mShown);
    // This destroys the manager and with it the widgets, so root must not be used from here on.
    mUI.reset();
    for (const char* name : {"show", "showForcibly", "hide", "hideForcibly"})
        EXPECT_EQ(mCommands->findBinder(name), nullptr) << name << " must not outlive its manager";
    // A second start must be able to register the same names again.
    startUI();
    EXPECT_NE(mCommands->findBinder("show"), nullptr);
}

} // namespace
} // namespace VX::test
