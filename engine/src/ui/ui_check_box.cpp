/*
 * Flips a checked flag on mouse release and mirrors it in the visibility of a thumb widget at each
 * update.
 */
#include "ui/ui_check_box.h"

#include "ui/ui_manager.h"
#include "ui/ui_pc_controller.h"
#include "ui/ui_script_keys.h"

namespace VX {

UIWidget* UICheckBox::create(LuaScript&, const std::string& id, UIWidget* parent)
{
    return new UICheckBox(id, parent);
}

void UICheckBox::load(LuaScript& script)
{
    loadCommonProperties(script);
    readKey(script, "thumb", mThumbName);
}

std::int32_t UICheckBox::processMessage(std::uint32_t message)
{
    UIManager* manager = UIManager::getSingleton();
    switch (message & 0xFFFF) {
    case UIPCController::kLeftDown:
        setState("onPress");
        manager->captureWidget(this);
        return 1;
    case UIPCController::kLeftUp:
        // A release elsewhere leaves the flag as it was, but the state and the capture below are
        // still reset.
        if (hitTest(manager->getController()->mCursor)) {
            mChecked = !mChecked;
            manager->playClickSound();
        }
        setState("onSelect");
        manager->releaseWidget(this);
        return 1;
    default:
        return 0;
    }
}

void UICheckBox::onUpdate(float)
{
    // The flag is set even when nothing is found, so a missing thumb is searched for just once.
    if (!mThumbLookedUp) {
        mThumbLookedUp = true;
        mThumb = findChild(mThumbName);
    }
    if (mThumb)
        mThumb->setVisible(mChecked);
}

} // namespace VX
