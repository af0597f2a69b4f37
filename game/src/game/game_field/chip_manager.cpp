/*
 * Turns the chip descriptions of a Lua script into prototypes, one per colour, and makes chips
 * from them by name, at random, from level XML or from a save-game record. mPrototypes owns the
 * prototypes, while the available list, the simple list and the limiters hold plain pointers into
 * it, so prototypes are loaded before a level fills those lists. A random chip is chosen in three
 * steps: a limiter below its minimum, then the drop rates, then a fallback. Chips made by name or
 * at random are counted in the limiters, and those counts steer the next choice until
 * decPrototypeCount() takes the chip out.
 */
#include "game/game_field/chip_manager.h"

#include "core/log_system.h"
#include "core/lua_script.h"
#include "core/random.h"
#include "core/raise_error.h"
#include "game/game_field/behavior.h"
#include "game/game_field/chip.h"
#include "game/game_field/chip_def.h"
#include "game/game_field/field_numbers.h"
#include "game/game_field/field_random.h"
#include "game/game_field/lua_list.h"

#include <algorithm>

#include <pugixml.hpp>

namespace {

// Passes of the one-in-N choice before the fallback; reached only when a candidate's drop rate is
// absurdly large, since a level without any candidate falls back at once.
constexpr int kMaxDropRatePasses = 10000;
// Groups are numbered from 1, so 255 variants use up every 8-bit value but 0.
constexpr int kMaxVariants = 255;

[[noreturn]] void raiseLoadError(const char* description)
{
    VX::raiseError("VX", description, "chip_manager", __LINE__);
}

// The whole part of the rate, 3.7 giving 3; 0 means that the prototype is not drawn. The negated
// test also sends NaN to 0, and the cap comes before the cast because converting a float beyond
// the int range is undefined.
int truncatedDropRate(const ChipPrototype* prototype)
{
    const float rate = prototype->mDropRate;
    if (!(rate >= 1.0f))
        return 0;
    return rate >= 2147483647.0f ? 2147483647 : static_cast<int>(rate);
}

} // namespace

// ---- ChipPrototype ----

void ChipPrototype::loadFromLua(LuaScript& script, int colourIndex)
{
    std::string base;
    script.getString("Name", &base);
    // Index 2 of base name "Simple" becomes "Simple_3" with group 3. The fallback and
    // collectSimplePrototypes() look names up in this form.
    mName = base + "_" + std::to_string(colourIndex + 1);
    mGroup = colourIndex + 1;
    if (script.openTable("Behavior"))
    {
        mBehaviors.loadFromLua(script, colourIndex);
        script.closeTable();
    }
    if (!script.getFloat("DropRate", &mDropRate))
        mDropRate = 0.0f;
    if (!script.getInt("GamePoints", &mPoints))
        mPoints = 0;
}

// ---- ChipManager ----

ChipManager::ChipManager() { loadPrototypes("chip_prototypes_lua"); }

ChipManager::ChipManager(LuaScript& prototypes) { readPrototypes(prototypes); }

ChipManager::~ChipManager()
{
    // The lists of plain pointers go before mPrototypes, which owns what they point to.
    mAvailablePrototypes.clear();
    mSimplePrototypes.clear();
    mLimiters.clear();
    mPrototypes.clear();
    clearScriptCache();
    // The registered copies hold sprites, meshes and effects of the engine that made them: they go
    // with the manager, before that engine can.
    Behavior::clearRegistry();
}

void ChipManager::loadPrototypes(const std::string& name)
{
    LuaScript script;
    if (!script.loadScript(name, "default"))
        raiseLoadError("Failed to load chip prototypes file");
    readPrototypes(script);
}

void ChipManager::readPrototypes(LuaScript& script)
{
    // The registry keeps the first copy of each type and colour: one left by an earlier manager
    // would shadow these prototypes and keep resources of an engine that may be gone.
    Behavior::clearRegistry();
    if (!script.openTable("ChipPrototypes"))
        raiseLoadError("");
    forEachListElement(script, [this](LuaScript& s) {
        if (!s.openElementTable())
            raiseLoadError("");
        if (!s.openTable("Behavior"))
            raiseLoadError("");
        std::int32_t colours = 0;
        bool found = false;
        forEachListElement(s, [&](LuaScript& b) {
            // The colour count comes from the first table in the Behavior list; later elements and
            // those that are not tables are passed over.
            if (found || !lua_istable(b.getState(), -1))
                return;
            found = true;
            b.openElementTable();
            b.getInt("MultipleColors", &colours);
            b.closeTable();
        });
        s.closeTable();

        // Colour groups are 8-bit: more variants than that could not be told apart.
        const int variants = colours == 0 ? 1 : std::clamp(colours, 0, kMaxVariants);
        // Each variant reads the same Lua table again with its own colour index. A count of 0
        // gives one prototype, 300 gives 255 and a negative count none.
        for (int i = 0; i < variants; ++i)
        {
            auto prototype = std::make_unique<ChipPrototype>();
            prototype->loadFromLua(s, i);
            const std::string key = prototype->mName;
            // emplace keeps the entry already there, so of two prototypes with the same name the
            // first one wins.
            mPrototypes.emplace(key, std::move(prototype));
        }
        s.closeTable();
    });
    script.closeTable();
    clearScriptCache();
}

// Without a pool the chip comes from new and belongs to the caller; with one, the pool owns it and
// the caller must not delete it. A reused chip keeps its address, so an old pointer to the
// destroyed chip now means the new one.
Chip* ChipManager::allocChip()
{
    if (!mChipPool)
        return new Chip();
    for (const auto& chip : *mChipPool)
        if (chip->mDestroyed)
        {
            chip->reset();
            return chip.get();
        }
    mChipPool->push_back(std::make_unique<Chip>());
    return mChipPool->back().get();
}

Chip* ChipManager::createChip(const std::string& prototypeName, float x, float y)
{
    FieldRandom::reseed();
    // Handed over before allocChip(), since createRandomChip() takes a chip of its own.
    if (prototypeName == "Random")
        return createRandomChip(x, y);
    Chip* chip = allocChip();
    ChipPrototype* prototype = findPrototype(prototypeName);
    if (!prototype)
    {
        VX::logMessage("ERROR: Bad prototypeName specified! %s\n", prototypeName.c_str());
        // The result is never null: an unknown name gives a blank chip that is not counted and not
        // placed at x, y.
        return chip;
    }
    chip->initFromPrototype(prototype);
    incPrototypeCount(prototype, chip);
    chip->mPosition = VX::Vector2<float>(x, y);
    return chip;
}

Chip* ChipManager::createRandomChip(float x, float y)
{
    Chip* chip = allocChip();
    FieldRandom::reseed();
    // The order sets the priority: a minimum still to be met goes before the drop rates. If all
    // three steps find nothing, the blank chip is returned.
    ChipPrototype* prototype = choosePrototypeUnderMinimum();
    if (!prototype)
        prototype = choosePrototypeByDropRate();
    if (!prototype)
        prototype = fallbackPrototype();
    if (!prototype)
        return chip;
    chip->initFromPrototype(prototype);
    incPrototypeCount(prototype, chip);
    chip->mPosition = VX::Vector2<float>(x, y);
    return chip;
}

// Limiters are tried in list order, and the first one below its minimum decides. With minimum 3
// and count 2 it picks from its own prototypes, even those not in the available list; at count 3
// it is passed over. The modulo turns a draw of 10 over 4 prototypes into index 2.
ChipPrototype* ChipManager::choosePrototypeUnderMinimum()
{
    FieldRandom::reseed();
    for (ChipPrototypeLimiter& limiter : mLimiters)
        if (limiter.count < limiter.minimum && !limiter.prototypes.empty())
            return limiter.prototypes[static_cast<std::size_t>(VX::rand15()) % limiter.prototypes.size()];
    return nullptr;
}

ChipPrototype* ChipManager::choosePrototypeByDropRate()
{
    // Without a candidate the passes would never end: leave at once.
    const bool anyCandidate = std::any_of(mAvailablePrototypes.begin(), mAvailablePrototypes.end(), [this](const auto& entry) {
        return truncatedDropRate(entry.second) > 0 && !isPrototypeLimitReached(entry.second);
    });
    if (!anyCandidate)
        return nullptr;
    // Each pass rolls for the prototypes in the map's order and the first hit wins, so earlier
    // ones are favoured: two prototypes of rate 2 come out at 2/3 and 1/3.
    for (int pass = 0; pass < kMaxDropRatePasses; ++pass)
        for (const auto& [name, prototype] : mAvailablePrototypes)
        {
            const int rate = truncatedDropRate(prototype);
            if (rate == 0)
                continue;
            const int r = VX::rand15();
            // A higher rate means a rarer chip: rate 5 hits when the remainder is 4, about one
            // roll in five, and rate 1 hits every time. A rate far beyond the range of rand15()
            // cannot match, and then the passes run out.
            if (r % rate == rate - 1 && !isPrototypeLimitReached(prototype))
                return prototype;
        }
    return nullptr;
}

ChipPrototype* ChipManager::fallbackPrototype()
{
    ChipPrototype* chosen = nullptr;
    // The drop rate plays no part here; the first available prototype below its maximum is taken.
    for (const auto& [name, prototype] : mAvailablePrototypes)
        if (!isPrototypeLimitReached(prototype))
        {
            chosen = prototype;
            break;
        }
    // These come from all loaded prototypes, so they need not be available in the level, and their
    // limits are not checked.
    for (int group = 1; !chosen && group <= 6; ++group)
        chosen = findPrototype("Simple_" + std::to_string(group));
    // Logged once; clearLevelPrototypes() clears the flag, so the next level can log again.
    if (!mFallbackLogged)
    {
        mFallbackLogged = true;
        VX::logMessage("WARNING: No available chip prototype can be chosen at random; new chips are '%s'",
                       chosen ? chosen->mName.c_str() : "blank");
    }
    return chosen;
}

Chip* ChipManager::createChipFromXml(int mode, const pugi::xml_node& node)
{
    const std::string name = node.attribute("prototype").as_string();
    const bool random = name == "Random";
    // Mode 1 makes only the named chips and mode 2 only the random ones, so one pass in each mode
    // over the same nodes makes each chip once. Other modes make both kinds. A skipped node gives
    // null.
    if ((mode == 1 && random) || (mode == 2 && !random))
        return nullptr;
    const VX::Vector2<float> position = xmlChipPosition(node);
    return createChip(name, position.x, position.y);
}

VX::Vector2<float> ChipManager::xmlChipPosition(const pugi::xml_node& node)
{
    // Half a cell is added to reach the cell's centre: x = 3 becomes 3.5.
    return {FieldNumbers::parseFloat(node.attribute("x").as_string()) + 0.5f,
            FieldNumbers::parseFloat(node.attribute("y").as_string()) + 0.5f};
}

// Behaviours are built anew from their type ids and the group, so the prototypes must have been
// loaded first. incPrototypeCount() is not called, so the limiters do not count the chip here.
Chip* ChipManager::createChipFromDef(const ChipDef& def)
{
    Chip* chip = allocChip();
    chip->reset();
    // Bounds the read of mBehaviorTypes even if the stored count is larger.
    const std::size_t count = std::min<std::size_t>(def.mTotalBehaviors, ChipDef::kMaxBehaviorTypes);
    for (std::size_t i = 0; i < count; ++i)
        chip->mBehaviors.add(Behavior::createMatching(def.mBehaviorTypes[i], def.mGroup));
    chip->mPosition = def.mPosition;
    chip->mTarget = def.mTarget;
    chip->mStartingMovingPoint = def.mStartingMovingPoint;
    chip->mShaking = def.mShaking;
    chip->mInterpolatedOffset = def.mInterpolatedOffset;
    chip->mSpeed = def.mSpeed;
    chip->mPoints = def.mGamePoints;
    chip->mGroup = def.mGroup;
    chip->mState = def.mState;
    chip->mPrototypeName = def.mPrototype;
    chip->mWait = def.mWait;
    chip->mStandingTime = def.mStandingTime;
    chip->mLandingCheckDone = def.mLandingCheckDone;
    chip->mSecondCheck = def.mSecondCheck;
    chip->mShakeVelocity = def.mShakeVelocity;
    chip->mPushSpeed = def.mPushSpeed;
    return chip;
}

// The name must belong to a loaded prototype; an unknown one is ignored without a message.
void ChipManager::addAvailablePrototype(const std::string& name)
{
    if (mAvailablePrototypes.count(name))
        return;
    if (ChipPrototype* prototype = findPrototype(name))
        mAvailablePrototypes.emplace(name, prototype);
}

ChipPrototype* ChipManager::findPrototype(const std::string& name) const
{
    const auto found = mPrototypes.find(name);
    return found == mPrototypes.end() ? nullptr : found->second.get();
}

ChipPrototype* ChipManager::findPrototypeOfChip(const Chip* chip) const
{
    return chip ? findPrototype(chip->mPrototypeName) : nullptr;
}

// The chip is counted in each limiter that lists its prototype, and its pointer is kept so that
// decPrototypeCount() can recognise it.
void ChipManager::incPrototypeCount(ChipPrototype* prototype, Chip* chip)
{
    for (ChipPrototypeLimiter& limiter : mLimiters)
    {
        if (std::find(limiter.prototypes.begin(), limiter.prototypes.end(), prototype) == limiter.prototypes.end())
            continue;
        limiter.count += 1;
        VX::logMessage("INC count %s = %i", limiter.name.c_str(), static_cast<int>(limiter.count));
        limiter.countedChips.push_back(chip);
    }
}

void ChipManager::decPrototypeCount(ChipPrototype* prototype, Chip* chip)
{
    for (ChipPrototypeLimiter& limiter : mLimiters)
    {
        if (limiter.count == 0 ||
            std::find(limiter.prototypes.begin(), limiter.prototypes.end(), prototype) == limiter.prototypes.end())
            continue;
        // Only a chip that was counted is taken off, so a second call for the same chip changes
        // nothing.
        const auto counted = std::find(limiter.countedChips.begin(), limiter.countedChips.end(), chip);
        if (counted == limiter.countedChips.end())
            continue;
        limiter.count -= 1;
        VX::logMessage("DECR count %s = %i", limiter.name.c_str(), static_cast<int>(limiter.count));
        limiter.countedChips.erase(counted);
    }
}

ChipPrototypeLimiter* ChipManager::findLimiterOfPrototype(const ChipPrototype* prototype)
{
    for (ChipPrototypeLimiter& limiter : mLimiters)
        if (std::find(limiter.prototypes.begin(), limiter.prototypes.end(), prototype) != limiter.prototypes.end())
            return &limiter;
    return nullptr;
}

bool ChipManager::isPrototypeLimitReached(const ChipPrototype* prototype) const
{
    // A maximum of 0 means no limit. The first limiter with a maximum that lists the prototype
    // gives the answer: with maximum 2, the limit is reached at count 2.
    for (const ChipPrototypeLimiter& limiter : mLimiters)
        if (limiter.maximum != 0 &&
            std::find(limiter.prototypes.begin(), limiter.prototypes.end(), prototype) != limiter.prototypes.end())
            return limiter.count >= limiter.maximum;
    return false;
}

void ChipManager::resetPrototypeCounts()
{
    for (ChipPrototypeLimiter& limiter : mLimiters)
    {
        // The count and the list are cleared together, which keeps count equal to the size of
        // countedChips, as incPrototypeCount() and decPrototypeCount() do.
        limiter.count = 0;
        limiter.countedChips.clear();
    }
}

// Reads the available list, so call it after that list is filled. Missing groups leave no gap:
// without Simple_2, Simple_3 stands at index 1.
void ChipManager::collectSimplePrototypes()
{
    mSimplePrototypes.clear();
    for (int group = 1; group <= 6; ++group)
    {
        const auto found = mAvailablePrototypes.find("Simple_" + std::to_string(group));
        if (found != mAvailablePrototypes.end())
            mSimplePrototypes.push_back(found->second);
    }
}

// Pointers to pooled chips end here, including those in countedChips, which resetPrototypeCounts()
// or clearLevelPrototypes() empties. Afterwards allocChip() uses new until a pool is set again.
void ChipManager::deleteAllChips()
{
    if (!mChipPool)
        return;
    for (const auto& chip : *mChipPool)
        chip->reset();
    mChipPool->clear();
    mChipPool = nullptr;
}

// The loaded prototypes in mPrototypes stay, so the next level can choose from them without
// reading the script again.
void ChipManager::clearLevelPrototypes()
{
    mAvailablePrototypes.clear();
    mSimplePrototypes.clear();
    mLimiters.clear();
    mFallbackLogged = false;
}

// The cache owns the script; the pointer is valid until clearScriptCache(), which readPrototypes()
// also calls at its end.
LuaScript* ChipManager::getScript(const std::string& file)
{
    auto found = mScriptCache.find(file);
    if (found != mScriptCache.end())
        return found->second.get();
    auto script = std::make_unique<LuaScript>();
    if (!script->loadScript(file, "default"))
        VX::raiseError("VX", "", "chip_manager", __LINE__);
    return mScriptCache.emplace(file, std::move(script)).first->second.get();
}

void ChipManager::clearScriptCache() { mScriptCache.clear(); }
