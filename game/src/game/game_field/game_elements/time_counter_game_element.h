#pragma once
// The level timer as the field's chip actions reach it: the seconds left, counted down each
// frame while positive and not locked. The time bonuses lock it while their ticks add time.
#include "game/game_field/game_elements/game_element.h"

class TimeCounterGameElement : public IGameElement
{
public:
    using IGameElement::IGameElement;

    void update(float dt) override;
    std::string getTypeName() const override { return "TimeCounterGameElement"; }

    float mTime = 0.0f;   // seconds left
    bool mLocked = false; // while set the time does not count down
};
