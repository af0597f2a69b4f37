/*
 * Plays a moving chip queue that the player holds off with time collected in a flask. Chips that
 * leave the queue outside a push add time; when a chip comes near the end, update starts a push,
 * updateFlask drains the flask, and an empty flask raises mSpent. The next playing update reads
 * that flag: a chip still near the end fails the level, otherwise the flag is dropped. Hits count
 * toward the achievement and send out tails. loadParameters has to run before load, which takes
 * its limits from mTimerMax.
 */
#include "game/game_elements/arcade/unlimited_zuma_queue.h"

#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "game/game_elements/core/element_achievement.h"
#include "game/game_elements/core/element_host.h"
#include "game/game_elements/core/element_parameters.h"
#include "game/game_elements/core/field_visibility.h"
#include "game/game_elements/core/game_trigger.h"
#include "game/game_field/chip.h"
#include "game/game_field/field_profile_link.h"
#include "game/game_field/game_field.h"
#include "game/game_field/game_field_properties.h"
#include "game/game_field/scenes/progressive_scene.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_members.h"
#include "game/save_game/save_game_output_serializer.h"
#include "particles/particle_emitter.h"
#include "particles/particle_fx.h"
#include "particles/particle_system.h"
#include "sound_system/sound_manager.h"

namespace {

const char* const kAchievement = "AC_QUEUE_COMPLETE";
constexpr int kTailsPerHit = 3;
// A frame no longer than this counts as paused: the timer sound is stopped and not started again.
constexpr float kPausedFrame = 0.0001f;
constexpr float kFadeShare = 0.2f;
const VX::Color kWhite = VX::Color::fromBytes(255, 255, 255, 255);

} // namespace

UnlimitedZumaQueue::UnlimitedZumaQueue(GameElementsManager* manager, ElementHost* owner)
    : ZumaQueue(manager, owner, "dSpeed"), mTails(kTailCount, kWhite)
{
}

UnlimitedZumaQueue::~UnlimitedZumaQueue()
{
    stopTimerSound();
    if (mDrain)
        if (VX::ParticleSystem* particles = VX::ParticleSystem::getSingletonPtr())
            particles->releaseFX(mDrain);
}

void UnlimitedZumaQueue::loadParameters(const pugi::xml_node& node)
{
    ZumaQueue::loadParameters(node);
    // Only the failure ends an unlimited game: a target would finish it after one roundel, with
    // the elements switched off and the game never over.
    if (mTarget > 0.0f)
    {
        ElementParameters::warn("target", "gives the unlimited queue a goal it cannot have; it is ignored");
        mTarget = 0.0f;
    }
    mTimerInc = ElementParameters::number(node, "timerInc", 0.0f, 0.0f, 3600.0f);
    mTimerMax = ElementParameters::number(node, "timerMax", 0.0f, 0.0f, 3600.0f);
    mFlaskTime = 0.0f;
    mPushing = mSpent = false;
    AE::ISceneNode* flask = AE::loadScene("kolba_xml");
    if (flask)
        flask->play(true);
    mFlask = std::make_unique<ProgressiveScene>();
    mFlask->setParametres(flask, "progress", true, 0, 0, 0.0f);
    if (!mFlask->getScene())
        delete flask; // not bound: the gauge does not own it
    blockInput(true);
    if (VX::ParticleSystem* particles = VX::ParticleSystem::getSingletonPtr())
        if ((mDrain = particles->createFX("sliv_fx", false)))
            setDrainEmission(0.0f);
    mTimerSound = ElementSound("kolba_timer_sound", VX::kSoundGroupEffects, 0, 1.0f, true);
    mFlyingSound = ElementSound("ribbon_flying_sound");
}

void UnlimitedZumaQueue::setDrainEmission(float coefficient)
{
    if (mDrain)
        for (VX::ParticleEmitter* emitter : mDrain->mParticleEmitters)
            emitter->setEmitCoef(coefficient);
}

void UnlimitedZumaQueue::stopTimerSound()
{
    // Handles are recycled: a kept one could stop or ask about another sound later.
    if (mTimerSoundHandle != 0)
        if (VX::SoundManager* sounds = VX::SoundManager::getSingletonPtr())
            sounds->stopSound(mTimerSoundHandle);
    mTimerSoundHandle = 0;
}

void UnlimitedZumaQueue::onChipHit(const Chip& fieldChip)
{
    FieldProfileLink::addAchievementProgress(kAchievement, 1);
    launchTails(fieldChip);
}

void UnlimitedZumaQueue::onChipLeft()
{
    // Chips that leave during a push earn nothing, so a push cannot lengthen itself.
    if (!mPushing)
        mFlaskTime += mTimerInc;
}

void UnlimitedZumaQueue::launchTails(const Chip& fieldChip)
{
    const GameField* field = owner ? owner->mGameField : nullptr;
    const GameFieldProperties* grid = field ? field->workingGrid() : nullptr;
    if (!grid)
        return;
    // Turns the chip's cell position into field coordinates: with cells 80 wide, an offset of 100
    // and x = 2.5 the tails start at 300.
    const VX::Vector2<float> from{field->mCellWidth * fieldChip.mPosition.x + static_cast<float>(grid->mGridOffsetX),
                                  field->mCellHeight * fieldChip.mPosition.y + static_cast<float>(grid->mGridOffsetY)};
    if (mTails.launch(kTailsPerHit, from, mTailTarget))
        mFlyingSound.play();
}

void UnlimitedZumaQueue::update(float dt)
{
    updateStartScene(dt);
    if (mScale)
        mScale->update(dt);
    updateIntro(dt);
    if (mIntro)
        stopTimerSound();
    removeDestroyedChips(dt);
    updateRemovalEffects(dt);
    // While the helper flies, the rest of the update waits: the queue is not moved, the flask does
    // not drain and the tails hang still.
    if (fireHelperFlying())
        return;
    const bool playing = !mIntro && mActive;
    if (playing)
        moveQueue(dt);
    if (playing && !mPushing)
    {
        updateNodes(dt);
        updateSideLight();
        if (hasChipNearEnd(kEndDistance))
        {
            flashTheEnd();
            // What the flask holds at this moment is the whole length of the push and the base for
            // the sound's fade. With an empty flask the push begins and ends within this same
            // update, because updateFlask runs further down.
            mPushLength = mFlaskTime;
            mPushing = true;
            if (mDrain)
            {
                mDrain->setEmitCoef(1.0f);
                mDrain->restart();
            }
            // Still set here, the flag means that a push has run out since the last check and a
            // chip is near the end all the same, so the game is lost.
            if (mSpent)
                failLevel();
        }
        // The flag lasts for one playing update, so a later approach to the end gets a push of its
        // own.
        mSpent = false;
    }
    updateFlask(dt);
    mTails.update(dt, fieldVisibility(owner));
    if (mDrain)
        mDrain->update(dt);
}

void UnlimitedZumaQueue::updateFlask(float dt)
{
    VX::SoundManager* sounds = VX::SoundManager::getSingletonPtr();
    if (mPushing)
    {
        mFlaskTime -= dt;
        // A sound that is not playing is started only while at least one chip's worth of time is
        // left, so no new one begins in the last stretch.
        if (sounds && !sounds->isSoundPlaying(mTimerSoundHandle) && mTimerInc <= mFlaskTime && dt > kPausedFrame)
            mTimerSoundHandle = mTimerSound.play();
        const float ratio = mPushLength != 0.0f ? mFlaskTime / mPushLength : 0.0f;
        if (dt <= kPausedFrame)
            stopTimerSound();
        // In the last fifth the share that is left serves as the volume itself: of a 10 s push, 2
        // s left give 0.2 and 1 s gives 0.1.
        if (ratio <= kFadeShare && sounds && mTimerSoundHandle != 0)
            sounds->setSoundVolume(mTimerSoundHandle, ratio < 0.0f ? 0.0f : ratio);
        if (ratio <= 0.0f)
            stopTimerSound();
        if (mFlaskTime <= 0.0f)
        {
            setDrainEmission(0.0f);
            // The last step can overshoot zero; a negative rest would eat into the time the next
            // chips earn.
            mFlaskTime = 0.0f;
            mPushing = false;
            mSpent = true;
        }
    }
    if (!mFlask)
        return;
    mFlask->mTargetValue = mTimerMax != 0.0f ? mFlaskTime / mTimerMax : 0.0f;
    if (AE::ISceneNode* scene = mFlask->getScene())
    {
        tintNode(scene, VX::Color::fromBytes(scene->getColor().r(), scene->getColor().g(), scene->getColor().b(), 255),
                 fieldVisibility(owner));
        if (mFlask->mOwnScene)
            scene->update(dt);
    }
    mFlask->update(dt);
}

void UnlimitedZumaQueue::drawBottomLayers()
{
    ZumaQueue::drawBottomLayers();
    mTails.draw();
    drawEffect(mDrain);
}

void UnlimitedZumaQueue::drawTopLayers()
{
    if (mFlask && mFlask->getScene() && mFlask->mOwnScene)
        AE::drawScene(mFlask->getScene());
}

void UnlimitedZumaQueue::resume()
{
    if (mActive)
        restartStartScene();
}

int UnlimitedZumaQueue::save(SaveGameOutputSerializer& out)
{
    saveQueue(out);
    saveAchievementCount(out, "achievCount", kAchievement);
    out.saveFloat("mFlaskTime", mFlaskTime);
    out.saveBool("mPushing", mPushing);
    out.saveFloat("mPushLength", mPushLength);
    out.saveBool("mSpent", mSpent);
    return saveStanding(out);
}

int UnlimitedZumaQueue::load(SaveGameInputSerializer& in)
{
    const int result = loadQueue(in);
    loadAchievementCount(in, "achievCount", kAchievement);
    // The time the player earned stays in the flask (a save from before it was kept: empty).
    in.loadFloat("mFlaskTime", mFlaskTime);
    // std::clamp would let a NaN through and needs an upper bound that is not below the lower one,
    // hence both guards. With "timerMax" 20 a saved 35 becomes 20.
    mFlaskTime = std::isfinite(mFlaskTime) ? std::clamp(mFlaskTime, 0.0f, std::max(mTimerMax, 0.0f)) : 0.0f;
    if (mFlask)
        mFlask->mValue = mFlask->mTargetValue = mTimerMax != 0.0f ? mFlaskTime / mTimerMax : 0.0f;
    // A push under way goes on draining (a save without it: none under way).
    if (in.findElement("mPushing"))
    {
        in.loadBool("mPushing", mPushing);
        in.loadFloat("mPushLength", mPushLength);
        in.loadBool("mSpent", mSpent);
        // A push drains from its length down: never less than what is left to drain.
        if (!std::isfinite(mPushLength) || mPushLength < 0.0f)
            mPushLength = 0.0f;
        // The upper bound is raised to the flask's time so that it cannot lie under the lower one.
        // With "timerMax" 20, a saved length of 4 and 6 s left in the flask, the length becomes 6,
        // which keeps the share left at 1 or less.
        if (mPushing)
            mPushLength = std::clamp(mPushLength, mFlaskTime, std::max(mTimerMax, mFlaskTime));
        if (mPushing && mDrain)
        {
            // loadParameters left the emission at zero, so a push that resumes from a save has to
            // switch the effect on itself.
            mDrain->setEmitCoef(1.0f);
            mDrain->restart();
        }
    }
    loadStanding(in);
    return result;
}
