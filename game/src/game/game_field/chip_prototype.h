#pragma once
// A chip kind read from "chip_prototypes_lua": the suffixed name ("Simple_3"), its colour group,
// its behaviours (copied into every chip made from it), its drop rate (one in N for random
// chips; below 1 never chosen at random) and its points.
#include "game/game_field/behaviors_group.h"

#include <cstdint>
#include <string>
#include <vector>

class Chip;
class LuaScript;

class ChipPrototype
{
public:
    ChipPrototype() = default;
    virtual ~ChipPrototype() = default;

    // Reads variant colourIndex (0-based) of the current prototype table: name `Name`_(i + 1),
    // colour group i + 1, the behaviours with that colour index, `DropRate`, `GamePoints`.
    void loadFromLua(LuaScript& script, int colourIndex);

    std::string mName;
    std::int32_t mGroup = 0;
    BehaviorsGroup mBehaviors;
    float mDropRate = 0.0f;
    std::int32_t mPoints = 0;
};

// A level's minimum and maximum number of live chips of a prototype (maximum 0: none).
struct ChipPrototypeLimiter
{
    std::vector<ChipPrototype*> prototypes;
    std::uint32_t minimum = 0;
    std::uint32_t maximum = 0;
    std::uint32_t count = 0; // live chips; saved as "mCurrentCount"
    std::vector<Chip*> countedChips;
    std::string name;
};
