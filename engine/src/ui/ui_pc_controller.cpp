/*
 * Turns device state into a Frame and the frame into messages for the widget trees. update samples
 * the devices; step stores cursor and press position, picks a message with buildMessage and sends
 * it and the frame's key presses through deliverPress. That sets which typed characters a key-down
 * may claim before dispatchMessage walks the roots and flushes the queued events, so handlers can
 * call takeTypedCharacter while their press is current. Unclaimed characters stay in mTyped for
 * takeTypedText until the next step replaces them.
 */
#include "ui/ui_pc_controller.h"

#include "input/input_manager.h"

#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace VX {

void UIPCController::update()
{
    InputManager* input = InputManager::getSingletonPtr();
    MouseDevice* mouse = input ? input->getMouse() : nullptr;
    const KeyboardDevice* keyboard = input ? input->getKeyboard() : nullptr;
    Frame frame;
    frame.x = std::int32_t(mCursor.x);
    frame.y = std::int32_t(mCursor.y);
    if (mouse) {
        // Also stores the virtual position on the mouse, where game code reads it.
        mouse->getVirtualPosition(frame.x, frame.y);
        frame.left = mouse->isLeftDown();
        frame.previousLeft = mouse->wasLeftDown();
        frame.right = mouse->isRightDown();
        frame.previousRight = mouse->wasRightDown();
        frame.wheel = mouse->getWheel();
    }
    if (keyboard) {
        frame.keys = keyboard->getKeys();
        frame.previousKeys = keyboard->getPreviousKeys();
        frame.typed = keyboard->getTypedText();
        frame.presses = keyboard->getKeyPresses();
    }
    step(frame);
}

void UIPCController::step(const Frame& frame)
{
    const Vector2<float> position(float(frame.x), float(frame.y));
    mCursor = position;
    mLeftDown = frame.left;
    // Either button sets the press position, and just on the frame it goes down, so it stays put
    // through a drag.
    if ((frame.left && !frame.previousLeft) || (frame.right && !frame.previousRight))
        mPressPosition = position;
    const std::uint32_t message = buildMessage(frame);
    mTyped = frame.typed;
    const std::uint32_t pressed = (message & 0xFFFF) == kKeyDown ? message >> 16 : 0;
    // True when the key the tables show as newly down is also told by this frame's events, or was
    // by the last frame's; delivering the table's message too would repeat that press.
    const bool pressAmongEvents =
        std::any_of(frame.presses.begin(), frame.presses.end(), [pressed](const KeyPress& p) { return p.key == pressed; }) ||
        std::find(mLastPresses.begin(), mLastPresses.end(), int(pressed)) != mLastPresses.end();
    std::int32_t result = 0;
    if (!pressed || !pressAmongEvents) {
        deliverPress(message, 0, mTyped.size());
        result = mDeliveryResult;
    }
    for (std::size_t i = 0; i < frame.presses.size(); ++i) {
        // A press owns the characters up to where the next press begins. With "ab" typed and
        // presses starting at 0 and 1, the first gets [0, 1) and the second [1, 2).
        const std::size_t end = i + 1 < frame.presses.size() ? frame.presses[i + 1].typedAt : mTyped.size();
        deliverPress(std::uint32_t(frame.presses[i].key) << 16 | kKeyDown, frame.presses[i].typedAt, end);
        result |= mDeliveryResult;
    }
    mDeliveryResult = result;
    mLastPresses.clear();
    for (const KeyPress& press : frame.presses)
        mLastPresses.push_back(press.key);
}

void UIPCController::deliverPress(std::uint32_t message, std::size_t from, std::size_t to)
{
    // Any other kind leaves key 0, which takeTypedCharacter refuses. Both ends are clamped to the
    // text, so a start beyond it gives an empty range.
    mTypedKey = (message & 0xFFFF) == kKeyDown ? message >> 16 : 0;
    mTypedEnd = std::min(to, mTyped.size());
    mTypedNext = std::min(from, mTypedEnd);
    dispatchMessage(message);
}

char16_t UIPCController::takeTypedCharacter(std::uint32_t key)
{
    if (key == 0 || key != mTypedKey || mTypedNext >= mTypedEnd)
        return 0;
    // The zero left behind keeps takeTypedText from handing out the same character again.
    return std::exchange(mTyped[mTypedNext++], u'\0');
}

std::u16string UIPCController::takeTypedText()
{
    std::u16string rest;
    for (char16_t& c : mTyped)
        if (c != 0)
            rest += std::exchange(c, u'\0');
    return rest;
}

std::uint32_t UIPCController::buildMessage(const Frame& frame)
{
    if (frame.left && !frame.previousLeft)
        return kLeftDown;
    if (frame.left && frame.previousLeft)
        return kLeftHeld;
    if (!frame.left && frame.previousLeft)
        return kLeftUp;
    std::uint32_t pressed = 0, released = 0, held = 0;
    if (frame.keys && frame.previousKeys) {
        // Counting down lets the lowest code win when several keys qualify: with 65 and 70 both
        // newly down, 65 is the one left. Code 0 is not looked at, as 0 means no key below.
        for (std::uint32_t code = 255; code >= 1; --code) {
            const bool now = (frame.keys[code] & 0x80) != 0;
            const bool before = (frame.previousKeys[code] & 0x80) != 0;
            if (now && !before)
                pressed = code;
            if (!now && before)
                released = code;
            if (now)
                held = code;
        }
    }
    // Key 65 going down makes 65 << 16 | 4, which is 0x410004.
    if (pressed)
        return pressed << 16 | kKeyDown;
    if (released)
        return released << 16 | kKeyUp;
    if (held)
        return held << 16 | kKeyHeld;
    if (frame.wheel > 0)
        return kWheelForward;
    if (frame.wheel < 0)
        return kWheelBack;
    return kNone;
}

void UIPCController::dispatchMessage(std::uint32_t message)
{
    UIManager* manager = UIManager::getSingleton();
    std::int32_t result = 0;
    if (UIWidget* captured = manager->getCapturedWidget()) {
        result = sendMessage(message, captured);
    } else {
        // A handler may not run yet, but a widget may capture during delivery: take a snapshot.
        const std::vector<UIWidget*> roots = manager->getRoots();
        for (UIWidget* root : roots) {
            if (root->mShown)
                result |= sendMessage(message, root);
        }
    }
    // Handlers run once the whole walk is over, so they cannot change the trees while sendMessage
    // is still inside them.
    manager->flushEvents();
    mDeliveryResult = result;
}

std::int32_t UIPCController::sendMessage(std::uint32_t message, UIWidget* widget)
{
    UIManager* manager = UIManager::getSingleton();
    const std::uint32_t kind = message & 0xFFFF;
    const bool captured = widget == manager->getCapturedWidget();
    const bool accessible = manager->isWidgetAccessible(widget);
    std::int32_t result = 0;
    const bool keyKind = kind == kKeyDown || kind == kKeyHeld || kind == kKeyUp;
    // Keys reach the widget ahead of the enabled and visible tests and before its children.
    // Capture lifts the access and clipping conditions.
    if (keyKind && (captured || (accessible && !widget->isClippedOut())))
        result = widget->processMessage(message);
    // Stops the walk for the whole subtree; the hover state stays as it was.
    if (!widget->mEnabled || !widget->mVisible)
        return result;
    const bool keyPress = kind == kKeyDown || kind == kKeyHeld;
    bool enter = false;
    bool skipChildren = false;
    if (captured) {
        enter = true;
        skipChildren = manager->isCaptureExclusive();
    } else if (!accessible) {
        // A widget that is not accessible counts as left by the cursor, so its hover ends below.
        enter = false;
    } else if (keyPress) {
        // Key-down and key-held go down the tree wherever the cursor is; key-up takes the hit test
        // like the mouse messages.
        enter = true;
    } else {
        enter = widget->hitTest(mCursor);
    }
    if (!enter) {
        if (widget->mSelected) {
            widget->setState("onIdle");
            widget->mSelected = false;
        }
        return result;
    }
    if (!skipChildren) {
        // Handlers run only after delivery, but a copy keeps the walk safe whatever a class does.
        const std::vector<UIWidget*> children = widget->getChildren();
        for (UIWidget* child : children)
            result |= sendMessage(message, child);
    }
    // A key press entered without a hit test, so it says nothing about hover and must not select
    // the widget.
    if (!keyPress && !widget->mSelected) {
        widget->setState("onSelect");
        widget->mSelected = true;
    }
    // Mouse and wheel messages come to the parent after its children; the key kinds were handled
    // at the top.
    if (kind == kLeftDown || kind == kLeftHeld || kind == kLeftUp || kind == kWheelForward || kind == kWheelBack)
        result |= widget->processMessage(message);
    return result;
}

} // namespace VX
