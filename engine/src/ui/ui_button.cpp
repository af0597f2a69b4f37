/*
 * Turns the controller's left-button messages into visual states, mouse capture and clicks.
 * Holding captures the button, and the release ends the capture whether or not it counted as a
 * click.
 */
#include "ui/ui_button.h"

#include "ui/ui_manager.h"
#include "ui/ui_pc_controller.h"

namespace VX {

UIWidget* UIButton::create(LuaScript&, const std::string& id, UIWidget* parent)
{
    return new UIButton(id, parent);
}

void UIButton::connect(const std::string& event, IFunction* handler)
{
    // The handler belongs to the button from this call on, so one for an unknown event has to be
    // freed here.
    if (event == "clicked")
        mClicked.add(handler);
    else
        delete handler;
}

std::int32_t UIButton::processMessage(std::uint32_t message)
{
    UIManager* manager = UIManager::getSingleton();
    const UIPCController* controller = manager->getController();
    switch (message & 0xFFFF) {
    case UIPCController::kLeftDown:
        // A press counts while the button is held.
        return 1;
    case UIPCController::kLeftHeld:
        // A hold that began elsewhere is refused, so sliding onto the button with the mouse down
        // does not press it.
        if (!hitTest(controller->mPressPosition))
            return 0;
        setState("onPress");
        manager->captureWidget(this);
        return 1;
    case UIPCController::kLeftUp:
        if (hitTest(controller->mCursor) && hitTest(controller->mPressPosition))
            click();
        setState("onSelect");
        manager->releaseWidget(this);
        return 1;
    default:
        return 0;
    }
}

void UIButton::click()
{
    UIManager* manager = UIManager::getSingleton();
    manager->queueEvent(this, &mClicked);
    manager->playClickSound();
}

} // namespace VX
