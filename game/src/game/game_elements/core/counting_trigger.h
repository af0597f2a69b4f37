#pragma once
// What the two counting triggers share: a chip-kind test, a scene whose first child carries the
// markers they play, and the dead marker and callback their owner fires when its goal is used up.
#include "game/game_field/behavior.h"
#include "game/game_elements/core/game_trigger.h"

#include <functional>
#include <string>
#include <vector>

namespace AE {
class ISceneNode;
}

class CountingTrigger : public GameTrigger
{
public:
    using GameTrigger::GameTrigger;
    // Deletes the scene unless the owner took it back (set it to null) first.
    ~CountingTrigger() override;

    // The dead marker from its start, then the dead callback.
    void onDead() override;

    // The chip's colour is the kind's and the kind's type is among the chip's lost layers (or,
    // with `current`, among the layers it still has).
    static bool chipMatches(const BehaviorId& kind, const Chip* chip, bool current);

    AE::ISceneNode* mScene = nullptr;
    std::string mDestroyAnimation;
    std::string mDeadAnimation;
    std::function<void()> mDeadCallback;

protected:
    // Plays the marker of the scene's first child from its start; nothing without either.
    void playMarker(const std::string& name);
    // The script's list `key` of kind texts (other entries skipped), appended in table order.
    static void readKinds(LuaScript& script, const char* key, std::vector<BehaviorId>& kinds);
    // Replaces the scene by the resource named by the script's text `key`; null when the key is
    // missing.
    void loadSceneFromLua(LuaScript& script, const char* key);
};
