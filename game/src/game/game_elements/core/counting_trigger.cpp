/*
 * Gives counting triggers their shared tools: reading chip kinds and a scene from the level
 * script, testing a chip against a kind, and playing markers by name. The scene is owned here, so
 * replacing it or destroying the trigger deletes it.
 */
#include "game/game_elements/core/counting_trigger.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "core/lua_script.h"
#include "game/game_field/chip.h"
#include "game/game_field/lua_list.h"

#include <algorithm>

CountingTrigger::~CountingTrigger()
{
    delete mScene;
}

void CountingTrigger::onDead()
{
    playMarker(mDeadAnimation);
    if (mDeadCallback)
        mDeadCallback();
}

bool CountingTrigger::chipMatches(const BehaviorId& kind, const Chip* chip, bool current)
{
    if (kind.colour != chip->mGroup)
        return false;
    const std::vector<std::int32_t>& lost = chip->mBehaviors.mDestroyedTypes;
    // A layer already lost always counts; one still on the chip counts only with `current`.
    return std::find(lost.begin(), lost.end(), kind.type) != lost.end() ||
           (current && chip->hasBehaviorType(kind.type));
}

void CountingTrigger::playMarker(const std::string& name)
{
    if (!mScene || mScene->getChildren().empty())
        return;
    if (AE::Marker* marker = mScene->getChildren().front()->findMarker(name))
        marker->play(true);
}

void CountingTrigger::readKinds(LuaScript& script, const char* key, std::vector<BehaviorId>& kinds)
{
    if (!script.openTable(key))
        return;
    forEachListElement(script, [&](LuaScript& entry) {
        std::string text;
        // The type test comes first so that a number in the list is skipped, not converted to
        // text.
        if (lua_type(entry.getState(), -1) == LUA_TSTRING && entry.toString(&text))
            kinds.push_back(Behavior::parseId(text));
    });
    script.closeTable();
}

void CountingTrigger::loadSceneFromLua(LuaScript& script, const char* key)
{
    delete mScene;
    // Cleared before the lookup, so a missing key leaves null and not a pointer to the deleted
    // scene.
    mScene = nullptr;
    std::string name;
    if (script.getString(key, &name))
        mScene = AE::loadScene(name.c_str());
}
