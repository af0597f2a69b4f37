/*
 * Checks how a snapshot reduces two 256-entry key tables, the current one and the one before, to
 * single codes for down, pressed and released. The first test passes hand-made tables straight to
 * readKeys. The second takes them from a keyboard device, whose update has to run before each
 * readKeys to move it on a frame.
 */
#include "game/states/input_snapshot.h"

#include "input/keyboard_device.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

using Keys = std::array<std::uint8_t, 256>;

Keys keysDown(std::initializer_list<int> codes)
{
    // The braces zero the table, so a code that is not listed counts as up.
    Keys keys{};
    for (int code : codes)
        keys[static_cast<std::size_t>(code)] = 0x80;
    return keys;
}

TEST(InputSnapshotTest, KeysAreTheLowestDownPressedAndReleasedCodes)
{
    struct Case
    {
        const char* what;
        Keys now, before;
        std::uint8_t down, pressed, released;
        bool any;
    };
    Keys toggled{};
    toggled[0x14] = 0x01;  // Caps Lock's toggle bit alone is no key down
    // In the last row 0x1B is in both tables, so it is down but not pressed; 0x20 is the lowest
    // new code.
    const Case cases[] = {
        {"nothing", {}, {}, 0, 0, 0, false},
        {"toggle bit only", toggled, {}, 0, 0, 0, false},
        {"a key goes down", keysDown({0x41}), {}, 0x41, 0x41, 0, true},
        {"held", keysDown({0x41}), keysDown({0x41}), 0x41, 0, 0, true},
        {"released", {}, keysDown({0x41}), 0, 0, 0x41, true},
        {"lowest first", keysDown({0x1B, 0x20, 0x41}), keysDown({0x1B, 0x0D}), 0x1B, 0x20, 0x0D, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InputSnapshot snapshot;
        snapshot.readKeys(c.now.data(), c.before.data());
        EXPECT_EQ(snapshot.keyDown, c.down);
        EXPECT_EQ(snapshot.keyPressed, c.pressed);
        EXPECT_EQ(snapshot.keyReleased, c.released);
        EXPECT_EQ(snapshot.anyInput, c.any);
    }
}

// Escape pressed and let go between two frames: the frame sees it pressed, the next released.
TEST(InputSnapshotTest, AKeyTappedBetweenTwoFramesIsPressedThenReleased)
{
    constexpr std::uint8_t kEscape = 0x1B;
    VX::KeyboardDevice keyboard;
    const Keys up{};
    VX::TypedInput tap;
    // The polled table stays all up, so the press can only come from the typed input.
    tap.presses.push_back({kEscape, 0});
    InputSnapshot snapshot;
    keyboard.update(up.data(), tap);
    snapshot.readKeys(keyboard.getKeys(), keyboard.getPreviousKeys());
    EXPECT_EQ(snapshot.keyPressed, kEscape);
    keyboard.update(up.data());
    snapshot.readKeys(keyboard.getKeys(), keyboard.getPreviousKeys());
    EXPECT_EQ(snapshot.keyPressed, 0);
    EXPECT_EQ(snapshot.keyReleased, kEscape);
}

} // namespace
