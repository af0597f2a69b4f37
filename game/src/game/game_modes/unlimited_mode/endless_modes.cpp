/*
 * Takes the old menu widget out of the UI manager, loads its replacement while the extension's Lua
 * functions are registered, and stores the new widget in the extension.
 */
#include "game/game_modes/unlimited_mode/endless_modes.h"

#include "game/game_modes/basic_gamefield_extension/basic_gamefield_extension.h"
#include "game/states/window_blur.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

void loadEndlessGameMenu(BasicGameFieldExtension& extension)
{
    VX::UIManager* ui = VX::UIManager::getSingletonPtr();
    if (!ui)
        return;
    if (extension.mGameMenuWidget)
        ui->removeWidget(extension.mGameMenuWidget);
    // The menu's buttons copy the commands while it loads.
    extension.registerLuaFunctions();
    VX::UIWidget* menu = ui->loadUI("unlimited_game_menu_ui", "UnlimitedGameMenu", nullptr, "default");
    menu->mManualRendering = true;
    menu->hideForcibly();
    if (auto* blur = WindowBlur::getSingletonPtr())
        blur->pushWidget(menu);
    // From here on the extension's menu code works on the new widget; the pointer to the removed
    // one is gone.
    extension.mGameMenuWidget = menu;
    extension.unregisterLuaFunctions();
}

