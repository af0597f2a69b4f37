#pragma once
// The main menu's state, in its least form until the menu itself is built: it shows the menu's
// backdrop and plays the main theme at full music and ambient levels.
// Threads: load and unload on the switch job; update and render on the main thread, doing
// nothing while the state is loading.
#include "application/game_state.h"

namespace VX {
class Sprite;
}

class MainMenu : public IGameState
{
public:
    MainMenu() = default;
    ~MainMenu() override { unload(); }

    void load() override;
    void unload() override;
    void update(float dt) override;
    void render() override;
    std::string getName() const override { return "MainMenu"; }

    // The last step of every load: starts the main theme.
    void onActivate();

private:
    VX::Sprite* mBackdrop = nullptr;
};
