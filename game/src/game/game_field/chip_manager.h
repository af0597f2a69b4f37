#pragma once
// The field's factory and pool of chips. Reads every prototype of "chip_prototypes_lua" once, at
// construction, and creates chips by name, at random among the prototypes the level makes
// available (within the level's limiters), from a level's Chip node and from a saved snapshot.
//
// Chips are never deleted during play: the pool is the working grid's chip list, and a destroyed
// chip in it is reused by the next creation. Without a pool a chip belongs to the caller.
// Reached by game elements through VX::Singleton<ChipManager>::getSingleton.
// The behaviour registry (Behavior::create) is this manager's: reading prototypes replaces its
// entries and the destructor empties it, so the manager must go before the engine's sprite
// manager and particle system.
//
// Errors: a missing or unreadable prototype file, a missing `ChipPrototypes` table, an element
// that is not a table or a prototype without `Behavior` are fatal engine errors; an unknown name
// in createChip logs "ERROR: Bad prototypeName specified!" and gives a blank chip.
// Thread: the thread that loads or runs the field's level; no locks.
#include "core/singleton.h"
#include "game/game_field/chip_prototype.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pugi {
class xml_node;
}

class Chip;
class LuaScript;
struct ChipDef;

using ChipList = std::vector<std::unique_ptr<Chip>>;

class ChipManager : public VX::Singleton<ChipManager>
{
public:
    // Loads "chip_prototypes_lua".
    ChipManager();
    // Reads the prototypes of a script that has already run.
    explicit ChipManager(LuaScript& prototypes);
    ~ChipManager() override;

    void loadPrototypes(const std::string& name);
    // The global `ChipPrototypes` of a script that has run.
    void readPrototypes(LuaScript& script);

    // "Random" (exactly) hands over to createRandomChip; a known name makes, counts and places a
    // chip; an unknown name gives a blank chip.
    Chip* createChip(const std::string& prototypeName, float x, float y);
    // Limiter minimums first, then one-in-N passes over the available prototypes in name order.
    // When no available prototype can ever be chosen, the first available one below its maximum
    // is taken, else the first "Simple_n"; that is logged once per level.
    Chip* createRandomChip(float x, float y);
    // The centre of the cell a level's <Chip x y> names, in cell units.
    static VX::Vector2<float> xmlChipPosition(const pugi::xml_node& node);
    // Mode 1: named prototypes only (null for "Random"); mode 2: "Random" only. The chip is made
    // at the centre of the node's cell (x, y).
    Chip* createChipFromXml(int mode, const pugi::xml_node& node);
    // A chip with the snapshot's behaviours (registered copies), motion, points and name; not
    // counted by the limiters.
    Chip* createChipFromDef(const ChipDef& def);
    // Reuses the first destroyed chip of the pool, else appends a new one.
    Chip* allocChip();

    void addAvailablePrototype(const std::string& name);
    ChipPrototype* findPrototype(const std::string& name) const;
    ChipPrototype* findPrototypeOfChip(const Chip* chip) const;
    void incPrototypeCount(ChipPrototype* prototype, Chip* chip);
    void decPrototypeCount(ChipPrototype* prototype, Chip* chip);
    ChipPrototypeLimiter* findLimiterOfPrototype(const ChipPrototype* prototype);
    bool isPrototypeLimitReached(const ChipPrototype* prototype) const;
    void resetPrototypeCounts();
    // "Simple_1" .. "Simple_6" that are available, in that order.
    void collectSimplePrototypes();
    // Resets and deletes every chip of the pool and forgets the pool.
    void deleteAllChips();
    // The available prototypes and limiters of the level go.
    void clearLevelPrototypes();

    // The sprite-description scripts the drawables read while prototypes load; null when the
    // file cannot be loaded is a fatal error.
    LuaScript* getScript(const std::string& file);
    void clearScriptCache();

    std::map<std::string, std::unique_ptr<ChipPrototype>> mPrototypes;
    std::map<std::string, ChipPrototype*> mAvailablePrototypes;
    std::vector<ChipPrototypeLimiter> mLimiters;
    ChipList* mChipPool = nullptr;
    std::vector<ChipPrototype*> mSimplePrototypes;
    std::map<std::string, std::unique_ptr<LuaScript>> mScriptCache;

private:
    ChipPrototype* choosePrototypeUnderMinimum();
    ChipPrototype* choosePrototypeByDropRate();
    ChipPrototype* fallbackPrototype();

    bool mFallbackLogged = false;
};
