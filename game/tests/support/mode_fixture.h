#pragma once
// A game mode played on the shipped content without a window, over the main menu's fixture: the
// switch to a state as the game makes it, frames until a condition, and the chips on a field.
#include "../main_menu/menu_fixture.h"
#include "game/game_field/cell.h"
#include "game/game_field/game_field.h"
#include "game/game_field/game_field_properties.h"

#include <functional>
#include <string>
#include <thread>

namespace game_test {

class ModeFixture : public menu_test::MenuFixture
{
protected:
    ProfileStats::Data& data() { return mProperties->getStats().mData; }

    // Switches to `state` as the game does and waits until it runs, however long its job waits.
    void enter(const std::string& state)
    {
        mStates->setState(state);
        settle(state);
    }
    // Frames until the switch to `state` that the game asked for has finished.
    void settle(const std::string& state)
    {
        while (mStates->getPhase() != GameStateManager::kRunning || mStates->isSwitching() ||
               mStates->getCurrentState() != mStates->getState(state)) {
            mStates->update(0.05f);
            std::this_thread::yield();
        }
    }
    // Frames of 0.05 s until `done` (at most ten simulated minutes).
    bool runUntil(const std::function<bool()>& done)
    {
        for (int frame = 0; frame < 12000 && !done(); ++frame)
            mStates->update(0.05f);
        return done();
    }
    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            mStates->update(0.05f);
    }
    static int chipsOn(const GameField& field)
    {
        int count = 0;
        const GameFieldProperties& grid = *field.workingGrid();
        for (std::size_t i = 0; i < grid.getCellCount(); ++i)
            count += grid.cellAt(i).chip != nullptr;
        return count;
    }
};

} // namespace game_test
