#pragma once
// The animated scene "loading_xml" that shows while a state switch loads. Its root loops and its
// direct children play; it is put in motion before it first shows (2 s in steps of 0.017 s), so it
// never starts from its first frame. A missing scene leaves nothing to update or draw.
// Thread: main thread.
#include <memory>

namespace AE {
class ISceneNode;
}

class LoadingScene
{
public:
    static constexpr float kWarmUpStep = 0.017f;
    static constexpr float kWarmUpTime = 2.0f;

    LoadingScene();
    ~LoadingScene();
    LoadingScene(const LoadingScene&) = delete;
    LoadingScene& operator=(const LoadingScene&) = delete;

    void create();
    void update(float dt);
    void draw();
    AE::ISceneNode* getRoot() const { return mRoot.get(); }

private:
    std::unique_ptr<AE::ISceneNode> mRoot;
};
