#include "game/main_menu/main_menu.h"

#include "application/game_application.h"
#include "application/game_state_manager.h"
#include "application/virtual_screen.h"
#include "render/sprite.h"
#include "render/sprite_manager.h"

void MainMenu::load()
{
    getMutex().lock();
    mBackdrop = VX::SpriteManager<VX::Sprite>::getSingleton()->createSpriteWithTexture("main_menu_backdrop_image",
                                                                                         "default");
    // Stretched over the whole screen.
    mBackdrop->setSize(virtualScreenSize());
    onActivate();
    // The menu plays at full levels; the theme's own fade-in starts when its task runs.
    GameApplication::setMusicVolume(1.0f, 0.0f);
    GameApplication::setAmbientVolume(1.0f, 0.0f);
    getMutex().unlock();
    setReady(true);
}

void MainMenu::onActivate()
{
    GameStateManager::getSingleton()->playMainTheme();
}

void MainMenu::unload()
{
    if (!isReady())
        return;
    getMutex().lock();
    if (auto* sprites = VX::SpriteManager<VX::Sprite>::getSingletonPtr())
        sprites->destroySprite(mBackdrop);
    mBackdrop = nullptr;
    getMutex().unlock();
    setReady(false);
}

void MainMenu::update(float) {}

void MainMenu::render()
{
    if (!isAvailable() || !mBackdrop)
        return;
    mBackdrop->updateVertices();
    mBackdrop->draw();
}
