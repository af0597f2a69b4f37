// Input dispatch from scripted frames of mouse and keyboard state: the one message per frame,
// hover, capture, modality, clipping, and commands run after delivery.
#include "input/input_manager.h"
#include "ui/lex_binded_function.h"
#include "ui/ui_button.h"
#include "ui/ui_pc_controller.h"

#include "ui_fixture.h"

#include <gtest/gtest.h>

namespace VX::test {
namespace {

using Frame = UIPCController::Frame;

// A key message carries the key code in the upper 16 bits and the kind in the lower: 4 for
// pressed, 5 for held, 6 for let go. Key 65 pressed is 65 x 65536 + 4 = 4259844.
constexpr std::uint32_t key(std::uint32_t code, std::uint32_t kind) { return code << 16 | kind; }

// The cases fix the priority: the left button first, then a key pressed, let go or held, in that
// order, and the wheel last. Whatever loses is dropped for that frame.
TEST(UIMessage, OneMessagePerFrameByTheFirstRuleThatApplies)
{
    Frame leftHeld;
    leftHeld.left = leftHeld.previousLeft = true;
    Frame leftDown;
    leftDown.left = true;
    Frame leftUp;
    leftUp.previousLeft = true;
    Frame wheelBack;
    // Just the sign of the wheel matters: -120 gives message 8 and 1 gives message 7, with no
    // count of steps.
    wheelBack.wheel = -120;
    Frame wheelForward;
    wheelForward.wheel = 1;

    // The first list is what is down now, the second what was down before, so fUpA means 70 was
    // just pressed and 65 just let go. The frames made below point into these tables, so the Keys
    // objects must outlive them.
    const Keys a({65}, {}), ab({66, 65}, {}), fUpA({70}, {65}), aUp({70}, {70, 65}), heldBZ({90, 66}, {90, 66}),
        zero({0}, {}), enter({13}, {});
    const std::vector<std::tuple<const char*, Frame, std::uint32_t>> cases = {
        {"nothing", Frame{}, 0},
        {"left held and a key pressed", a.frame(leftHeld), 2},
        {"left down", a.frame(leftDown), 1},
        {"left up", leftUp, 3},
        {"two keys down: the lower", ab.frame(), key(65, 4)},
        {"key down beats key up", fUpA.frame(), key(70, 4)},
        {"key up beats key held", aUp.frame(), key(65, 6)},
        {"lowest held key", heldBZ.frame(), key(66, 5)},
        {"code 0 is never a key", zero.frame(), 0},
        {"key beats wheel", enter.frame(wheelBack), key(13, 4)},
        {"wheel back", wheelBack, 8},
        {"wheel forward", wheelForward, 7},
        {"right button makes no message", [] { Frame f; f.right = true; return f; }(), 0},
    };
    for (const auto& [what, frame, message] : cases)
        EXPECT_EQ(UIPCController::buildMessage(frame), message) << what;
}

class UIInputTest : public UIInputFixture
{
};

TEST_F(UIInputTest, PointerMessagesReachWidgetsUnderTheCursorChildrenFirst)
{
    auto* root = window("root", {0, 0, 200, 200});
    auto* inside = window("inside", {10, 10, 50, 50}, root);
    auto* beside = window("beside", {100, 100, 150, 150}, root);
    // Both checks compare the log as a whole, order included, so it is emptied before each frame
    // under test.
    mLog.clear();
    frame(20, 20, true);
    EXPECT_EQ(mLog, (std::vector<std::string>{"inside <- 1", "root <- 1"}));
    EXPECT_TRUE(beside->mMessages.empty());
    EXPECT_EQ(controller().mPressPosition, Vector2<float>(20, 20));

    mLog.clear();
    const Keys enter({13}, {});
    frame(20, 20, false, false, &enter);
    EXPECT_EQ(mLog, (std::vector<std::string>{"root <- " + std::to_string(key(13, 4)), "inside <- " +
                                              std::to_string(key(13, 4)), "beside <- " + std::to_string(key(13, 4))}))
        << "keys reach every accessible widget, parents first, wherever the pointer is";
    // The hover set by the earlier press frame survives the key frame.
    EXPECT_EQ(inside->getStateName(), "onSelect");
}

TEST_F(UIInputTest, HoverEntersSelectOnceAndLeavingReturnsToIdle)
{
    auto* root = window("root", {0, 0, 100, 100});
    auto* child = window("child", {10, 10, 20, 20}, root);
    frame(15, 15);
    EXPECT_TRUE(child->mSelected);
    EXPECT_EQ(child->getStateName(), "onSelect");
    // A marker value: onSelect sets the transparency to 0.9, so entering the state again on the
    // next frame would overwrite the 0.5.
    child->mTransparency = 0.5f;
    frame(16, 16);
    EXPECT_FLOAT_EQ(child->mTransparency, 0.5f) << "onSelect is entered once, not every frame";
    // (50, 50) is outside the child but still inside the root, so the hover ends for one and goes
    // on for the other.
    frame(50, 50);
    EXPECT_FALSE(child->mSelected);
    EXPECT_EQ(child->getStateName(), "onIdle");
    EXPECT_TRUE(root->mSelected);
    frame(500, 500);
    EXPECT_EQ(root->getStateName(), "onIdle");
    EXPECT_TRUE(root->mMessages.empty()) << "message 0 drives hover only";
}

TEST_F(UIInputTest, DisabledWidgetNeitherHoversNorPassesPointerMessagesOn)
{
    auto* root = window("root", {0, 0, 100, 100});
    auto* button = window("button", {10, 10, 60, 60}, root);
    auto* icon = window("icon", {10, 10, 20, 20}, button);
    // Added before disable(), which switches the button to this state.
    button->addState("onDisable", fadeState(*button, "onDisable", 0.3f));
    button->disable();
    // A child's box is relative to its parent, so the icon covers 20 to 30 on the screen. The
    // pointer is over the icon, the button and the root, and just the root gets the press.
    frame(25, 25, true);
    EXPECT_FALSE(button->mSelected);
    EXPECT_EQ(button->getStateName(), "onDisable");
    EXPECT_TRUE(button->mMessages.empty());
    EXPECT_TRUE(icon->mMessages.empty());
    EXPECT_EQ(root->mMessages, (std::vector<std::uint32_t>{1}));

    const Keys enter({13}, {});
    frame(25, 25, false, false, &enter);
    EXPECT_EQ(button->mMessages.size(), 1u) << "a disabled widget itself still gets keys";
    EXPECT_TRUE(icon->mMessages.empty()) << "its subtree does not";
}

TEST_F(UIInputTest, ClippedOutWidgetGetsNoKeys)
{
    auto* root = window("root", {0, 0, 100, 100});
    auto* row = window("row", {0, 300, 100, 330}, root);
    auto* visibleRow = window("visibleRow", {0, 10, 100, 40}, root);
    // The clip rectangle of the root also applies to its children. The row begins at y = 300,
    // wholly outside it, while visibleRow lies inside.
    root->setClipRect(Rect(0, 0, 100, 100));
    const Keys down({40}, {});
    // The pointer is far from all three widgets, so the difference between the two rows comes from
    // clipping and not from a hit test.
    frame(500, 500, false, false, &down);
    EXPECT_TRUE(row->mMessages.empty());
    EXPECT_EQ(visibleRow->mMessages, (std::vector<std::uint32_t>{key(40, 4)}));
}

TEST_F(UIInputTest, ModalWindowKeepsInputFromTheWindowsBelow)
{
    auto* lower = window("lower", {0, 0, 100, 100}, nullptr, false);
    auto* lowerButton = window("lowerButton", {10, 10, 20, 20}, lower);
    // Hovering first gives the lower window a selected widget, so the test can see that state
    // being taken back once the dialog is open.
    frame(15, 15);
    ASSERT_TRUE(lowerButton->mSelected);
    // Modal by the helper's default, and added after the lower window, so it lies above it.
    auto* dialog = window("dialog", {200, 200, 300, 300});
    frame(15, 15, true);
    EXPECT_FALSE(lowerButton->mSelected) << "back to onIdle on the next delivery";
    EXPECT_EQ(lowerButton->getStateName(), "onIdle");
    EXPECT_TRUE(lowerButton->mMessages.empty());
    EXPECT_TRUE(lower->mMessages.empty());
    frame(250, 250, false, true);
    // A single 3 shows that the dialog did not get the press at (15, 15) either: that point is
    // outside its box, so the message reached no window.
    EXPECT_EQ(dialog->mMessages, (std::vector<std::uint32_t>{3}));

    dialog->hideForcibly();
    frame(15, 15, true);
    // Exactly one message: the press made while the dialog was open was dropped, not kept for
    // later.
    EXPECT_EQ(lowerButton->mMessages, (std::vector<std::uint32_t>{1}));
}

TEST_F(UIInputTest, CaptureTakesEveryMessageWithoutHitTest)
{
    auto* root = window("root", {0, 0, 100, 100});
    auto* slider = window("slider", {10, 10, 50, 20}, root);
    auto* thumb = window("thumb", {0, 0, 10, 10}, slider);
    auto* other = window("other", {600, 600, 700, 700}, nullptr, false);

    mUI->setCapturedWidget(slider);
    mUI->setCaptureExclusive(true);
    // The point is inside "other" and outside the slider, so a normal hit test would have chosen
    // "other".
    frame(650, 650, true, true);
    EXPECT_EQ(slider->mMessages, (std::vector<std::uint32_t>{2}));
    EXPECT_TRUE(thumb->mMessages.empty()) << "an exclusive capture keeps the children out";
    EXPECT_TRUE(other->mMessages.empty());
    EXPECT_TRUE(root->mMessages.empty());

    mUI->setCaptureExclusive(false);
    // The thumb's box is relative to the slider, so it covers 10 to 20 on the screen and (15, 15)
    // hits it.
    frame(15, 15, true, true);
    EXPECT_EQ(thumb->mMessages, (std::vector<std::uint32_t>{2})) << "children by the normal rules";
    frame(650, 650, true, true);
    EXPECT_EQ(thumb->mMessages.size(), 1u) << "not under the cursor";
    // One message for each of the three frames, wherever the pointer was.
    EXPECT_EQ(slider->mMessages.size(), 3u);
}

TEST_F(UIInputTest, ClickRunsItsCommandAfterTheWholeMessageWasDelivered)
{
    RecordingBinder::Record record;
    auto* root = window("root", {0, 0, 200, 200});
    auto* button = new UIButton("ok", root);
    // Attached by hand here, while a ProbeWidget adds itself to its parent in its constructor.
    root->addChild(button, 0);
    button->mPosition = Vector2<float>(10, 10);
    button->mSize = Vector2<float>(50, 20);
    withStates(*button);
    RecordingBinder prototype(&record);
    // bind() makes a new binder that holds the argument "ok" and shares the record, so the calls
    // of the bound copy can be read there.
    button->connect("clicked", new LexBindedFunction(prototype.bind({"ok"})));
    std::size_t rootMessagesAtCall = 0;
    // Stores how many messages the root had at the moment the command ran. After press and release
    // that is 2, while a command run in the middle of delivery would see 1.
    record.onCall = [&] { rootMessagesAtCall = root->mMessages.size(); };

    frame(20, 20, true);
    // The pointer moved by two pixels since the press but is still on the button, so the release
    // counts as a click.
    frame(22, 22, false, true);
    ASSERT_EQ(record.calls.size(), 1u) << "in the frame of the release";
    EXPECT_EQ(rootMessagesAtCall, 2u) << "the root had its message 3 before the command ran";
    EXPECT_EQ(controller().mDeliveryResult, 1);

    frame(20, 20, true);
    // A held frame on the button makes it capture the pointer. The release must both run the
    // command and give the capture up.
    frame(21, 21, true, true);
    EXPECT_EQ(mUI->getCapturedWidget(), button) << "held on the button";
    frame(22, 22, false, true);
    EXPECT_EQ(record.calls.size(), 2u);
    EXPECT_EQ(mUI->getCapturedWidget(), nullptr);
}

// The platform's key presses of a frame come as key-down messages each, in order: a key pressed
// and let go between two frames, never down in a table, arrives; the table's own press is one of
// them and comes once; a held key goes on as held messages.
TEST_F(UIInputTest, EveryKeyPressOfAFrameComesOnceInOrder)
{
    ProbeWidget* root = window("root", {0, 0, 200, 200});
    const struct
    {
        const char* what;
        std::initializer_list<int> down, wasDown;
        // Key-down events of the frame. They are merged with the tables: key 8 both reported here
        // and newly down in the table gives one message, and a table press with no event still
        // gives one.
        std::vector<KeyPress> presses;
        // Expected messages in order. A release comes before the new presses, and a key that is
        // merely held, such as 65 next to them, sends nothing in that frame.
        std::vector<std::uint32_t> messages;
    } frames[] = {
        {"pressed and let go", {}, {}, {{8, 0}}, {key(8, 4)}},
        {"nothing more", {}, {}, {}, {}},
        {"pressed twice and let go", {}, {}, {{8, 0}, {8, 0}}, {key(8, 4), key(8, 4)}},
        {"pressed and held", {8}, {}, {{8, 0}}, {key(8, 4)}},
        {"held", {8}, {8}, {}, {key(8, 5)}},
        {"still held", {8}, {8}, {}, {key(8, 5)}},
        {"let go", {}, {8}, {}, {key(8, 6)}},
        {"two held down in pressing order", {65, 66}, {}, {{66, 0}, {65, 0}}, {key(66, 4), key(65, 4)}},
        {"one let go, one pressed and let go", {65}, {65, 66}, {{67, 0}}, {key(66, 6), key(67, 4)}},
        {"a press the events did not tell", {70}, {}, {}, {key(70, 4)}},
    };
    for (const auto& f : frames) {
        // The same root serves all the cases, so the messages of the previous one must go first.
        root->mMessages.clear();
        // The frame points into these tables, so they have to live until step() returns.
        const Keys keys(f.down, f.wasDown);
        UIPCController::Frame frame = keys.frame();
        frame.presses = f.presses;
        controller().step(frame);
        EXPECT_EQ(root->mMessages, f.messages) << f.what;
    }
}

// The frame tick's path: devices read, window pixels to the virtual screen, one UI update.
TEST_F(UIInputTest, TheUpdateReadsTheInputDevices)
{
    setWindowSize(2048, 1536);
    InputManager input(nullptr);
    input.createDevices();
    RecordingBinder::Record record;
    // Registered before the script is loaded, whose "record:ok" names this binder before the colon
    // and its argument after it.
    mCommands->addBinder("record", new RecordingBinder(&record));
    addFile("test_ui", R"(
        Window = { id = "w", class = "UIWidget", initialState = "onIdle",
            states = { { id = "onIdle", propertyChanges = { { target = "w", property = "transparency", value = 1 } } } },
            childs = { { id = "ok", class = "UIButton", position = { 100, 100 }, initialState = "onIdle",
                         childs = { { id = "face", class = "UILabel", size = { 50, 20 } } } } },
            events = { { element = "ok", slot = "clicked", command = "record:ok" } } }
    )");
    // The fixture has already started a UI manager once, but the file system covers just the files
    // added before a start, so it is started again for test_ui.
    startUI();
    UIWidget* window = mUI->loadUI("test_ui", "Window", nullptr, "default");
    // One tick: the raw state goes into the mouse device in window pixels, then the UI manager
    // reads the devices and runs a single update.
    auto mouseAt = [&](int x, int y, bool left) {
        RawMouseState state;
        state.x = x;
        state.y = y;
        state.left = left;
        state.valid = true;
        input.getMouse()->update(state);
        mUI->update();
    };
    // The window is twice the virtual size, so (240, 220) becomes (120, 110). The button sits at
    // (100, 100) and the script gives it no size; the 50 x 20 label inside it covers the point.
    mouseAt(240, 220, true);
    EXPECT_EQ(controller().mCursor, Vector2<float>(120, 110)) << "half the window's pixels";
    EXPECT_EQ(input.getMouse()->getVirtualX(), 120);
    EXPECT_EQ(controller().mPressPosition, Vector2<float>(120, 110));
    EXPECT_TRUE(window->findChild("ok")->mSelected);
    // The release at (121, 111) is still over the button and completes the click.
    mouseAt(242, 222, false);
    EXPECT_EQ(record.calls, (std::vector<std::vector<std::string>>{{"ok"}}));

    std::uint8_t keys[256] = {};
    keys[13] = 0x80;
    input.getKeyboard()->update(keys);
    // The pointer moves to virtual (250, 250), off the button, in the same tick as the key press.
    // The key takes the frame's message, so the hover is not worked out again.
    mouseAt(500, 500, false);
    // No widget here answers the key, so the result is 0, where a click on a button gives 1.
    EXPECT_EQ(controller().mDeliveryResult, 0);
    EXPECT_TRUE(window->findChild("ok")->mSelected) << "a key frame leaves the hover as it was";
}

} // namespace
} // namespace VX::test
