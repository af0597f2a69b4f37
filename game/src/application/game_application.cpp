#include "application/game_application.h"

#include "core/config_manager.h"
#include "core/log_system.h"
#include "text/text_manager.h"
#include "game/profiles_system/game_properties.h"

GameApplication::GameApplication()
{
    VX::logMessage("Application started");
    setTitle(VX::toNarrow(VX::TextManager::getSingleton()->getText("GAME_TITLE")));
    setVertexFormat(23);
}

void GameApplication::update()
{
    if (auto* props = GameProperties::getSingletonPtr())
        getWindowInfo().customCursor = props->getCurrentProfile().customCursor;
}

void GameApplication::render()
{
    VX::Application::renderLoading();
}

void GameApplication::onApplicationQuit()
{
    if (auto* props = GameProperties::getSingletonPtr())
        props->save();
}

void GameApplication::storeFullscreenSetting(bool fullscreen)
{
    if (auto* props = GameProperties::getSingletonPtr())
        props->getCurrentProfile().fullscreen = fullscreen ? 1 : 0;
}
