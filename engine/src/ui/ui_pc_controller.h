#pragma once
// The mouse-and-keyboard input controller. Each frame it condenses the input devices' state into
// exactly one UI message, delivers it through the widget trees (hover with "onSelect"/"onIdle",
// capture, modality and clipping) and then runs the event handlers the widgets queued.
//
// A message is the kind in the low 16 bits and a key code (1..255, the keyboard table's index) in
// the high 16 bits:
//   0 no input (still delivered: it drives hover)   1 left button down   2 left button held
//   3 left button up   4 key down   5 key held   6 key up   7 wheel forward   8 wheel back
// The first rule that applies wins: mouse button, key down, key up, key held, wheel.
//
// Widgets read the cursor, the press position and the left button from here.
// Ownership: created and owned by the UI manager. Threads: main thread, inside UIManager::update.
#include "core/vector2.h"
#include "platform/keyboard_table.h"
#include "ui/ui_controller.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace VX {

class UIPCController : public UIController
{
public:
    enum Kind : std::uint32_t {
        kNone = 0,
        kLeftDown = 1,
        kLeftHeld = 2,
        kLeftUp = 3,
        kKeyDown = 4,
        kKeyHeld = 5,
        kKeyUp = 6,
        kWheelForward = 7,
        kWheelBack = 8,
    };

    // One frame of input as the devices hold it.
    struct Frame
    {
        // Mouse position in virtual-screen coordinates.
        std::int32_t x = 0;
        std::int32_t y = 0;
        bool left = false;
        bool previousLeft = false;
        bool right = false;
        bool previousRight = false;
        std::int32_t wheel = 0;
        // Key tables indexed by key code, bit 0x80 set while down; null for no keyboard.
        const std::uint8_t* keys = nullptr;
        const std::uint8_t* previousKeys = nullptr;
        // The characters the keyboard typed since the previous frame (UTF-16).
        std::u16string typed;
        // The keys pressed since the previous frame, in order, with where each one's characters
        // begin in `typed`; empty where the platform's events are not known (then the tables
        // alone tell the presses).
        std::vector<KeyPress> presses;
    };

    // Reads the input manager's devices (a frame without input and with the cursor where it was,
    // without them) and runs step.
    void update() override;
    void setActiveWidget(UIWidget*) override {}

    // The frame's step: cursor, button and press position, then the message delivered. The
    // frame's key presses are delivered as key-down messages each, in order, after the message
    // (which they replace when it is the key-down of one of them): a key pressed and let go
    // between two frames, or one of several pressed in a frame, is not lost, and none comes twice.
    void step(const Frame& frame);
    // The message a frame makes.
    static std::uint32_t buildMessage(const Frame& frame);
    // Delivers to the captured widget or to the shown roots, then runs the queued handlers.
    void dispatchMessage(std::uint32_t message);
    // Delivers to one widget and, where the rules allow, its subtree; the OR of the results.
    std::int32_t sendMessage(std::uint32_t message, UIWidget* widget);
    // The character that the key press being delivered typed: each call takes the next one of
    // the characters typed after that press (the frame's characters where the frame's presses are
    // not known); 0 when `key` is not the key of the key-down message being delivered or nothing
    // (more) was typed. What the key types follows the system's keyboard layout.
    char16_t takeTypedCharacter(std::uint32_t key);
    // The frame's characters that no key press took, all at once (text edits take them).
    std::u16string takeTypedText();

    Vector2<float> mCursor;
    Vector2<float> mPressPosition;
    bool mLeftDown = false;
    std::int32_t mDeliveryResult = 0;

private:
    // Delivers `message`; a key-down's press may take the characters typed in [from, to).
    void deliverPress(std::uint32_t message, std::size_t from, std::size_t to);

    // The frame's characters; a taken one becomes 0.
    std::u16string mTyped;
    std::size_t mTypedNext = 0;
    std::size_t mTypedEnd = 0;
    std::uint32_t mTypedKey = 0;
    // The keys the last frame's events pressed: the keyboard shows a key let go and pressed again
    // while held down a frame late, and that press was delivered with its events already.
    std::vector<int> mLastPresses;
};

} // namespace VX
