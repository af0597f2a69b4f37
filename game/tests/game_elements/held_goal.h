#pragma once
// A goal the test completes by hand, so that a level neither ends by its limits' progress alone
// nor switches its elements off while the test plays.
#include "game/game_elements/core/game_element.h"

#include <string>

namespace goal_test {

class HeldGoal : public IGameElement
{
public:
    HeldGoal() : IGameElement(nullptr, nullptr) {}
    float getProgress() override { return progress; }
    bool goalArriving() const override { return arriving; }
    std::string getTypeName() const override { return "HeldGoal"; }
    float progress = 0.0f;
    bool arriving = false;
};

} // namespace goal_test
