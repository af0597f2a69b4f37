#pragma once
// The concrete chip actions that Action::create builds by name.
#include "game/game_field/chip_action.h"

#include <cstdint>

// Does nothing; true.
class SomeAction : public Action
{
public:
    SomeAction() : Action(-1.0f) {}
    bool execute(GameField*, Chip*) override { return true; }
    Action* clone() const override { return new SomeAction(*this); }
};

// Refuses: a destroy list holding it keeps its layer against every destruction that is not silent.
class CanNotBeDestoyed : public Action
{
public:
    CanNotBeDestoyed() : Action(-1.0f) {}
    bool execute(GameField*, Chip*) override { return false; }
    Action* clone() const override { return new CanNotBeDestoyed(*this); }
};

// Destroys the eight neighbours 0.3 s later.
class DestroyAllChipsAround : public Action
{
public:
    DestroyAllChipsAround() : Action(-1.0f) {}
    bool execute(GameField* field, Chip* chip) override;
    Action* clone() const override { return new DestroyAllChipsAround(*this); }
};

// The bombs: a ring (range 1) or ring and arms (range 2) of cells destroyed shortly after, a shake
// of the field; the bomb chip itself is destroyed through a bonus mark layer.
class DestroyAllChipsInRange : public Action
{
public:
    explicit DestroyAllChipsInRange(std::int32_t range) : Action(-1.0f), mRange(range) {}
    bool execute(GameField* field, Chip* chip) override;
    Action* clone() const override { return new DestroyAllChipsInRange(*this); }

    std::int32_t mRange;
};

// Holds the field still for a second; destroys nothing itself.
class DestroyAllChipsInRowAndColumn : public Action
{
public:
    DestroyAllChipsInRowAndColumn() : Action(-1.0f) {}
    bool execute(GameField* field, Chip* chip) override;
    Action* clone() const override { return new DestroyAllChipsInRowAndColumn(*this); }
};

class ShakeField : public Action
{
public:
    ShakeField(float radius, float power) : Action(-1.0f), mRadius(radius), mPower(power) {}
    bool execute(GameField* field, Chip* chip) override;
    Action* clone() const override { return new ShakeField(*this); }

    float mRadius;
    float mPower;
};

// Fills a disc of cells around the chip with a solidity, outward within 0.3 s.
class SetFieldCellSolidityInArea : public Action
{
public:
    SetFieldCellSolidityInArea(float radius, std::int32_t solidity) : Action(-1.0f), mRadius(radius), mSolidity(solidity) {}
    bool execute(GameField* field, Chip* chip) override;
    Action* clone() const override { return new SetFieldCellSolidityInArea(*this); }

    float mRadius;
    std::int32_t mSolidity;
};

// Idle every 0.25 s: once the chip stands on the floor (bottom row or a cell of solidity 0 below),
// it shakes the field, makes the cells around solid and refuses, so the chip is destroyed.
class SetSolidityIfFloorIsReached : public Action
{
public:
    SetSolidityIfFloorIsReached() : Action(0.25f) {}
    bool execute(GameField* field, Chip* chip) override;
    Action* clone() const override { return new SetSolidityIfFloorIsReached(*this); }
};

// Idle every 0.25 s: refuses once the floor is reached, so the chip is destroyed.
class DestroyIfFloorIsReached : public Action
{
public:
    DestroyIfFloorIsReached() : Action(0.25f) {}
    bool execute(GameField* field, Chip* chip) override;
    Action* clone() const override { return new DestroyIfFloorIsReached(*this); }
};

// One destruction removes this layer and the next one.
class Destroy2x : public Action
{
public:
    Destroy2x() : Action(-1.0f) {}
    bool execute(GameField* field, Chip* chip) override;
    Action* clone() const override { return new Destroy2x(*this); }
};

// The colour bomb: every chip of its group is destroyed 1.1 s later, with fire lines to each.
class DestroyAllChipsOnFieldWithSameGroup : public Action
{
public:
    DestroyAllChipsOnFieldWithSameGroup() : Action(-1.0f) {}
    bool execute(GameField* field, Chip* chip) override;
    Action* clone() const override { return new DestroyAllChipsOnFieldWithSameGroup(*this); }
};

// Idle every 0.5 s: refuses once the chip has one layer left.
class DestroyTimer : public Action
{
public:
    DestroyTimer() : Action(0.5f) {}
    bool execute(GameField* field, Chip* chip) override;
    Action* clone() const override { return new DestroyTimer(*this); }
};

// A time bonus: the level timer gains the seconds in ticks over two seconds while it is held.
class AddTime : public Action
{
public:
    explicit AddTime(float seconds) : Action(-1.0f), mSeconds(seconds) {}
    bool execute(GameField* field, Chip* chip) override;
    Action* clone() const override { return new AddTime(*this); }

    float mSeconds;
};

// A score bonus: the points reach the score in ticks over two seconds.
class AddScorePoints : public Action
{
public:
    explicit AddScorePoints(std::int32_t points) : Action(-1.0f), mPoints(points) {}
    bool execute(GameField* field, Chip* chip) override;
    Action* clone() const override { return new AddScorePoints(*this); }

    std::int32_t mPoints;
};
