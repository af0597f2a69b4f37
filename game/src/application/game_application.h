#pragma once
// The game's application. For now it starts the engine, names the window, keeps the current
// profile's cursor setting in the window record, and saves the profiles when the program leaves.
// Thread: main thread.
#include "application/application.h"

class GameApplication : public VX::Application
{
public:
    GameApplication();

    void update() override;
    void updateLoading() override { update(); }
    void renderLoading() override { VX::Application::renderLoading(); }
    void onApplicationQuit() override;
    void storeFullscreenSetting(bool fullscreen) override;
};
