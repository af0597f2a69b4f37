/*
 * Turns successful swaps into combo levels and destroyed chips into fire, each driven by timers
 * that update steps. raiseComboLevel adds time to the combo timer and update lets it run down; at
 * level 9 the rush timer runs in its place. onChipDestroyed sends out pooled comets, whose arrival
 * raises the target of mProgress, and updateFireStages turns that progress into a fire stage.
 * launchFire spends the stage: updateLaunch starts the fire rush after a delay and resets the
 * state once the rush is finished. capture and restore carry the same state through a save, and
 * mLoaded guards the work on the fire.
 */
#include "game/game_field/effects/combo_system.h"

#include "animationeditor/marker.h"
#include "animationeditor/particle_scene_node.h"
#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "core/log_system.h"
#include "core/random.h"
#include "core/xml_data_reader.h"
#include "game/game_field/chip.h"
#include "game/game_field/config_key.h"
#include "game/game_field/controller_save_data.h"
#include "game/game_field/effects/fire_bonus_ribbon.h"
#include "game/game_field/effects/fire_rush.h"
#include "game/game_field/effects/fire_trail.h"
#include "game/game_field/field_profile_link.h"
#include "game/game_field/game_field.h"
#include "game/game_field/scenes/progressive_scene.h"
#include "game/game_field/swap_field_controller.h"
#include "particles/particle_fx.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

namespace {

// The most fire a save may hold: far more than any level gathers, small enough for the bar's sums.
constexpr float kMaxSavedFire = 100.0f;

// A saved amount or time: 0 when it is no number, else kept to [0, most].
float savedWithin(float value, float most)
{
    // The finite test has to come first, because std::clamp hands a NaN straight back. With most =
    // 100, a saved 140 becomes 100, -3 becomes 0, and NaN or infinity becomes 0.
    return std::isfinite(value) ? std::clamp(value, 0.0f, most) : 0.0f;
}

const char* const kIndicatorScene = "combo_mode_indicator_xml";
const char* const kRushScene = "field_flash_10_sec_xml";
// The index is the fire stage at which updateFireStages compares the node, so the order matters.
const char* const kFireNodePaths[4] = {
    "/root_group/fire/s_nol_fire_anim_psd", "/root_group/fire/s_small_fire_anim_psd",
    "/root_group/fire/s_middle_fire_anim_psd", "/root_group/fire/s_big_fire_anim_psd"};

using fire_effects::playSound;

std::string numbered(const char* format, int i)
{
    // The format must hold exactly one %i. snprintf cuts a result longer than 63 characters
    // instead of writing past the buffer.
    char text[64];
    std::snprintf(text, sizeof text, format, i);
    return text;
}

} // namespace

ComboSystem::ComboSystem(SwapFieldController* owner) : mOwner(owner), mField(owner ? owner->mField : nullptr)
{
    // These two arrays have no initialiser in the class, so they need values before readConfig,
    // which may return early or find a key missing.
    for (int i = 0; i < kLevels; ++i)
    {
        mStageDelays[i] = 0.5f;
        mStageCoefs[i] = 1.0f;
    }
    // The order counts: the config can rename the scene that load opens, and reset plays markers
    // that load has looked up.
    readConfig();
    load();
    reset(true);
}

// Defined here because the header only forward-declares the types held by unique_ptr, and deleting
// them needs the full types.
ComboSystem::~ComboSystem() = default;

void ComboSystem::readConfig()
{
    VX::XmlDataReader reader;
    if (!reader.load("default", "combo_system_xml"))
        return;
    using Reader = VX::XmlDataReader;
    readConfigKey(reader, "TargetChipsCount", mTargetChipsCount, &Reader::getUnsigned);
    readConfigKey(reader, "RushModeDelay", mRushModeDelay, &Reader::getFloat);
    readConfigKey(reader, "ComboAnimationsScene", mComboAnimationsScene, &Reader::getString);
    readConfigKey(reader, "BeforeComboChipsCount", mBeforeComboChipsCount, &Reader::getUnsigned);
    readConfigKey(reader, "BeforeComboChipsDelay", mBeforeComboChipsDelay, &Reader::getFloat);
    // The keys count from 1 and the arrays from 0: "ComboStageDelay1" fills mStageDelays[0], the
    // delay of level 1.
    for (int i = 0; i < kLevels; ++i)
    {
        readConfigKey(reader, "ComboStageDelay" + std::to_string(i + 1), mStageDelays[i], &Reader::getFloat);
        readConfigKey(reader, "ComboStageCoef" + std::to_string(i + 1), mStageCoefs[i], &Reader::getFloat);
    }
    for (int i = 0; i < 3; ++i)
        readConfigKey(reader, "FireRushStage" + std::to_string(i + 1) + "BombsCount", mFireRushStageBombsCount[i],
                &Reader::getUnsigned);
}

// Each early return leaves mLoaded false but keeps what was found so far, so other methods still
// test single pointers. The rush and combo scenes are opened after the indicator checks, so a
// failure there also leaves the game without the rush flash and the pop-ups.
void ComboSystem::load()
{
    mIndicator.reset(AE::loadScene(kIndicatorScene));
    if (!mIndicator)
    {
        VX::logMessage("ERROR: Cant load scene '%s' for combo indicator", kIndicatorScene);
        return;
    }
    for (int i = 0; i < 4; ++i)
        mFireNodes[i] = mIndicator->findByPath(kFireNodePaths[i]);
    mSelection = mIndicator->findByPath("/root_group/selection");
    AE::ISceneNode* flashing = mIndicator->findByPath("/root_group/combo_indicator_flashing_fx");
    // The type is checked before the static_cast, since the path alone does not prove that the
    // node is a particle node.
    if (flashing && flashing->getType() == AE::ISceneNode::kParticle)
    {
        mFlashing = static_cast<AE::ParticleSceneNode*>(flashing);
        mFlashing->play(true);
        // Passes the node's own coefficient on to its emitters at once, without waiting for the
        // first draw.
        setFlashing(mFlashing->getEmitCoef());
    }

    const char* progressPath = "/regular_progress";
    AE::ISceneNode* progressNode = mIndicator->findByPath(progressPath);
    if (!progressNode)
    {
        VX::logMessage("ERROR: Can't find node '%s' as progress node for combo indicator", progressPath);
        return;
    }
    mProgress = std::make_unique<ProgressiveScene>();
    mProgress->setParametres(progressNode, "progress", false, 0, 0, 0.0f);

    const char* firePath = "/root_group/fire";
    AE::ISceneNode* fire = mIndicator->findByPath(firePath);
    if (!fire)
    {
        VX::logMessage("ERROR: Can't find fire node '%s'", firePath);
        return;
    }
    // Marker names run one ahead of the fire stage: stage 0 uses "stage_1", and a launch from
    // stage 2 plays "jump3".
    for (int i = 0; i < 4; ++i)
    {
        mStageMarkers[i] = fire->getMarker(numbered("stage_%i", i + 1));
        mJumpMarkers[i] = fire->getMarker(numbered("jump%i", i + 1));
    }
    mIdleMarker = fire->getMarker("idle");

    mRushScene.reset(AE::loadScene(kRushScene));
    if (!mRushScene)
        VX::logMessage("ERROR:Can't load rush mode scene '%s'", kRushScene);
    mComboScenes.reset(AE::loadScene(mComboAnimationsScene.c_str()));
    // Without the scene every node stays null and each of the nine gets its own warning.
    // raiseComboLevel skips null nodes.
    for (int i = 0; i < kLevels; ++i)
    {
        const std::string path = numbered("/combo_%i", i + 1);
        mComboNodes[i] = mComboScenes ? mComboScenes->findByPath(path.c_str()) : nullptr;
        if (!mComboNodes[i])
            VX::logMessage("WARNING: Can't load combo stage anim node '%s'", path.c_str());
    }

    mFireRush = std::make_unique<FireRush>(mField);
    // mComets owns the comets for good, while the free and active lists only pass raw pointers
    // between them. The pointers stay valid when the vectors grow, because each comet is allocated
    // separately.
    for (int i = 0; i < kComets; ++i)
    {
        mComets.push_back(std::make_unique<FireBonusRibbon>(this));
        mFreeComets.push_back(mComets.back().get());
    }
    // Set last, so that the code behind this flag can use mIndicator, mProgress and mFireRush
    // without testing them.
    mLoaded = true;
}

// Without a field everything is drawn fully opaque.
float ComboSystem::ownerAlpha() const { return mField ? mField->ownerFieldAppearance() : 1.0f; }

AE::Marker* ComboSystem::indicatorMarker(const std::string& name) const
{
    if (!mIndicator)
        return nullptr;
    // The root is asked first and then its direct children in order, so the first match wins when
    // a name occurs twice.
    if (AE::Marker* marker = mIndicator->findMarker(name))
        return marker;
    for (AE::ISceneNode* top : mIndicator->getChildren())
        if (AE::Marker* marker = top->findMarker(name))
            return marker;
    return nullptr;
}

void ComboSystem::playIndicatorMarker(const std::string& name) const
{
    if (AE::Marker* marker = indicatorMarker(name))
        marker->play(true);
}

void ComboSystem::setFlashing(float coefficient)
{
    if (!mFlashing)
        return;
    mFlashing->setEmitCoef(coefficient);
    // The node hands its coefficient to the emitters only when drawn; they emit on updates.
    if (VX::ParticleFX* effect = mFlashing->getEffect())
        effect->setEmitCoef(coefficient);
}

// ---- per frame ----

void ComboSystem::update(float dt)
{
    const float alpha = ownerAlpha();
    if (mComboScenes)
    {
        mComboScenes->setColor(VX::Color(1.0f, 1.0f, 1.0f, alpha));
        mComboScenes->update(dt);
    }
    if (mLoaded)
    {
        // The glow's jitter draws a random number: only while the indicator shows, so that a field
        // without the fire plays the same board from the same seed.
        if (FieldProfileLink::fireRushAvailable())
            updateGlow(dt);
        // Comets run before mProgress, so fire delivered in this frame already counts in the
        // progress update and the stage check below.
        updateComets(dt);
        if (mFireStage >= 1)
        {
            mStageReadyTime += dt;
            // A fire left unused for a while calls for attention.
            if (mStageReadyTime > 15.0f)
                setFlashing(1.0f);
        }
    }

    // A field that appears (again, after a load) does not play yet: the time earned waits.
    const bool appearing = mField && (mField->mAppearancePhase == 1 || mField->mAppearancePhase == 2);
    // The combo timer and the rush timer never run in the same frame. The combo timer has to fall
    // below 0 to end the combo, and since it is then set to 0, each later frame with a positive dt
    // comes through here again and repeats the clearing.
    if (!appearing && !isRushMode())
    {
        mComboTimer -= dt;
        if (mComboTimer < 0.0f)
        {
            mComboTimer = 0.0f;
            mComboLevel = 0;
            mBeforeComboCounter = 0;
            mComboCoefficient = 1.0f;
            mComboActive = false;
            FieldProfileLink::resetComboChips();
        }
    }
    else if (!appearing)
    {
        // The timer left by the last combo step stays untouched during the rush; endRushMode
        // clears it.
        mRushTimer -= dt;
        if (mRushTimer <= 0.0f)
            endRushMode();
    }

    if (!mLoaded)
        return;
    if (AE::ISceneNode* owned = mProgress->getScene(); owned && mProgress->mOwnScene)
        owned->update(dt);
    mProgress->update(dt);
    updateFireStages();
    if (mRushScene)
    {
        // Read again in each frame, so the flash follows the field when it moves.
        const VX::Vector2<float> corner = mField ? mField->cellTopLeft(0.0f, 1.0f) : VX::Vector2<float>();
        mRushScene->setPosition(corner);
        mRushScene->setColor(VX::Color(1.0f, 1.0f, 1.0f, alpha));
        mRushScene->update(dt);
    }
    if (FieldProfileLink::fireRushAvailable())
        mIndicator->update(dt);
    // Stepped before updateLaunch, which can then see in the same frame that the rush has
    // finished.
    mFireRush->update(dt);
    updateLaunch(dt);
}

// Makes the glow flicker: a new random goal within 1.1 of the target is drawn in each frame and
// the alpha moves part of the way there. With dt = 0.02 it covers 4.5 * 0.02 = 9% of the distance.
// The cap at the full distance matters from about 0.22 s per frame, where the step would
// overshoot. Only the colour is clamped; mSelectionAlpha itself may leave 0 to 1.
void ComboSystem::updateGlow(float dt)
{
    mSelectionAlphaGoal = VX::randomFloat(mSelectionAlphaTarget - 1.1f, mSelectionAlphaTarget + 1.1f);
    const float d = mSelectionAlphaGoal - mSelectionAlpha;
    const float step = std::min(std::fabs(d) * 4.5f * dt, std::fabs(d));
    mSelectionAlpha += d < 0.0f ? -step : step;
    if (mSelection)
        mSelection->setColor(VX::Color(1.0f, 1.0f, 1.0f, std::clamp(mSelectionAlpha, 0.0f, 1.0f)));
}

void ComboSystem::updateComets(float dt)
{
    const float alpha = ownerAlpha();
    // The index advances only when the comet stays, because erase moves the next one into the same
    // slot.
    for (std::size_t i = 0; i < mActiveComets.size();)
    {
        FireBonusRibbon* comet = mActiveComets[i];
        comet->update(dt, alpha);
        if (comet->isDone())
        {
            mActiveComets.erase(mActiveComets.begin() + std::ptrdiff_t(i));
            mFreeComets.push_back(comet);
        }
        else
            ++i;
    }
}

// The thresholds are 0.33, 0.66 and 0.99. mStageReached lets each stage fire once until the next
// reset. If the progress jumps from 0.2 to 0.7 in one frame, the loop raises stage 1 and then
// stage 2, plays both sounds and ends with only the marker of stage 2 running.
void ComboSystem::updateFireStages()
{
    // Reached only once both the shown value and the target are past the threshold.
    const float p = std::min(mProgress->mValue, mProgress->mTargetValue);
    for (int i = 0; i < 3; ++i)
    {
        if (mFireNodes[i])
        {
            const bool shown = mFireStage == i;
            mFireNodes[i]->setEnabled(shown);
        }
        if (p > float(i + 1) * 0.33f && !mStageReached[i + 1])
        {
            for (AE::Marker* marker : mStageMarkers)
                if (marker)
                    marker->stop(true);
            if (mStageMarkers[i + 1])
                mStageMarkers[i + 1]->play(true);
            mStageReached[i + 1] = true;
            playIndicatorMarker(numbered("combo_level%i", i + 1));
            playSound(numbered("fire_stage_%i_sound", i + 1));
            mFireStage = i + 1;
            mStageReadyTime = 0.0f;
        }
    }
}

void ComboSystem::updateLaunch(float dt)
{
    // reset(false) comes before "fire_back" because it plays "idle" itself, and "fire_back" has to
    // be the last marker started. This reset also clears the combo level and any running rush
    // mode.
    if (mRushRunning && mFireRush->isFinished())
    {
        mLaunched = false;
        mRushRunning = false;
        reset(false);
        playIndicatorMarker("fire_back");
    }
    // Counts in every loaded frame, launched or not. The value means something only after
    // launchFire has set it to 0, hence the test of mLaunched.
    mLaunchTime += dt;
    if (mLaunched && !mRushRunning && mLaunchTime > kLaunchDelay)
    {
        // Fire stages 1 to 3 become the rush's indices 0 to 2. launchFire and restore both refuse
        // a launch at stage 0, so the index cannot be negative.
        mFireRush->start(mFireStage - 1);
        mSelectionAlphaTarget = 0.1f;
        setFlashing(0.0f);
        mRushRunning = true;
    }
}

// ---- combo steps ----

void ComboSystem::raiseComboLevel(Chip* a, Chip* b)
{
    // During the rush a swap changes neither the level nor the timer.
    if (isRushMode())
        return;
    // The first steps only buy time. With the defaults of 2 steps and 1.0 s, the first two swaps
    // add 1 s each and the third reaches level 1, adding mStageDelays[0]. Time is added to what is
    // left, so quick swaps build up a reserve.
    if (mBeforeComboCounter < mBeforeComboChipsCount)
    {
        ++mBeforeComboCounter;
        mComboTimer += mBeforeComboChipsDelay;
    }
    else
    {
        // Below 9 outside the rush mode, which ends with the level back at 0.
        const int level = mComboLevel + 1;
        // The level counts from 1 and the arrays from 0, so level 1 reads index 0 and level 9
        // reads index 8.
        mComboTimer += mStageDelays[level - 1];
        mComboCoefficient = mStageCoefs[level - 1];
        playSound(numbered("combo%i_sound", level));
        mComboLevel = level;
        if (level == kLevels)
            startRushMode();
        else
        {
            VX::logMessage("NEW COMBO LEVEL %i", level);
            // The pop-up of the next level's number: the first level shows none.
            if (AE::ISceneNode* popup = mComboNodes[level]; popup && a && b && mField)
            {
                // The pop-up appears halfway between the two swapped chips. It is rewound first,
                // so a pop-up that is still playing starts over.
                const VX::Vector2<float> pa = mField->toScreen(a->mPosition), pb = mField->toScreen(b->mPosition);
                popup->setPosition((pa + pb) * 0.5f);
                popup->setTime(0.0f, true);
                popup->play(true);
            }
        }
    }
    mComboActive = true;
}

void ComboSystem::startRushMode()
{
    mRushTimer = mRushModeDelay;
    mComboActive = false;
    FieldProfileLink::rushModeStarted();
    // A new rush shows the flash from its first moment; restore passes the time already spent
    // instead.
    playRushScene(0.0f);
    VX::logMessage("START RUSH MODE");
}

void ComboSystem::playRushScene(float elapsed)
{
    if (!mRushScene)
        return;
    // The children are started one by one, besides the root. The extra update moves the freshly
    // started scene forward to the wanted moment.
    mRushScene->setTime(0.0f, true);
    mRushScene->play(false);
    for (AE::ISceneNode* child : mRushScene->getChildren())
        child->play(true);
    if (elapsed > 0.0f)
        mRushScene->update(elapsed);
}

// mComboActive is left alone here. With the timer at 0, the next running update clears it and
// resets the counted combo chips.
void ComboSystem::endRushMode()
{
    VX::logMessage("END RUSH MODE");
    mBeforeComboCounter = 0;
    mRushTimer = 0.0f;
    mComboLevel = 0;
    mComboTimer = 0.0f;
    mComboCoefficient = 1.0f;
}

// ---- fire ----

void ComboSystem::onChipDestroyed(Chip* chip)
{
    // Counted ahead of the checks below, so the combo chip count also works when the indicator
    // failed to load.
    if (mComboActive)
        FieldProfileLink::countComboChip();
    if (!mLoaded || !chip || !FieldProfileLink::fireRushAvailable())
        return;
    const bool type1 = chip->hasBehaviorType(1), type2 = chip->hasBehaviorType(2), type3 = chip->hasBehaviorType(3);
    // Chips with none of these three behaviors feed the fire only during the rush.
    if (!type1 && !type2 && !type3 && !isRushMode())
        return;
    // The highest matching type decides and weights are not summed. With mTargetChipsCount = 10 a
    // type 3 chip brings 0.3, type 1 brings 0.1 and any other chip 0.025, so four type 1 chips
    // pass the first threshold of 0.33. The lower bound of 1 prevents a division by zero when the
    // config says 0.
    const float weight = type3 ? 3.0f : type2 ? 2.0f : type1 ? 1.0f : 0.25f;
    const VX::Vector2<float> at = mField ? mField->toScreen(chip->mPosition) : chip->mPosition;
    launchComet(at, weight / float(std::max<std::uint32_t>(mTargetChipsCount, 1)));
}

void ComboSystem::launchComet(VX::Vector2<float> point, float amount)
{
    if (!mLoaded || mFreeComets.empty())
        return;
    // Taken from the front while updateComets returns comets at the back, so the one that has been
    // free longest flies next.
    FireBonusRibbon* comet = mFreeComets.front();
    mFreeComets.erase(mFreeComets.begin());
    comet->start(point, amount);
    mActiveComets.push_back(comet);
}

bool ComboSystem::hitsIndicator(VX::Vector2<float> point) const
{
    return mLoaded && mIndicator->hitTest(float(int(point.x)), float(int(point.y)));
}

void ComboSystem::updateIndicatorHover(VX::Vector2<float> point)
{
    if (!mLoaded)
        return;
    const bool over = mSelection && mSelection->hitTest(float(int(point.x)), float(int(point.y)));
    if (over && mFireStage >= 1 && !mLaunched && !mRushRunning)
    {
        mSelectionAlphaTarget = 0.9f;
        setFlashing(1.0f);
    }
    else
    {
        // Each call that does not light the glow also restarts the 15 s wait after which update
        // draws attention to an unused fire.
        mSelectionAlphaTarget = 0.1f;
        setFlashing(0.0f);
        mStageReadyTime = 0.0f;
    }
}

void ComboSystem::launchFire()
{
    // A second click is ignored until the running launch has been reset.
    if (!mLoaded || mLaunched || mFireStage < 1)
        return;
    if (mField)
        mField->mFireHelperUsed = true;
    FieldProfileLink::fireHelperSummoned();
    // mFireStage must keep its value from here on: showLaunch picks its markers by it now, and
    // updateLaunch picks the rush by it after the delay.
    mLaunched = true;
    mRushRunning = false;
    showLaunch();
    mLaunchTime = 0.0f;
    // Only the target drops, so the shown fire can drain. The stage does not fall with it, because
    // updateFireStages only ever raises it.
    mProgress->mTargetValue = 0.0f;
    playSound("fire_launched_sound");
}

// Needs mFireStage within 0 to 3, as it indexes both marker arrays. restore calls it as well, so
// anything that must happen only once per launch belongs in launchFire.
void ComboSystem::showLaunch()
{
    for (AE::Marker* marker : mStageMarkers)
        if (marker)
            marker->stop(true);
    if (AE::Marker* stage = mStageMarkers[mFireStage])
        stage->finish();
    if (AE::Marker* jump = mJumpMarkers[mFireStage])
        jump->play(true);
}

// A full reset empties the bar at once and cancels the fire rush. A partial one sets only the
// target to 0: the shown value can drain, and since updateFireStages takes the smaller of the two,
// the old value cannot trigger a stage again on the way down. The combo and rush state is cleared
// in both cases, also when nothing was loaded.
void ComboSystem::reset(bool full)
{
    if (mLoaded)
    {
        if (full)
        {
            mProgress->mValue = 0.0f;
            mProgress->mTargetValue = 0.0f;
            mFireRush->reset();
        }
        else
            mProgress->mTargetValue = 0.0f;
        std::fill(std::begin(mStageReached), std::end(mStageReached), false);
        // Stage 0 counts as reached from the start, the same pattern that restore builds for a
        // saved stage 0.
        mStageReached[0] = true;
        if (mStageMarkers[0])
            mStageMarkers[0]->play(true);
        if (mIdleMarker)
            mIdleMarker->play(true);
    }
    mFireStage = 0;
    mRushTimer = 0.0f;
    mComboTimer = 0.0f;
    mComboLevel = 0;
    mBeforeComboCounter = 0;
    mComboCoefficient = 1.0f;
    mLaunched = false;
    mRushRunning = false;
    if (mRushScene)
    {
        mRushScene->setTime(0.0f, true);
        mRushScene->update(0.0f);
        mRushScene->stop(false);
        // Children are stopped separately, just as playRushScene starts them separately.
        for (AE::ISceneNode* child : mRushScene->getChildren())
            child->stop(true);
    }
    playIndicatorMarker("idle");
}

// ---- saving ----

float ComboSystem::maxComboTime() const
{
    // With the built-in defaults this is 2 * 1.0 + 9 * 0.5 = 6.5 s. The result is kept at 0 or
    // above because negative delays in the config would otherwise give savedWithin an upper bound
    // below its lower one, which std::clamp does not allow.
    float most = mBeforeComboChipsDelay * float(mBeforeComboChipsCount);
    for (const float delay : mStageDelays)
        most += delay;
    return std::max(most, 0.0f);
}

void ComboSystem::capture(ControllerSaveData& data) const
{
    data.mComboLevel = mComboLevel;
    data.mBeforeComboCounter = mBeforeComboCounter;
    data.mComboTimer = mComboTimer;
    data.mComboActive = mComboActive;
    data.mRushTimer = mRushTimer;
    data.mFireStage = mFireStage;
    data.mStageReadyTime = mStageReadyTime;
    data.mLaunched = mLaunched;
    data.mLaunchTime = mLaunchTime;
    data.mRushRunning = mRushRunning;
    // Without a loaded indicator there is no mProgress or mFireRush to read, so the fire fields of
    // the save stay as they were.
    if (!mLoaded)
        return;
    // A comet on its way carries fire the player has gathered: the save holds it arrived.
    float carried = 0.0f;
    // Delivered comets are skipped although they may still be active: their fire is already in the
    // target and would count twice. A target of 0.2 with one comet of 0.1 in flight is saved as
    // 0.3.
    for (const FireBonusRibbon* comet : mActiveComets)
        if (!comet->mDelivered)
            carried += comet->mFireAmount;
    data.mFireValue = mProgress->mValue;
    data.mFireTarget = mProgress->mTargetValue + carried;
    mFireRush->capture(data.mFireRushAt, data.mFireRushAhead, data.mFireRushBlasts);
}

void ComboSystem::restore(const ControllerSaveData& data)
{
    // Uses the same threshold as isRushMode, so both agree on whether a rush is on. A timer that
    // is not finite counts as no rush.
    const bool rush = std::isfinite(data.mRushTimer) && data.mRushTimer > 1.1920929e-7f;
    mRushTimer = rush ? std::min(data.mRushTimer, mRushModeDelay) : 0.0f;
    // Level 9 is the rush, which ends with the level back at 0.
    mComboLevel = rush ? kLevels : std::clamp(data.mComboLevel, 0, kLevels - 1);
    // The coefficient is not saved but derived from the level, so it follows the current config.
    mComboCoefficient = mComboLevel > 0 ? mStageCoefs[mComboLevel - 1] : 1.0f;
    mBeforeComboCounter = std::min(data.mBeforeComboCounter, mBeforeComboChipsCount);
    // The rush keeps the timer of the level that started it; it waits until the rush ends.
    mComboTimer = savedWithin(data.mComboTimer, maxComboTime());
    mComboActive = data.mComboActive;
    // With a rush of 5 s and 2 s left, the flash resumes 3 s into its run. This stands before the
    // mLoaded check, because the rush mode does not depend on the fire.
    if (rush)
        playRushScene(mRushModeDelay - mRushTimer);
    if (!mLoaded)
        return;

    mProgress->mValue = savedWithin(data.mFireValue, kMaxSavedFire);
    mProgress->mTargetValue = savedWithin(data.mFireTarget, kMaxSavedFire);
    mFireStage = std::clamp(data.mFireStage, 0, 3);
    // Marks the saved stage and those below it as reached, so updateFireStages does not replay
    // their sounds. A saved stage 2 gives true, true, true, false, and stage 3 can still be
    // reached.
    for (int i = 0; i < 4; ++i)
        mStageReached[i] = i <= mFireStage;
    mStageReadyTime = savedWithin(data.mStageReadyTime, 1.0e6f);
    // Only a fire stage can be launched.
    mLaunched = data.mLaunched && mFireStage >= 1;
    mLaunchTime = savedWithin(data.mLaunchTime, 1.0e6f);
    // A rush cannot run without a launch. If the save was launched but not yet running,
    // updateLaunch starts the rush once the restored mLaunchTime passes the delay.
    mRushRunning = mLaunched && data.mRushRunning;
    if (mLaunched)
        showLaunch();
    else if (mFireStage >= 1)
    {
        // reset has started the marker of stage 0, so all are stopped before the one of the saved
        // stage plays.
        for (AE::Marker* marker : mStageMarkers)
            if (marker)
                marker->stop(true);
        if (mStageMarkers[mFireStage])
            mStageMarkers[mFireStage]->play(true);
    }
    // Blasts the fire set off still go off, also once it has turned back.
    if (mRushRunning || !data.mFireRushBlasts.empty())
        mFireRush->resume(data.mFireRushAt, mRushRunning ? data.mFireRushAhead : FireRush::Path(), data.mFireRushBlasts);
}

// ---- drawing ----

void ComboSystem::draw()
{
    if (mIndicator && FieldProfileLink::fireRushAvailable())
    {
        // The indicator gets the field's alpha here, while the rush and combo scenes were coloured
        // in update.
        mIndicator->setColor(VX::Color(1.0f, 1.0f, 1.0f, ownerAlpha()));
        AE::drawScene(mIndicator.get());
    }
    drawRushScene(-FLT_MAX, 0.0f);
    if (mComboScenes)
        AE::drawScene(mComboScenes.get());
    // Null when load gave up early. In that case there are no comets to draw either.
    if (mFireRush)
        mFireRush->draw();
    for (FireBonusRibbon* comet : mActiveComets)
        comet->draw();
}

void ComboSystem::drawRushScene(float zMin, float zMax)
{
    if (mRushScene)
        AE::drawSceneRange(mRushScene.get(), zMin, zMax);
}
