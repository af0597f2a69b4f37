/*
 * Reads one chip layer from the prototype scripts, builds its actions and drawables, and keeps a
 * process-wide store of deep copies from which fresh layers are made later. Loading turns the
 * script table into a behaviour, registers a clone under type and colour, and hands the original
 * to the caller. The lookups search that store by type and colour and return new clones, so they
 * find nothing until prototypes have been loaded or a copy registered. The group classes run a
 * layer's actions and queue its drawables, and the last functions match chips against type and
 * colour pairs taken from XML.
 */
#include "game/game_field/behavior.h"

#include "core/lua_script.h"
#include "core/raise_error.h"
#include "game/game_field/chip.h"
#include "game/game_field/game_field.h"
#include "game/game_field/render/game_field_renderer.h"
#include "game/game_field/lua_list.h"
#include "sound_system/sound_manager.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>

#include <pugixml.hpp>

namespace {

// The entry owns its behaviour; lookups only ever give out clones, so emptying the registry leaves
// layers already placed on chips intact.
struct RegistryEntry
{
    std::int32_t type;
    std::uint8_t colour;
    std::unique_ptr<Behavior> behavior;
};

// The list is a function-local static, built on first use, so it does not depend on the
// initialisation order of other globals.
std::vector<RegistryEntry>& registry()
{
    static std::vector<RegistryEntry> entries;
    return entries;
}

// The position in this array is the type id, so the order must agree with BehaviorType:
// "BonusMark" stands at 6 and "BonusMark2" at 27. Inserting a name in the middle would shift every
// id after it.
constexpr std::array<const char*, 28> kTypeNames = {
    "",               "BonusStage1",         "BonusStage2",          "BonusStage3",
    "BonusStage4",    "Dummy",               "BonusMark",            "AmuletChip",
    "DontFall",       "WoodChip",            "BonusTime5Sec",        "BonusTime10Sec",
    "BonusTime15Sec", "BonusTime20Sec",      "BonusScore500Points",  "BonusScore1000Points",
    "BonusScore1500Points", "BonusScore2000Points", "FlurnBlock",    "Cristal",
    "Bottle",         "LockRope",            "Lock1Lenta",           "Lock2Lenta",
    "EmptyChain",     "DownMoving",          "Wall",                 "BonusMark2",
};

// A flag of a behaviour table: a number, non-zero is true; anything else leaves the default.
void readFlag(LuaScript& script, const char* key, bool& flag)
{
    bool value = false;
    if (script.getBool(key, &value))
        flag = value;
}

// strtol's reading of a decimal text, kept in 8 bits; 0 when it holds no number.
std::uint8_t decimalColour(const std::string& text)
{
    // The cast keeps the low 8 bits, so "300" gives 44.
    return static_cast<std::uint8_t>(std::strtol(text.c_str(), nullptr, 10));
}

} // namespace

// ---- ActionsGroup ----

void ActionsGroup::loadFromLua(LuaScript& script)
{
    forEachListElement(script, [this](LuaScript& s) {
        std::string name;
        if (LuaScript::convertString(s.getState(), -1, &name))
            add(Action::create(name));
    });
}

bool ActionsGroup::run(GameField* field, Chip* chip, float* timer)
{
    bool ok = true;
    // All actions share the one timer. Once a periodic action has reset it to 0, a later periodic
    // action in the same pass fails the check and is skipped.
    for (std::size_t i = 0; i < mObjects.size(); ++i)
    {
        Action* action = mObjects[i].get();
        if (action->mPeriod > 0.0f)
        {
            // The comparison is strict: with period 2, a timer at exactly 2.0 still waits. Without
            // a timer, as when a layer is destroyed, periodic actions never run.
            if (!timer || !(action->mPeriod < *timer))
                continue;
            *timer = 0.0f;
        }
        // execute stands before ok in the expression, so an earlier refusal does not stop the
        // remaining actions from running. Swapping the operands would short-circuit them.
        ok = action->execute(field, chip) && ok;
    }
    return ok;
}

// ---- DrawablesGroup ----

void DrawablesGroup::loadFromLua(LuaScript& script, int colourIndex)
{
    forEachListElement(script, [this, colourIndex](LuaScript& s) {
        if (!s.openElementTable())
            return;
        Drawable* drawable = Drawable::create(s, colourIndex);
        // The element table is closed before the null check, so the early return cannot leave it
        // open for the next element.
        s.closeTable();
        if (!drawable)
            return;
        add(drawable);
        if (drawable->getKind() == Drawable::KindSprite)
        {
            auto* sprite = static_cast<SpriteDrawable*>(drawable);
            // The light is a separate drawable owned by this group: a sprite on layer 3 gets its
            // light on layer 4.
            if (!sprite->mLightTable.empty())
                add(new LightSpriteDrawable(sprite->mFile, sprite->mLightTable, sprite->mLayer + 1));
        }
    });
}

void DrawablesGroup::draw(GameFieldRenderer* renderer, const Chip* chip, float x, float y)
{
    for (const auto& drawable : mObjects)
    {
        // Clipping is stored on the drawable itself, so it must be refreshed from the chip before
        // each queuing. The draw list receives a raw pointer while this group keeps ownership.
        drawable->mClipEnabled = chip->mClipEnabled;
        drawable->mClipRect = chip->mClipRect;
        if (renderer)
        {
            drawable->mLightList = renderer->getLightList();
            renderer->addToDrawList(drawable.get(), x, y, drawable->mLayer);
        }
    }
}

// ---- Behavior ----

Behavior::Behavior(const Behavior& other)
    : mCanFalling(other.mCanFalling),
      mCanIterateWithGroup(other.mCanIterateWithGroup),
      mIsSpecial(other.mIsSpecial),
      mLevelGoal(other.mLevelGoal),
      mDestroyOnlyInGroup(other.mDestroyOnlyInGroup),
      mTypeId(other.mTypeId),
      mMultipleColors(other.mMultipleColors),
      mDestroySound(other.mDestroySound)
{
    mOnDestroyActions.copyFrom(other.mOnDestroyActions);
    mOnIdleActions.copyFrom(other.mOnIdleActions);
    mOnIdleDrawables.copyFrom(other.mOnIdleDrawables);
    mOnDestroyDrawables.copyFrom(other.mOnDestroyDrawables);
}

Behavior* Behavior::loadFromLua(LuaScript& script, int colourIndex)
{
    auto behavior = std::make_unique<Behavior>();
    std::string name;
    script.getString("Name", &name);
    behavior->mTypeId = typeFromName(name);

    std::int32_t colours = 1;
    // A missing or unreadable value counts as one colour, which createMatching treats as fitting
    // any requested colour.
    if (!script.getInt("MultipleColors", &colours))
        colours = 1;
    behavior->mMultipleColors = colours;

    if (script.openTable("OnDestroyActions"))
    {
        behavior->mOnDestroyActions.loadFromLua(script);
        script.closeTable();
    }
    if (script.openTable("OnIdleActions"))
    {
        behavior->mOnIdleActions.loadFromLua(script);
        script.closeTable();
    }
    // With MultipleColors at 0 every variant builds its drawables from colour index 0, though each
    // is still registered under its own colour below.
    const int drawableColour = colours == 0 ? 0 : colourIndex;
    if (script.openTable("OnIdleDrawables"))
    {
        behavior->mOnIdleDrawables.loadFromLua(script, drawableColour);
        script.closeTable();
    }
    if (script.openTable("OnDestroyDrawables"))
    {
        behavior->mOnDestroyDrawables.loadFromLua(script, drawableColour);
        script.closeTable();
    }

    readFlag(script, "CanFalling", behavior->mCanFalling);
    readFlag(script, "destroyOnlyInGroup", behavior->mDestroyOnlyInGroup);
    readFlag(script, "IsSpecial", behavior->mIsSpecial);
    readFlag(script, "CanIterateWithGroup", behavior->mCanIterateWithGroup);
    readFlag(script, "LevelGoal", behavior->mLevelGoal);

    std::string sound;
    script.getString("onDestroySound", &sound);
    if (!sound.empty())
        if (auto* sounds = VX::SoundManager::getSingletonPtr())
            behavior->mDestroySound = sounds->getSoundIndex(sound);

    // Colour indices start at 0 and registered colours at 1, so index 2 is stored as colour 3. The
    // copy is taken before the loop below, so the restart setting is applied only to the returned
    // behaviour's drawables.
    registerCopy(*behavior, static_cast<std::uint8_t>(colourIndex + 1));

    // Idle drawables keep playing while the chip is drawn again; destroy drawables restart.
    for (std::size_t i = 0; i < behavior->mOnIdleDrawables.getCount(); ++i)
        behavior->mOnIdleDrawables.at(i)->setRestartOnActivate(false);
    // Ownership passes to the caller; until here the unique_ptr frees the behaviour if loading
    // throws.
    return behavior.release();
}

std::int32_t Behavior::typeFromName(const std::string& name)
{
    // The search starts at 1 because slot 0 is the fallback for unknown names, not a name of its
    // own.
    for (std::size_t id = 1; id < kTypeNames.size(); ++id)
        if (name == kTypeNames[id])
            return static_cast<std::int32_t>(id);
    return 0;
}

Behavior* Behavior::create(std::int32_t type, std::uint8_t colour)
{
    // An exact match wins. Otherwise the first registered colour of the type is used, so a type
    // registered only as colours 1 and 2 yields colour 1 when 5 is asked for.
    const RegistryEntry* chosen = nullptr;
    for (const RegistryEntry& entry : registry())
        if (entry.type == type && entry.colour == colour)
            chosen = &entry;
    if (!chosen)
        for (const RegistryEntry& entry : registry())
            if (entry.type == type)
            {
                chosen = &entry;
                break;
            }
    if (!chosen)
        VX::raiseError("VX", "Failed to create behavior", "chip_behavior", __LINE__);
    // The pointer is dereferenced unchecked, so this relies on raiseError not returning.
    return chosen->behavior->clone();
}

Behavior* Behavior::createMatching(std::int32_t type, std::uint8_t colour)
{
    // A count of 0 or 1 ignores the requested colour. A layer with more colours needs the exact
    // one, and there is no fallback to another colour as in create.
    for (const RegistryEntry& entry : registry())
        if (entry.type == type && (entry.behavior->mMultipleColors <= 1 || entry.colour == colour))
            return entry.behavior->clone();
    return nullptr;
}

void Behavior::registerCopy(const Behavior& behavior, std::uint8_t colour)
{
    // The first registration of a pair stays; a later one is ignored, so each type and colour pair
    // occurs at most once in the list.
    for (const RegistryEntry& entry : registry())
        if (entry.type == behavior.mTypeId && entry.colour == colour)
            return;
    registry().push_back({behavior.mTypeId, colour, std::unique_ptr<Behavior>(behavior.clone())});
}

void Behavior::clearRegistry() { registry().clear(); }

BehaviorId Behavior::parseId(const std::string& text)
{
    BehaviorId id;
    // The split is at the last underscore, so a name may itself contain some. "Bottle_3" gives
    // type 20 and colour 3, while a bare "12" gives type 0 and colour 12.
    const std::size_t split = text.rfind('_');
    if (split == std::string::npos)
    {
        id.type = typeFromName(text);
        id.colour = decimalColour(text);
        return id;
    }
    id.type = typeFromName(text.substr(0, split));
    id.colour = decimalColour(text.substr(split + 1));
    return id;
}

void readBehaviorIdList(const pugi::xml_node& node, std::vector<BehaviorId>& list)
{
    // Entries are appended without clearing the list or removing duplicates. An element without a
    // name is kept as type 0, colour 0.
    for (pugi::xml_node type = node.child("Type"); type; type = type.next_sibling("Type"))
        list.push_back(Behavior::parseId(type.attribute("name").as_string()));
}

bool chipMatchesBehaviorIds(const std::vector<BehaviorId>& list, const Chip* chip)
{
    if (list.empty())
        return true;
    // Colour and type must agree within the same entry; a colour from one entry and a type from
    // another do not add up to a match.
    return std::any_of(list.begin(), list.end(), [chip](const BehaviorId& id) {
        return id.colour == chip->mGroup && chip->hasBehaviorType(id.type);
    });
}
