/*
 * Delivers progress to a goal scene by flying ribbons. launchRibbons() moves slots from the idle
 * queue to the flying list; update() advances them, adds each share to the scene's mTargetValue on
 * arrival and puts finished slots back in the queue. mSlots owns the slots throughout, while the
 * two lists hold plain pointers into it, so a slot must be in just one of them at a time.
 */
#include "game/game_field/game_elements/scene_progress_with_ribbons.h"

#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_node.h"
#include "game/game_field/game_elements/goal_scene.h"
#include "game/game_field/scenes/progressive_scene.h"
#include "game/game_field/tails/random_path_ribbon.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"
#include "particles/particle_emitter.h"
#include "particles/particle_fx.h"
#include "particles/particle_system.h"
#include "sound_system/sound_manager.h"

#include <algorithm>

namespace {

constexpr float kFlyingSoundPause = 0.3f;
constexpr float kNothingLeft = 1.1920929e-7f;
constexpr float kRibbonDepth = -1.0f;

// Finished effects and those with no live particles both count as burnt out; update() uses this to
// decide when a slot may be reused.
bool headBurning(const VX::ParticleFX& head)
{
    return !head.mFinished &&
           std::any_of(head.mParticleEmitters.begin(), head.mParticleEmitters.end(),
                       [](const VX::ParticleEmitter* emitter) { return !emitter->particles().empty(); });
}

} // namespace

SceneProgressWithRibbons::SceneProgressWithRibbons(AE::ISceneNode* scene, const char* markerName, VX::Color color,
                                                   VX::Vector2<float> destination)
    : mDestTailsPoint(destination)
{
    mProgressiveScene = std::make_unique<ProgressiveScene>();
    mProgressiveScene->setParametres(scene, markerName, false, 0, 0, 0.0f);
    mTailParametres = std::make_unique<RandomPathRibbonParametres>();
    mTailParametres->setCometDefaults(color);
    VX::ParticleSystem* particles = VX::ParticleSystem::getSingletonPtr();
    for (int i = 0; i < kRibbonCount; ++i)
    {
        auto slot = std::make_unique<RibbonSlot>();
        slot->tail.reset(mTailParametres->createTail());
        // The head stays null without a particle system or when createFX() yields nothing, so each
        // later use checks it first.
        if (particles && (slot->head = particles->createFX("queue_effect_fx", false)))
            slot->head->mActive = false;
        mIdleRibbons.push_back(slot.get());
        mSlots.push_back(std::move(slot));
    }
}

SceneProgressWithRibbons::~SceneProgressWithRibbons()
{
    mProgressiveScene.reset();
    // Heads belong to the particle system and are handed back while the slots that point to them
    // still exist.
    if (VX::ParticleSystem* particles = VX::ParticleSystem::getSingletonPtr())
        for (const auto& slot : mSlots)
            if (slot->head)
                particles->releaseFX(slot->head);
    mIdleRibbons.clear();
    mFlyingRibbons.clear();
    mSlots.clear();
    mTailParametres.reset();
}

void SceneProgressWithRibbons::launchRibbons(VX::Vector2<float> from, float amount)
{
    // With too few idle ribbons for a full launch, the whole amount is credited at once, so no
    // progress is lost.
    if (mIdleRibbons.size() < kRibbonsPerLaunch)
    {
        mProgressiveScene->mTargetValue += amount;
        return;
    }
    for (int i = 0; i < kRibbonsPerLaunch; ++i)
    {
        RibbonSlot* slot = mIdleRibbons.front();
        mIdleRibbons.erase(mIdleRibbons.begin());
        slot->tail->start(from, mDestTailsPoint);
        // Equal shares add up to the amount again once all ribbons of the launch have landed.
        slot->amount = amount / static_cast<float>(kRibbonsPerLaunch);
        if (slot->head)
        {
            slot->head->mActive = false;
            // draw() also draws the heads of ribbons still under way, so the head is parked far to
            // the left until its tail arrives.
            slot->head->mPosition = {-1000.0f, 0.0f};
        }
        slot->arrived = false;
        // Only the first ribbon of a launch sets off its head, giving one burst per launch.
        slot->burst = i == 0;
        mFlyingRibbons.push_back(slot);
    }
    // Launches in quick succession share one sound: 0.2 after the last one stays silent, 0.35
    // after it plays again.
    if (mSoundTimer > kFlyingSoundPause)
    {
        if (auto* sounds = VX::SoundManager::getSingletonPtr())
            sounds->playSound("ribbon_flying_sound");
        mSoundTimer = 0.0f;
    }
}

void SceneProgressWithRibbons::update(float dt, float alpha)
{
    mSoundTimer += dt;
    if (mProgressiveScene->mOwnScene)
        if (AE::ISceneNode* root = mProgressiveScene->getScene())
        {
            goal_scene::setAlpha(root, alpha);
            root->update(dt);
        }
    // Runs before the ribbons, so a share landing in this frame is first seen by the scene's next
    // update.
    mProgressiveScene->update(dt);

    for (auto it = mFlyingRibbons.begin(); it != mFlyingRibbons.end();)
    {
        RibbonSlot& slot = **it;
        // The cast holds because the constructor takes every tail from RandomPathRibbonParametres;
        // another tail type here would be undefined behaviour.
        static_cast<RandomPathRibbon*>(slot.tail.get())->setAlpha(alpha);
        if (slot.head)
            slot.head->setAlpha(alpha);
        slot.tail->update(dt);
        // Arrival does not wait for a head: without its effect a comet still delivers.
        if (slot.tail->isArrived() && !slot.arrived)
        {
            slot.arrived = true;
            if (slot.burst && slot.head)
            {
                slot.head->restart();
                slot.head->mPosition = slot.tail->getHeadPosition();
            }
        }
        if (slot.head)
            slot.head->update(dt);
        // The arrived flag stays set for the rest of the flight, so zeroing the amount is what
        // keeps a share from being added twice.
        if (slot.arrived && slot.amount > kNothingLeft)
        {
            mProgressiveScene->mTargetValue += slot.amount;
            slot.amount = 0.0f;
        }
        // A bursting slot also waits for its particles to die out, since a new launch would
        // deactivate its head and move it away.
        if (slot.tail->isFinished() && !(slot.burst && slot.head && headBurning(*slot.head)))
        {
            mIdleRibbons.push_back(&slot);
            it = mFlyingRibbons.erase(it);
        }
        else
        {
            ++it;
        }
    }
}

void SceneProgressWithRibbons::draw(float minDepth, float maxDepth, float alpha)
{
    if (mProgressiveScene->mOwnScene)
        if (AE::ISceneNode* root = mProgressiveScene->getScene())
        {
            goal_scene::setAlpha(root, alpha);
            AE::drawSceneRange(root, minDepth, maxDepth);
        }
    // Ribbons are drawn only in the pass whose range strictly contains their depth: -2 to 0 draws
    // them, -1 to 5 does not.
    if (!(minDepth < kRibbonDepth && maxDepth > kRibbonDepth))
        return;
    for (const RibbonSlot* slot : mFlyingRibbons)
    {
        slot->tail->draw();
        if (slot->head)
            for (VX::ParticleEmitter* emitter : slot->head->mParticleEmitters)
                emitter->draw(slot->head->mPosition);
    }
}

int SceneProgressWithRibbons::save(SaveGameOutputSerializer& out)
{
    const int result = out.saveVector2("mDestTailsPoint", mDestTailsPoint);
    if (mProgressiveScene)
        return out.saveObject("mProgressiveScene", *mProgressiveScene);
    return result;
}

int SceneProgressWithRibbons::load(SaveGameInputSerializer& in)
{
    // Keys and order match save().
    in.loadVector2("mDestTailsPoint", mDestTailsPoint);
    return loadProgressiveScene(in, "mProgressiveScene", mProgressiveScene);
}
