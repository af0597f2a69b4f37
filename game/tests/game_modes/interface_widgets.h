#pragma once
// The extension's own widgets advanced by a test's frame, as the UI manager advances every widget
// in the game: their states follow the test's frames, not the clock.
#include "game/game_modes/basic_gamefield_extension/basic_gamefield_extension.h"
#include "game/game_modes/basic_gamefield_extension/hint_window.h"
#include "game/game_modes/basic_gamefield_extension/stats_window.h"
#include "game/windows/options_window.h"
#include "ui/ui_widget.h"

namespace game_test {

inline void updateInterfaceWidgets(BasicGameFieldExtension& mode, float dt)
{
    for (VX::UIWidget* widget : {mode.mMenuButtonWidget, mode.mHintButtonWidget, mode.mGameMenuWidget,
                                 mode.mOptionsWnd ? mode.mOptionsWnd->getWidget() : nullptr,
                                 mode.mHintWindow ? mode.mHintWindow->getSmallWindow() : nullptr,
                                 mode.mHintWindow ? mode.mHintWindow->getMainWindow() : nullptr,
                                 mode.mStatsWindow ? mode.mStatsWindow->getWidget() : nullptr})
        if (widget)
            widget->update(dt);
}

} // namespace game_test
