#pragma once
// The state of a game mode that is not built yet: it loads nothing and, once running, returns
// to the main menu. It is registered under the mode's own name, so the menu's buttons, the
// "setState" command and the application's pause on deactivation already find it.
// Threads: as every state (load and unload on the switch job).
#include "game/states/game_state.h"

#include <string>

class StandInModeState : public IGameState
{
public:
    explicit StandInModeState(std::string name) : mName(std::move(name)) {}
    ~StandInModeState() override { unload(); }

    void load() override;
    void unload() override;
    void update(float dt) override;
    void render() override {}
    std::string getName() const override { return mName; }

    // A mode opens its in-game menu here; a stand-in has none and only counts the requests.
    void pauseOnDeactivate() override { ++mPauseRequests; }
    int getPauseRequests() const { return mPauseRequests; }

private:
    std::string mName;
    int mPauseRequests = 0;
};
