#pragma once
// The game's application. For now it starts the engine, names the window, keeps the current
// profile's cursor setting in the window record, saves the profiles when the program leaves, and,
// having no game state to draw yet, shows the engine's loading screen.
// Thread: main thread.
#include "application/application.h"

class GameApplication : public VX::Application
{
public:
    GameApplication();

    void update() override;
    void render() override;
    void updateLoading() override { update(); }
    void renderLoading() override { render(); }
    void onApplicationQuit() override;
    void storeFullscreenSetting(bool fullscreen) override;
};
