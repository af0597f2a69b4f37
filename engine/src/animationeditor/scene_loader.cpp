#include "animationeditor/scene_loader.h"

#include "core/mutex.h"

#include <algorithm>

namespace AE {

namespace {

struct RootList {
    VX::Mutex mutex;
    std::vector<ISceneNode*> roots;
};

RootList& rootList()
{
    static RootList list;
    return list;
}

} // namespace

void SceneLoader::registerRoot(ISceneNode* root)
{
    RootList& list = rootList();
    VX::ScopedLock lock(list.mutex);
    list.roots.push_back(root);
}

void SceneLoader::unregisterRoot(ISceneNode* root)
{
    RootList& list = rootList();
    VX::ScopedLock lock(list.mutex);
    const auto it = std::find(list.roots.begin(), list.roots.end(), root);
    if (it != list.roots.end())
        list.roots.erase(it);
}

std::vector<ISceneNode*> SceneLoader::loadedRoots()
{
    RootList& list = rootList();
    VX::ScopedLock lock(list.mutex);
    return list.roots;
}

} // namespace AE
