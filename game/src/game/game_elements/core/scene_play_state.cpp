/*
 * Writes and reads play states as indexed entries of one named record, with ScenenodeSaveData as
 * the go-between. load puts the states onto scenes that already stand; loadStates hands them out
 * for scenes made later, which the caller then passes to restore.
 */
#include "game/game_elements/core/scene_play_state.h"

#include "animationeditor/scene_node.h"
#include "game/game_field/scenes/scenenode_save_data.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

namespace scene_play_state {

int save(SaveGameOutputSerializer& out, const char* name, const std::vector<AE::ISceneNode*>& scenes)
{
    return out.saveEntries(name, scenes.size(), [&](std::size_t i, const std::string& entry) {
        // A missing scene writes no entry (as a null record does): the indices of the others stand.
        if (!scenes[i])
            return;
        ScenenodeSaveData state(scenes[i]);
        out.saveObject(entry.c_str(), state);
    });
}

int load(SaveGameInputSerializer& in, const char* name, const std::vector<AE::ISceneNode*>& scenes,
         std::size_t* restored)
{
    // Zeroed before the record is looked for, so a missing one reports 0 rather than the caller's
    // old value.
    if (restored)
        *restored = 0;
    return in.loadEntries(name, kMaxSaveGamePointerSlots, [](std::size_t) {},
                          [&](std::size_t i, const std::string& entry) {
                              // With scenes {A, null, C} the save wrote entries 0 and 2; entry 1
                              // is not found and C still gets its own state.
                              if (i >= scenes.size() || !scenes[i] || !in.findElement(entry.c_str()))
                                  return;
                              ScenenodeSaveData state;
                              in.loadObject(entry.c_str(), state);
                              restore(state, *scenes[i]);
                              if (restored)
                                  ++*restored;
                          });
}

std::vector<std::shared_ptr<ScenenodeSaveData>> loadStates(SaveGameInputSerializer& in, const char* name,
                                                           std::size_t count)
{
    std::vector<std::shared_ptr<ScenenodeSaveData>> states(count);
    in.loadEntries(name, count, [](std::size_t) {}, [&](std::size_t i, const std::string& entry) {
        if (!in.findElement(entry.c_str()))
            return;
        // Made once the entry is known to exist, so null means "not saved" and is not mistaken for
        // a state of defaults.
        states[i] = std::make_shared<ScenenodeSaveData>();
        in.loadObject(entry.c_str(), *states[i]);
    });
    return states;
}

void restore(const ScenenodeSaveData& state, AE::ISceneNode& scene)
{
    // Markers the scene's own start set going would play on over the restored ones.
    scene.stopMarkers(true, true);
    state.restore(&scene);
}

} // namespace scene_play_state
