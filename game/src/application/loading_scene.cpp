/*
 * Loads a scene, winds it forward, then advances and draws it on request; until create() has
 * succeeded, both calls pass over the null root.
 */
#include "application/loading_scene.h"

#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"

// Defined here, where the node type is complete: unique_ptr cannot delete the header's
// forward-declared type.
LoadingScene::LoadingScene() = default;

LoadingScene::~LoadingScene() = default;

void LoadingScene::create()
{
    mRoot.reset(AE::loadScene("loading_xml"));
    if (!mRoot)
        return;
    mRoot->setLooped(true);
    mRoot->setTime(0.0f, false);
    for (AE::ISceneNode* child : mRoot->getChildren())
        child->play(false);
    // Takes 118 steps: 117 * 0.017 = 1.989 is still below 2, so the scene advances about 2.006 s.
    for (float elapsed = 0.0f; elapsed < kWarmUpTime; elapsed += kWarmUpStep)
        mRoot->update(kWarmUpStep);
}

void LoadingScene::update(float dt)
{
    if (mRoot)
        mRoot->update(dt);
}

void LoadingScene::draw()
{
    if (mRoot)
        AE::drawScene(mRoot.get());
}
