#pragma once
// The play state of the scenes an element owns (time, play range, markers, per node), saved after
// its other members: a looping scene made anew by a level's loading starts from its first frame,
// so a continued level showed it at another phase than the one the player left.
// A load restores each saved entry onto the scene of its index; null scenes and entries beyond
// the scenes are skipped. A save without the record (an older one) leaves the scenes as they are.
// Thread: that of the archive; the scenes must not be updated or drawn meanwhile.
#include <cstddef>
#include <vector>

namespace AE {
class ISceneNode;
}
class SaveGameInputSerializer;
class SaveGameOutputSerializer;

namespace scene_play_state {

int save(SaveGameOutputSerializer& out, const char* name, const std::vector<AE::ISceneNode*>& scenes);
// 1 when the record is missing. `restored`, when given, gets how many scenes the record restored.
int load(SaveGameInputSerializer& in, const char* name, const std::vector<AE::ISceneNode*>& scenes,
         std::size_t* restored = nullptr);

} // namespace scene_play_state
