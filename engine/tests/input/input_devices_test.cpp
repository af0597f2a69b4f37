/*
 * Feeds hand-made raw states to the mouse and keyboard devices, one update() per frame, and looks
 * at the down, pressed and released answers. These come from comparing a frame with the one
 * before, so the sequence of updates is the real input of each test. Presses from the event stream
 * are passed along with the state, and one table of cases drives both devices through the same tap
 * patterns. No window or real device is involved.
 */
#include "input/input_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds a readable state. The press fields of the event stream keep their defaults, so callers
// that need a tap set them afterwards.
VX::RawMouseState mouse(int x, int y, bool left, bool right, int wheel = 0)
{
    VX::RawMouseState s;
    s.x = x;
    s.y = y;
    s.left = left;
    s.right = right;
    s.wheel = wheel;
    s.valid = true;
    return s;
}

TEST(MouseDevice, HeldButtonIsPressedOnlyInItsFirstFrameAndKeepsThePressPosition)
{
    VX::MouseDevice m(nullptr);
    m.init();
    m.update(mouse(10, 20, true, false));
    EXPECT_TRUE(m.isLeftPressed());
    EXPECT_EQ(m.getPressX(), 10);
    EXPECT_EQ(m.getPressY(), 20);
    m.update(mouse(50, 60, true, false));
    EXPECT_FALSE(m.isLeftPressed());
    EXPECT_TRUE(m.isLeftDown());
    EXPECT_EQ(m.getPressX(), 10) << "not moved while held";
    EXPECT_EQ(m.getX(), 50);
    // The left button goes up and the right one down in the same frame. The new press also moves
    // the stored press position, here to a negative x.
    m.update(mouse(-5, 900, false, true, 240));
    EXPECT_TRUE(m.isLeftReleased());
    EXPECT_TRUE(m.isRightPressed());
    EXPECT_EQ(m.getPressX(), -5) << "positions outside the window are kept";
    EXPECT_EQ(m.getWheel(), 240);
    // The state carries no wheel movement this time; the 240 of the last frame must not linger.
    m.update(mouse(-5, 900, false, true));
    EXPECT_EQ(m.getWheel(), 0) << "the wheel is this frame's movement";
}

// A button or key read once a frame, with the presses of the event stream since the last read,
// and whether the frame shows it down.
struct TapRead {
    // down is the state at the moment of the read; pressed says that a press arrived since the
    // read before, even if it is already over.
    bool down, pressed;
    bool shown;
};
struct TapCase {
    const char* what;
    std::vector<TapRead> reads;
};
// A press seen while the button already showed as down needs one frame up first, or the two
// presses would look like one long hold. In the third case the frames read down, up, down, up. In
// the last, the second tap arrives while the first is still shown, so it is held back for one
// frame and also gives down, up, down, up.
const TapCase kTapCases[] = {
    {"a tap between two reads", {{false, true, true}, {false, false, false}, {false, false, false}}},
    {"a slow press still held", {{true, true, true}, {true, false, true}, {false, false, false}}},
    {"let go and pressed again while held",
     {{true, true, true}, {true, true, false}, {true, false, true}, {false, false, false}}},
    {"a second tap right after the first",
     {{false, true, true}, {false, true, false}, {false, false, true}, {false, false, false}}},
};

// The state is read once a frame; the event stream's presses keep a click that was over by the read.
TEST(MouseDevice, APressLetGoBeforeTheReadIsDownForOneFrame)
{
    for (const TapCase& c : kTapCases) {
        for (const bool right : {false, true}) {
            VX::MouseDevice m(nullptr);
            m.init();
            std::string frames;
            for (const TapRead& r : c.reads) {
                // Only the button under test is driven; the other must stay up in every frame.
                VX::RawMouseState s = mouse(7, 8, !right && r.down, right && r.down);
                (right ? s.rightPressed : s.leftPressed) = r.pressed;
                m.update(s);
                // Collects the frames as letters, so a failure prints the whole sequence, such as
                // "dudu", and not just one wrong frame.
                frames += (right ? m.isRightDown() : m.isLeftDown()) ? 'd' : 'u';
                EXPECT_EQ(right ? m.isLeftDown() : m.isRightDown(), false) << c.what;
            }
            std::string expected;
            for (const TapRead& r : c.reads)
                expected += r.shown ? 'd' : 'u';
            EXPECT_EQ(frames, expected) << c.what << (right ? ", right button" : ", left button");
        }
    }
    // A tap's press counts once, at the position read with it.
    VX::MouseDevice m(nullptr);
    m.init();
    VX::RawMouseState tap = mouse(30, 40, false, false);
    tap.leftPressed = 1;
    // The state says the button is up, yet the press event alone makes this frame a press; the
    // next frame then counts as the release.
    m.update(tap);
    EXPECT_TRUE(m.isLeftPressed());
    EXPECT_EQ(m.getPressX(), 30);
    EXPECT_EQ(m.getPressY(), 40);
    m.update(mouse(30, 40, false, false));
    EXPECT_TRUE(m.isLeftReleased());
}

TEST(MouseDevice, UnreadableStateIsAllZeroForTheFrame)
{
    VX::MouseDevice m(nullptr);
    m.init();
    m.update(mouse(10, 20, true, true, 120));
    // A default state isn't marked valid. It counts as a frame with nothing held, so buttons that
    // were down before now report a release.
    m.update(VX::RawMouseState{});
    EXPECT_FALSE(m.isLeftDown());
    EXPECT_FALSE(m.isRightDown());
    EXPECT_EQ(m.getWheel(), 0);
    EXPECT_TRUE(m.isRightReleased());
}

TEST(InputManager, RightButtonReleasedForExactlyOneFrame)
{
    VX::InputManager input(nullptr);
    // Must answer false, not fail, while there is no mouse object to ask.
    EXPECT_FALSE(input.isRightButtonReleased()) << "no devices yet";
    input.createDevices();
    auto* m = input.getMouse();
    m->update(mouse(0, 0, false, true));
    EXPECT_FALSE(input.isRightButtonReleased());
    m->update(mouse(0, 0, false, false));
    // Released means down in the last frame and up in this one, so the answer lasts a single frame
    // and is false again after the next update.
    EXPECT_TRUE(input.isRightButtonReleased());
    m->update(mouse(0, 0, false, false));
    EXPECT_FALSE(input.isRightButtonReleased());
}

TEST(KeyboardDevice, KeepsThePreviousTableAndNeverShowsMouseButtons)
{
    VX::KeyboardDevice k;
    std::uint8_t table[256] = {};
    // The high bit marks an entry as down. Entries 1 to 3 are set as well and must come out as 0
    // in the stored table.
    table[1] = table[2] = table[3] = 0x80;
    table[0x41] = 0x80;
    k.update(table);
    EXPECT_TRUE(k.isKeyPressed(0x41));
    EXPECT_EQ(k.getKeys()[1] | k.getKeys()[2] | k.getKeys()[3], 0);
    // The same table again: the key is still down, but it was down before too, so it no longer
    // counts as pressed.
    k.update(table);
    EXPECT_FALSE(k.isKeyPressed(0x41));
    EXPECT_TRUE(k.wasKeyDown(0x41));
    table[0x41] = 0;
    k.update(table);
    EXPECT_FALSE(k.isKeyDown(0x41));
    // The previous table is kept for one update, which is how a key let go in this frame can still
    // be recognised.
    EXPECT_TRUE(k.wasKeyDown(0x41));
}

// The table is read once a frame; the event stream's presses keep a key that was let go by the read.
TEST(KeyboardDevice, AKeyLetGoBeforeTheReadIsDownForOneFrame)
{
    constexpr std::uint8_t kEscape = 0x1B;
    for (const TapCase& c : kTapCases) {
        VX::KeyboardDevice k;
        std::string frames;
        for (const TapRead& r : c.reads) {
            std::uint8_t table[256] = {};
            table[kEscape] = r.down ? 0x80 : 0;
            // Built anew for each frame, so a press is delivered once and doesn't repeat in later
            // frames.
            VX::TypedInput typed;
            if (r.pressed)
                typed.presses.push_back({kEscape, 0});
            k.update(table, typed);
            frames += k.isKeyDown(kEscape) ? 'd' : 'u';
        }
        std::string expected;
        for (const TapRead& r : c.reads)
            expected += r.shown ? 'd' : 'u';
        EXPECT_EQ(frames, expected) << c.what;
    }
}

TEST(KeyboardDevice, TypedTextLastsOneFrame)
{
    VX::KeyboardDevice k;
    const std::uint8_t table[256] = {};
    k.update(table, {u"ab", {}});
    EXPECT_EQ(k.getTypedText(), u"ab");
    // An update without typed input clears the text, so a reader that skips a frame misses what
    // was typed in it.
    k.update(table);
    EXPECT_TRUE(k.getTypedText().empty());
}

} // namespace
