#include "game/game_field/scenes/progressive_scene.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "core/log_system.h"
#include "game/game_field/scenes/scenenode_save_data.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

ProgressiveScene::~ProgressiveScene()
{
    if (mOwnScene)
        delete mScene;
}

void ProgressiveScene::setParametres(AE::ISceneNode* scene, const char* markerName, bool ownScene, int offsetX,
                                     int offsetY, float value)
{
    if (!scene) {
        VX::logMessage("ERROR: NULL scene in ProgressiveScene::setParametres");
        return;
    }
    mScene = scene;
    mOwnScene = ownScene;
    const VX::Vector2<float> position = scene->getPosition();
    scene->setPosition(VX::Vector2<float>(position.x + float(offsetX), position.y + float(offsetY)));
    mValue = value;
    mTargetValue = value;
    findMarkers(markerName);
}

void ProgressiveScene::findMarkers(const char* markerName)
{
    mMarker = nullptr;
    if (!mScene)
        return;
    mScene->play(true);
    // An owned scene is a loaded file whose root is a plain holder of the authored top node.
    AE::ISceneNode* owner = mScene;
    if (mOwnScene)
        owner = mScene->getChildren().empty() ? nullptr : mScene->getChildren().front();
    if (owner)
        mMarker = owner->getMarker(markerName);
    if (mMarker) {
        mMarker->stop(true);
        mAnimationDuration = mMarker->getDuration();
        return;
    }
    VX::logMessage("ERROR: ProgressiveScene Can't find marker '%s' in scene '%s' node '%s'", markerName,
                   mScene->getFileName().c_str(), mScene->getName().c_str());
}

bool ProgressiveScene::showCount(std::uint32_t max)
{
    auto* text = mScene ? dynamic_cast<AE::TextSceneNode*>(AE::findNode(mScene, "text")) : nullptr;
    if (!text)
        return false;
    mText = text;
    mMaxTextValue = max;
    return true;
}

void ProgressiveScene::update(float dt)
{
    const float difference = mTargetValue - mValue;
    const float distance = std::fabs(difference);
    float slowdown = 1.0f;
    if (mKinetic)
        slowdown = std::min(distance, mMaxKineticDifferenceCoef) / mMaxKineticDifferenceCoef;
    float step = mProgressSpeed * dt * slowdown;
    step = std::max(step, mMinDeltaStep);
    step = std::min(step, distance);
    mValue += difference >= 0.0f ? step : -step;
    scrubMarker();

    if (mText) {
        // The count follows the target at once; 0.7 rounds a nearly full count up.
        // Kept within 0..max so that a target out of range (or NaN from a damaged save) still
        // converts safely.
        const float max = float(mMaxTextValue);
        const float count = mMaxTextValue ? std::trunc(max * (0.699999988f / max + mTargetValue)) : 0.0f;
        const std::uint32_t shown = count >= 0.0f ? std::uint32_t(std::min(count, max)) : 0u;
        char text[32];
        std::snprintf(text, sizeof text, "%u/%u", shown, mMaxTextValue);
        mText->setText(text);
    }
}

void ProgressiveScene::standAt(float value)
{
    mValue = mTargetValue = value;
    scrubMarker();
}

namespace {

// A node's matrices follow its values only once they move by more than a small tolerance, so a
// display eased in small steps lagged its value by up to that much, by a lag that depended on how
// it got there (a loaded display had none). A scrubbed node is drawn at its value exactly.
void rebuildScrubbed(AE::ISceneNode& node, bool recursive)
{
    node.recalcTransform();
    for (AE::ISceneNode* child : node.getChildren())
        if (recursive)
            rebuildScrubbed(*child, true);
        else
            child->updateTransform();
}

} // namespace

void ProgressiveScene::scrubMarker()
{
    if (!mMarker || !mScene)
        return;
    const auto& entries = mMarker->getEntries();
    const float start = entries.empty() ? 0.0f : float(entries.front().from) * mScene->getAnimation().mFrameTime;
    mMarker->setTime(std::clamp(mValue, 0.0f, 1.0f) * mAnimationDuration + start);
    for (const AE::Marker::Entry& entry : entries)
        if (entry.node)
            rebuildScrubbed(*entry.node, entry.recursive);
}

int ProgressiveScene::save(SaveGameOutputSerializer& out)
{
    out.saveFloat("mValue", mValue);
    out.saveFloat("mTargetValue", mTargetValue);
    out.saveFloat("mDelta", mDelta);
    out.saveFloat("mAnimationDuration", mAnimationDuration);
    out.saveFloat("mProgressSpeed", mProgressSpeed);
    out.saveFloat("mMaxKineticDifferenceCoef", mMaxKineticDifferenceCoef);
    out.saveFloat("mMinDeltaStep", mMinDeltaStep);
    out.saveBool("mKinetic", mKinetic);
    out.saveBool("mOwnScene", mOwnScene);
    out.saveUnsigned("mMaxTextValue", mMaxTextValue);
    if (mOwnScene) {
        ScenenodeSaveData state(mScene);
        out.saveObject("sceneSaveData", state);
    }
    return 0;
}

int ProgressiveScene::load(SaveGameInputSerializer& in)
{
    in.loadFloat("mValue", mValue);
    in.loadFloat("mTargetValue", mTargetValue);
    in.loadFloat("mDelta", mDelta);
    in.loadFloat("mAnimationDuration", mAnimationDuration);
    in.loadFloat("mProgressSpeed", mProgressSpeed);
    in.loadFloat("mMaxKineticDifferenceCoef", mMaxKineticDifferenceCoef);
    in.loadFloat("mMinDeltaStep", mMinDeltaStep);
    in.loadBool("mKinetic", mKinetic);
    bool savedOwnScene = mOwnScene;
    in.loadBool("mOwnScene", savedOwnScene);
    in.loadUnsigned("mMaxTextValue", mMaxTextValue);
    // A bound scene keeps the ownership its owner gave it: a file must not make this object delete
    // a scene that belongs to someone else.
    if (!mScene)
        mOwnScene = savedOwnScene;
    if (savedOwnScene) {
        ScenenodeSaveData state;
        if (in.loadObject("sceneSaveData", state) == 0 && mOwnScene)
            state.restore(mScene);
    }
    return 0;
}

int loadProgressiveScene(SaveGameInputSerializer& in, const char* name, std::unique_ptr<ProgressiveScene>& scene)
{
    if (!scene)
        scene = std::make_unique<ProgressiveScene>();
    return in.loadObject(name, *scene);
}

void loadDisplayOrStand(SaveGameInputSerializer& in, const char* name, ProgressiveScene* display, float standing)
{
    if (!display)
        return;
    if (in.findElement(name))
        in.loadObject(name, *display);
    else
        display->standAt(standing);
}
