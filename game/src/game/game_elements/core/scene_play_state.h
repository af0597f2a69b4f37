#pragma once
// The play state of the scenes an element owns (time, play range, markers, per node), saved after
// its other members: a looping scene made anew by a level's loading starts from its first frame,
// so a continued level showed it at another phase than the one the player left.
// A load restores each saved entry onto the scene of its index; null scenes and entries beyond
// the scenes are skipped. A save without the record (an older one) leaves the scenes as they are.
// Thread: that of the archive; the scenes must not be updated or drawn meanwhile.
#include <cstddef>
#include <memory>
#include <vector>

namespace AE {
class ISceneNode;
}
class SaveGameInputSerializer;
class SaveGameOutputSerializer;
class ScenenodeSaveData;

namespace scene_play_state {

int save(SaveGameOutputSerializer& out, const char* name, const std::vector<AE::ISceneNode*>& scenes);
// 1 when the record is missing. `restored`, when given, gets how many scenes the record restored.
int load(SaveGameInputSerializer& in, const char* name, const std::vector<AE::ISceneNode*>& scenes,
         std::size_t* restored = nullptr);
// For scenes made after the load: the saved states by index, `count` of them, null where none was
// saved; each goes onto its scene with `restore` once the scene stands.
std::vector<std::shared_ptr<ScenenodeSaveData>> loadStates(SaveGameInputSerializer& in, const char* name,
                                                           std::size_t count);
void restore(const ScenenodeSaveData& state, AE::ISceneNode& scene);

} // namespace scene_play_state
