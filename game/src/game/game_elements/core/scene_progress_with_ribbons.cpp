/*
 * Splits an amount of progress among comets and adds each share to the display's target when the
 * pool hands it back through deliver. The scene is tinted, updated and drawn here when the display
 * owns it; the comets are run either way.
 */
#include "game/game_elements/core/scene_progress_with_ribbons.h"

#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_node.h"
#include "game/game_elements/core/goal_scene.h"
#include "game/game_field/scenes/progressive_scene.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

namespace {

constexpr float kNothingLeft = 1.1920929e-7f;
constexpr float kRibbonDepth = -1.0f;

} // namespace

SceneProgressWithRibbons::SceneProgressWithRibbons(AE::ISceneNode* scene, bool ownScene, const char* markerName,
                                                   VX::Color color, VX::Vector2<float> destination)
    : mProgressiveScene(std::make_unique<ProgressiveScene>()), mRibbons(kRibbonCount, color), mDestTailsPoint(destination)
{
    mProgressiveScene->setParametres(scene, markerName, ownScene, 0, 0, 0.0f);
}

SceneProgressWithRibbons::~SceneProgressWithRibbons() = default;

void SceneProgressWithRibbons::launchRibbons(VX::Vector2<float> from, float amount)
{
    // An amount of 0.3 gives each of the three comets 0.1. A refused launch adds the whole 0.3 to
    // the target here, so no progress is lost.
    if (!mRibbons.launch(kRibbonsPerLaunch, from, mDestTailsPoint, amount / static_cast<float>(kRibbonsPerLaunch), 0))
        mProgressiveScene->mTargetValue += amount;
}

void SceneProgressWithRibbons::update(float dt, float alpha)
{
    // A scene with another owner is updated there; a second update here would run it too fast.
    if (mProgressiveScene->mOwnScene)
        if (AE::ISceneNode* root = mProgressiveScene->getScene())
        {
            goal_scene::setAlpha(root, alpha);
            root->update(dt);
        }
    // The display goes first, so a share the comets deliver below raises the target after this
    // update and counts from the next one.
    mProgressiveScene->update(dt);
    mRibbons.update(dt, alpha, [this](float amount) { deliver(amount); });
}

void SceneProgressWithRibbons::draw(float minDepth, float maxDepth, float alpha)
{
    if (mProgressiveScene->mOwnScene)
        if (AE::ISceneNode* root = mProgressiveScene->getScene())
        {
            goal_scene::setAlpha(root, alpha);
            AE::drawSceneRange(root, minDepth, maxDepth);
        }
    // Both bounds are strict: a pass from -2 to 0 draws the comets, one that starts or ends at
    // exactly -1 does not.
    if (minDepth < kRibbonDepth && maxDepth > kRibbonDepth)
        mRibbons.draw();
}

int SceneProgressWithRibbons::save(SaveGameOutputSerializer& out)
{
    int result = out.saveVector2("mDestTailsPoint", mDestTailsPoint);
    if (mProgressiveScene)
        result = out.saveObject("mProgressiveScene", *mProgressiveScene);
    mRibbons.save(out, "mCometsInFlight");
    return result;
}

int SceneProgressWithRibbons::load(SaveGameInputSerializer& in)
{
    in.loadVector2("mDestTailsPoint", mDestTailsPoint);
    // Loaded before the comets, so a share delivered during their load adds to the restored target
    // instead of being overwritten by it.
    const int result = loadProgressiveScene(in, "mProgressiveScene", mProgressiveScene);
    // An older save counted the comets on their way as arrived.
    mRibbons.load(in, "mCometsInFlight", [this](float amount) { deliver(amount); });
    return result;
}

void SceneProgressWithRibbons::deliver(float amount)
{
    if (mProgressiveScene && amount > kNothingLeft)
        mProgressiveScene->mTargetValue += amount;
}
