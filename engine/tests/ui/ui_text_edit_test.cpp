// Text edits under scripted key frames: characters come from what the keyboard typed with the
// key press of the frame, the caret moves and deletes at its place, the caption is bound once.
#include "core/string_utils.h"
#include "platform/keyboard_table.h"
#include "ui/ui_label.h"
#include "ui/ui_text_edit.h"

#include "ui_fixture.h"

#include <gtest/gtest.h>

namespace VX::test {
namespace {

struct CountingHandler : IFunction
{
    explicit CountingHandler(int* calls) : mCalls(calls) {}
    void call() override { ++*mCalls; }
    int* mCalls;
};

class UITextEditTest : public UIInputFixture
{
protected:
    UITextEdit* loadEdit(const std::string& keys = "")
    {
        addFile("test_ui", R"(
            Edit = { id = "edit", class = "UITextEdit", position = { 200, 100 }, modal = 0, initialState = "onIdle", )" +
                               keys + R"(
                     states = { { id = "onIdle", propertyChanges = { { target = "edit", property = "transparency", value = 1 } } } } }
        )");
        startUI();
        auto* edit = dynamic_cast<UITextEdit*>(mUI->loadUI("test_ui", "Edit", nullptr, "default"));
        if (edit)
            edit->show();
        return edit;
    }
    // A frame in which `key` goes down and the keyboard typed `typed`, then one in which it is up.
    void type(int key, const std::u16string& typed)
    {
        Keys down({key}, {});
        UIPCController::Frame f = down.frame();
        f.typed = typed;
        controller().step(f);
        Keys up({}, {key});
        controller().step(up.frame());
    }
    static std::u16string text(UITextEdit& edit) { return edit.getText(); }

    // One frame as the platform gives it: the keys down in the table, what was typed, the presses
    // among the events, and the edit's text expected after it.
    struct KeyFrame
    {
        std::initializer_list<int> down;
        const char16_t* typed;
        std::vector<KeyPress> presses;
        const char16_t* text;
    };
    // Steps through `frames` (an array, which keeps each frame's key list alive), each with the
    // previous frame's keys as the table's last ones.
    template <std::size_t N>
    void playKeyFrames(UITextEdit& edit, const KeyFrame (&frames)[N])
    {
        std::initializer_list<int> wasDown = {};
        for (const KeyFrame& f : frames) {
            Keys keys(f.down, wasDown);
            UIPCController::Frame frame = keys.frame();
            frame.typed = f.typed;
            frame.presses = f.presses;
            controller().step(frame);
            edit.update(0.02f);
            EXPECT_EQ(text(edit), f.text) << "after typing " << VX::toNarrow(f.typed);
            wasDown = f.down;
        }
    }
};

TEST_F(UITextEditTest, TypingDeletingAndEnterFromKeyFrames)
{
    UITextEdit* edit = loadEdit();
    ASSERT_NE(edit, nullptr);
    auto* caption = dynamic_cast<UILabel*>(edit->findChild("caption"));
    ASSERT_NE(caption, nullptr) << "the loader gives text edits a caption";
    int entered = 0;
    edit->connect("textEntered", new CountingHandler(&entered));

    type('A', u"a");
    type('B', u"b");
    type(VK_BACK, u"");
    type('C', u"c");
    EXPECT_EQ(text(*edit), u"ac");
    EXPECT_EQ(caption->getText(), u"ac");
    EXPECT_EQ(edit->mCaret, 2);

    type(VK_LEFT, u"");
    type('B', u"B");
    EXPECT_EQ(text(*edit), u"aBc") << "inserted at the caret";
    type(VK_DELETE, u"");
    EXPECT_EQ(text(*edit), u"aB") << "the character at the caret goes, the caret stays";
    EXPECT_EQ(edit->mCaret, 2);

    type('X', u"");
    EXPECT_EQ(text(*edit), u"aB") << "a key that typed nothing inserts nothing";
    type(VK_F1, u"");
    EXPECT_EQ(entered, 0);
    type(VK_RETURN, u"\r");
    EXPECT_EQ(entered, 1) << "Enter runs the textEntered handlers once";
    EXPECT_EQ(text(*edit), u"aB") << "Enter is no character";
}

TEST_F(UITextEditTest, BindingSizesTheEditForMaxLengthAndKeepsTheCaptionInPlace)
{
    UITextEdit* edit = loadEdit("maxLength = 4,");
    ASSERT_NE(edit, nullptr);
    auto* caption = dynamic_cast<UILabel*>(edit->findChild("caption"));
    ASSERT_NE(caption, nullptr);
    const Vector2<float> captionBefore = caption->getAbsolutePosition();
    edit->bindCaption();
    // Four of the widest glyph ("A", 14 wide), the tallest glyph ("|", 25 high).
    EXPECT_EQ(edit->mSize, Vector2<float>(56, 25));
    EXPECT_EQ(edit->mPosition, Vector2<float>(200 - 28, 100 - 12.5f)) << "centred on its former place";
    EXPECT_EQ(caption->getAbsolutePosition(), captionBefore);
    edit->bindCaption();
    EXPECT_EQ(edit->mPosition, Vector2<float>(200 - 28, 100 - 12.5f)) << "bound once";
}

TEST_F(UITextEditTest, AHugeMaxLengthIsMeasuredWithoutBuildingItsText)
{
    UITextEdit* edit = loadEdit("maxLength = 2000000000,");
    ASSERT_NE(edit, nullptr);
    edit->bindCaption();
    EXPECT_EQ(edit->mSize, Vector2<float>(float(14.0 * 2000000000.0), 25));
}

TEST_F(UITextEditTest, EditingAtTheEdges)
{
    struct Step
    {
        int key;
        const char16_t* typed;
    };
    const struct
    {
        const char* what;
        const char* keys;
        const char16_t* start;
        std::int32_t caret;
        std::vector<Step> steps;
        const char16_t* expected;
        std::int32_t expectedCaret;
    } cases[] = {
        {"a full text ignores characters", "maxLength = 3,", u"abc", 3, {{'D', u"d"}}, u"abc", 3},
        {"a full text still deletes", "maxLength = 3,", u"abc", 3, {{'D', u"d"}, {VK_BACK, u""}}, u"ab", 2},
        {"Backspace at 0", "", u"ab", 0, {{VK_BACK, u""}}, u"ab", 0},
        {"Delete at the end", "", u"ab", 2, {{VK_DELETE, u""}}, u"ab", 2},
        {"Left at 0", "", u"ab", 0, {{VK_LEFT, u""}}, u"ab", 0},
        {"Right at the end", "", u"ab", 2, {{VK_RIGHT, u""}}, u"ab", 2},
        {"a caret past the text", "", u"ab", 7, {{'C', u"c"}}, u"abc", 3},
        {"filtered punctuation", "filterSpecialCharacters = 1,", u"ab", 2, {{VK_OEM_PERIOD, u"."}}, u"ab", 2},
        {"unfiltered punctuation", "", u"ab", 2, {{VK_OEM_PERIOD, u"."}}, u"ab.", 3},
        {"filtered letters pass", "filterSpecialCharacters = 1,", u"", 0, {{VK_OEM_7, u"\u00e4"}}, u"\u00e4", 1},
    };
    for (const auto& c : cases) {
        UITextEdit* edit = loadEdit(c.keys);
        ASSERT_NE(edit, nullptr) << c.what;
        auto* caption = dynamic_cast<UILabel*>(edit->findChild("caption"));
        caption->setText(WString(c.start));
        edit->mCaret = c.caret;
        for (const Step& s : c.steps)
            type(s.key, s.typed);
        EXPECT_EQ(text(*edit), c.expected) << c.what;
        EXPECT_EQ(edit->mCaret, c.expectedCaret) << c.what;
        mUI->removeWidget(edit);
    }
}

TEST_F(UITextEditTest, TheFilterDropsPunctuationButNotTheSpace)
{
    UITextEdit* edit = loadEdit("filterSpecialCharacters = 1,");
    ASSERT_NE(edit, nullptr);
    // The space key sends no character by itself; what it typed is inserted on request.
    Keys space({VK_SPACE}, {});
    UIPCController::Frame f = space.frame();
    f.typed = u" ";
    controller().step(f);
    edit->insertChar(VK_SPACE);
    EXPECT_EQ(text(*edit), u" ");
    type(VK_OEM_PERIOD, u".");
    type(VK_OEM_2, u"/");
    EXPECT_EQ(text(*edit), u" ");
}

TEST_F(UITextEditTest, OneCharacterPerKeyPressAndOnlyForTheKeyOfTheFrame)
{
    startUI();
    Keys down({'Q'}, {});
    UIPCController::Frame f = down.frame();
    f.typed = u"qw";
    controller().step(f);
    EXPECT_EQ(controller().takeTypedCharacter('W'), 0) << "not the key of this frame's message";
    EXPECT_EQ(controller().takeTypedCharacter('Q'), u'q');
    EXPECT_EQ(controller().takeTypedCharacter('Q'), u'w');
    EXPECT_EQ(controller().takeTypedCharacter('Q'), 0);
    Keys held({'Q'}, {'Q'});
    f = held.frame();
    f.typed = u"q";
    controller().step(f);
    EXPECT_EQ(controller().takeTypedCharacter('Q'), 0) << "a held key is no press";
}

// On a busy machine one frame may bring several characters, or a character whose key went down
// and up between two frames: the edit takes them all in its update, in order, and no twice.
TEST_F(UITextEditTest, EveryCharacterAFrameTypedReachesTheShownEdit)
{
    UITextEdit* edit = loadEdit("maxLength = 12,");
    ASSERT_NE(edit, nullptr);
    const struct
    {
        std::initializer_list<int> down;
        const char16_t* typed;
        const char16_t* text;
    } frames[] = {
        {{'M'}, u"Mi", u"Mi"},        // two letters, one key press seen
        {{}, u"r", u"Mir"},           // pressed and let go within the frame: no key press at all
        {{'A'}, u"a", u"Mira"},       // the key press takes it, the update finds nothing more
        {{VK_SPACE}, u" ", u"Mira "}, // the space key is no character key: its text is taken in the update
        {{VK_BACK, 'X'}, u"x", u"Mirax"}, // the frame's key press is Backspace, the letter comes after
    };
    for (const auto& f : frames) {
        Keys keys(f.down, {});
        UIPCController::Frame frame = keys.frame();
        frame.typed = f.typed;
        controller().step(frame);
        edit->update(0.02f);
        EXPECT_EQ(text(*edit), f.text) << "after typing " << VX::toNarrow(f.typed);
        controller().step(Keys({}, f.down).frame());
        edit->update(0.02f);
    }

    // Text reaches only an edit that takes input, not one under a modal window.
    window("modal", {0, 0, 100, 100});
    UIPCController::Frame frame;
    frame.typed = u"z";
    controller().step(frame);
    edit->update(0.02f);
    EXPECT_EQ(text(*edit), u"Mirax") << "under a modal window";
}

// With the platform's presses known, a key pressed and let go between two frames edits once, and
// each press takes the characters typed after it, so the frame's edits keep their order.
TEST_F(UITextEditTest, KeysPressedBetweenTwoFramesEditOnceInTheirOrder)
{
    UITextEdit* edit = loadEdit("maxLength = 12,");
    ASSERT_NE(edit, nullptr);
    const KeyFrame frames[] = {
        {{}, u"Nod", {{'N', 0}, {'O', 1}, {'D', 2}}, u"Nod"},  // all let go before the frame
        {{}, u"", {{VK_BACK, 0}}, u"No"},                      // Backspace pressed and let go
        {{}, u"", {}, u"No"},                                  // and not again in the next frame
        {{VK_BACK}, u"", {{VK_BACK, 0}}, u"N"},                // pressed and still down: once
        {{}, u"e", {{'E', 0}, {VK_BACK, 1}}, u"N"},            // typed, then taken back
        {{'T'}, u"t", {{VK_BACK, 0}, {'T', 0}}, u"t"},         // taken back, then typed
    };
    playKeyFrames(*edit, frames);
    // Held over the next frames, Backspace deletes no more.
    for (int i = 0; i < 3; ++i) {
        controller().step(Keys({VK_BACK}, {VK_BACK}).frame());
        edit->update(0.02f);
    }
    EXPECT_EQ(text(*edit), u"t");
    controller().step(Keys({}, {VK_BACK}).frame());
    controller().step(Keys({VK_BACK}, {}).frame());
    EXPECT_EQ(text(*edit), u"") << "a press the table alone shows";
}

// A key let go and pressed again while the table held it shows down a frame late; its press came
// with the events already, so it edits once, not again when the table shows it.
TEST_F(UITextEditTest, APressTheTableShowsAFrameLateEditsOnce)
{
    UITextEdit* edit = loadEdit("maxLength = 12,");
    ASSERT_NE(edit, nullptr);
    const KeyFrame frames[] = {
        {{}, u"ab", {{'A', 0}, {'B', 1}}, u"ab"},
        {{VK_BACK}, u"", {{VK_BACK, 0}}, u"a"},                // pressed and held
        {{}, u"c", {{VK_BACK, 0}, {'C', 0}}, u"c"},            // let go and pressed again, then typed
        {{VK_BACK}, u"", {}, u"c"},                            // the table shows that press now
    };
    playKeyFrames(*edit, frames);
}

TEST_F(UITextEditTest, APressOnTheEditCapturesItSoKeysKeepComing)
{
    UITextEdit* edit = loadEdit("maxLength = 4,");
    ASSERT_NE(edit, nullptr);
    edit->bindCaption();
    frame(180, 100, true);
    frame(180, 100, true, true);
    EXPECT_EQ(mUI->getCapturedWidget(), edit);
    frame(180, 100, false, true);
    EXPECT_EQ(mUI->getCapturedWidget(), nullptr);
    frame(500, 500, true);
    frame(500, 500, true, true);
    EXPECT_EQ(mUI->getCapturedWidget(), nullptr) << "pressed elsewhere";
}

TEST_F(UITextEditTest, WithoutCaptionNothingIsEdited)
{
    startUI();
    UITextEdit edit("edit", nullptr);
    edit.mCaret = 1;
    Keys down({'A'}, {});
    UIPCController::Frame f = down.frame();
    f.typed = u"a";
    controller().step(f);
    edit.processMessage(UIPCController::kKeyDown | 'A' << 16);
    edit.deleteBackward();
    edit.deleteForward();
    EXPECT_EQ(edit.getText(), u"");
    EXPECT_EQ(edit.mCaret, 1);
    EXPECT_EQ(edit.mSize, Vector2<float>(0, 0));
}
} // namespace
} // namespace VX::test
