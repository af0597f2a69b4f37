#include "application/game_application.h"

#include "core/config_manager.h"
#include "core/log_system.h"
#include "core/vertex_format.h"
#include "text/text_manager.h"
#include "game/profiles_system/game_properties.h"

GameApplication::GameApplication()
{
    VX::logMessage("Application started");
    setTitle(VX::toNarrow(VX::TextManager::getSingleton()->getText("GAME_TITLE")));
    setVertexFormat(VX::kGameVertexFormat);
}

void GameApplication::update()
{
    if (auto* props = GameProperties::getSingletonPtr())
        getWindowInfo().customCursor = props->getSettings().mData.mCustomCursor;
}

void GameApplication::render()
{
    VX::Application::renderLoading();
}

void GameApplication::onApplicationQuit()
{
    if (auto* props = GameProperties::getSingletonPtr())
        props->saveAll();
}

void GameApplication::storeFullscreenSetting(bool fullscreen)
{
    if (auto* props = GameProperties::getSingletonPtr())
        props->getSettings().mData.mFullscreen = fullscreen ? 1 : 0;
}
