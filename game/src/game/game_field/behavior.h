#pragma once
// One layer of a chip: what happens when the layer is destroyed (actions, drawables, a sound),
// what it does while the chip rests (idle actions and drawables) and the flags the field's rules
// read. A chip's BehaviorsGroup stacks the layers, innermost first.
//
// Every behaviour read from the prototypes is also kept in a process-wide registry under its type
// id and colour; effects and game elements make fresh copies from it (bonus marks, locks).
// The registry belongs to the ChipManager whose prototypes filled it: the manager empties it when
// it reads prototypes and when it is destroyed, so no registered copy keeps sprites or effects of
// an engine that is gone.
// Thread: the thread that owns the field (the registry takes no lock).
#include "game/game_field/chip_action.h"
#include "game/game_field/chip_drawable.h"
#include "game/game_field/objects_group.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pugi {
class xml_node;
}

class Chip;
class GameField;
class GameFieldRenderer;
class LuaScript;

class ActionsGroup : public ObjectsGroup<Action>
{
public:
    // Each element of the current list, read as text, built with Action::create; unknown names
    // are skipped.
    void loadFromLua(LuaScript& script);
    // Visits the actions in order: one of period <= 0 runs; one of positive period runs only when
    // a timer is given and its value exceeds the period, and then resets the timer. The AND of the
    // results of the actions that ran (true when none ran).
    bool run(GameField* field, Chip* chip, float* timer);
};

class DrawablesGroup : public ObjectsGroup<Drawable>
{
public:
    // Each element of the current list through Drawable::create; a sprite naming a light table is
    // followed by its light layer one layer above it.
    void loadFromLua(LuaScript& script, int colourIndex);
    // Hands every drawable to the renderer's draw list at (x, y) with the chip's clipping.
    void draw(GameFieldRenderer* renderer, const Chip* chip, float x, float y);
};

// Type ids of the layer names (any other name is 0, the plain chip layer).
enum BehaviorType : std::int32_t
{
    BehaviorPlain = 0,
    BehaviorBonusStage1 = 1,
    BehaviorBonusStage2 = 2,
    BehaviorBonusStage3 = 3,
    BehaviorBonusStage4 = 4,
    BehaviorBonusMark = 6,
    BehaviorBonusMark2 = 27,
};

// A layer kind as levels and elements write it: type name, "_", colour.
struct BehaviorId
{
    std::int32_t type = 0;
    std::uint8_t colour = 0;
};

class Behavior
{
public:
    Behavior() = default;
    // A deep copy: every action and drawable cloned in order, flags and ids copied.
    Behavior(const Behavior& other);
    Behavior& operator=(const Behavior&) = delete;
    virtual ~Behavior() = default;

    Behavior* clone() const { return new Behavior(*this); }

    // Reads the current table (a behaviour table) with the colour index of the prototype variant
    // and registers a copy under colour index + 1.
    static Behavior* loadFromLua(LuaScript& script, int colourIndex);
    static std::int32_t typeFromName(const std::string& name);
    // A copy of the last registered entry of (type, colour), else of the first of the type. None
    // registered is the fatal engine error "Failed to create behavior".
    static Behavior* create(std::int32_t type, std::uint8_t colour);
    // A copy of the first entry of the type that has one colour or the given one; null if none.
    static Behavior* createMatching(std::int32_t type, std::uint8_t colour);
    // Registers a copy when no entry has that type and colour.
    static void registerCopy(const Behavior& behavior, std::uint8_t colour);
    static void clearRegistry();
    // "Name_12" gives type of "Name" and colour 12; without "_" the whole text gives the type and
    // its decimal value the colour.
    static BehaviorId parseId(const std::string& text);

    ActionsGroup mOnDestroyActions;
    ActionsGroup mOnIdleActions;
    DrawablesGroup mOnIdleDrawables;
    DrawablesGroup mOnDestroyDrawables;
    bool mCanFalling = true;
    bool mCanIterateWithGroup = true;
    bool mIsSpecial = false;
    bool mLevelGoal = false;
    bool mDestroyOnlyInGroup = false;
    std::int32_t mTypeId = 0;
    std::int32_t mMultipleColors = 1;
    std::int32_t mDestroySound = 0; // sound resource index; 0 plays nothing
};

// Appends the BehaviorId of every child "Type" (attribute "name") in document order.
void readBehaviorIdList(const pugi::xml_node& node, std::vector<BehaviorId>& list);
// True for an empty list; else when some entry has the chip's group as colour and a type one of
// the chip's layers has.
bool chipMatchesBehaviorIds(const std::vector<BehaviorId>& list, const Chip* chip);
