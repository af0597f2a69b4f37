#pragma once
// The list of roots of loaded scenes, in load order. A root is added after each successful load
// and removed by its destructor; nothing else consults the list.
// Threads: the list has a lock of its own, since loading jobs register roots while the main thread
// deletes others.
#include <vector>

namespace AE {

class ISceneNode;

class SceneLoader {
public:
    static void registerRoot(ISceneNode* root);
    // Removes the first occurrence.
    static void unregisterRoot(ISceneNode* root);
    static std::vector<ISceneNode*> loadedRoots();
};

} // namespace AE
