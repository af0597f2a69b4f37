#include "game/profiles_system/game_properties.h"

#include "application/main_window.h"

void GameProperties::load()
{
    gFullscreen = mCurrent.fullscreen != 0;
}

void GameProperties::save() {}
