/*
 * Runs a totem that loses hit points when a wave, set off by a line of destroyed chips, reaches
 * it. onChipsDestroyed() checks the line against the zone and calls fireWave(), which has
 * launchWave() prepare the flight; update() times that flight and applies damage, markers, sound
 * and boom on landing. What decides the game is kept apart from what is shown: mWaveFlying,
 * mWaveTime and mHitPending decide the hit, while the animation and the particle effect only draw
 * the flight. loadParameters() must come first, since update() uses the wave animation without a
 * check and load() limits the hit points by the level's maximum.
 */
#include "game/game_elements/field_objects/row_game_element.h"
#include "game/game_elements/core/element_parameters.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/scene_node_animation.h"
#include "core/vector2.h"
#include "game/game_elements/core/element_host.h"
#include "game/game_elements/core/field_visibility.h"
#include "game/game_elements/core/goal_scene.h"
#include "game/game_elements/core/goal_trigger.h"
#include "game/game_elements/core/scene_play_state.h"
#include "game/game_elements/field_objects/zone_cells.h"
#include "game/game_field/chip.h"
#include "game/game_field/game_field.h"
#include "game/game_field/game_field_properties.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"
#include "particles/particle_emitter.h"
#include "particles/particle_fx.h"
#include "particles/particle_system.h"
#include "render/animation.h"

#include <algorithm>
#include <cmath>
#include <pugixml.hpp>

namespace {

// Flight time for each whole cell of distance: 6 cells take 0.3 seconds.
constexpr float kSecondsPerCell = 0.05f;
constexpr std::int32_t kTotemSoundPriority = 29;

} // namespace

RowGameElement::RowGameElement(GameElementsManager* manager, ElementHost* owner) : IGameElement(manager, owner) {}

// The triggers go first, as the callback of one of them holds this object. The effect goes back to
// the particle system, provided that system still exists; scenes are deleted only where they are
// owned.
RowGameElement::~RowGameElement()
{
    goal_trigger::release(manager, mTrigger);
    goal_trigger::release(manager, mCheckZone);
    if (auto* particles = VX::ParticleSystem::getSingletonPtr(); particles && mWaveEffect)
        particles->releaseFX(mWaveEffect);
    if (mTotemSceneOwned)
        delete mTotemScene;
    if (mAdditionalSceneOwned)
        delete mAdditionalScene;
    if (mBoomSceneOwned)
        delete mBoomScene;
}

// Sets up both triggers, the three scenes and the wave, and leaves everything at rest. The
// triggers are switched on in activate().
void RowGameElement::loadParameters(const pugi::xml_node& node)
{
    mTrigger = goal_trigger::watchDestroyedChips(manager, [this](std::vector<Chip*>* chips) { onChipsDestroyed(chips); });
    // This class reads only the cells of this trigger's zone; the reports of destroyed chips come
    // through mTrigger.
    mCheckZone = zone_cells::zoneTrigger(manager, node, nullptr);
    goal_trigger::enlist(manager, mCheckZone);

    const std::string sceneName = getStringParameter(node, "sceneName");
    const std::string markerName = getStringParameter(node, "markerName");
    mBoomSceneName = getStringParameter(node, "boomScene");
    mRespawnDelay = ElementParameters::number(node, "respawnDelay", ElementParameters::kSeconds);
    // An empty name gives no scene. The ownership flag filled in here decides later whether this
    // element updates, draws, saves and deletes the scene.
    mTotemScene = sceneName.empty() ? nullptr : resolveSceneNode(sceneName, mTotemSceneOwned);
    if (mTotemScene)
    {
        mTotemMarker = zone_cells::markerHolder(mTotemScene, mTotemSceneOwned)->getMarker(markerName);
        // Kept because getProgress() is scaled by it to find how far into the marker the damage
        // should show.
        if (mTotemMarker)
            mTotemMarkerDuration = mTotemMarker->getDuration();
    }
    mMaxHP = ElementParameters::count(node, "HP", ElementParameters::kTally);
    // True sends the wave left along a row and compares rows; false sends it down a column and
    // compares columns. Every line test in this class follows this flag.
    mHorizontal = ElementParameters::flag(node, "direction");
    const std::string additional = getStringParameter(node, "additionalScene");
    mAdditionalScene = additional.empty() ? nullptr : resolveSceneNode(additional, mAdditionalSceneOwned);
    mAdditionalMarker = getStringParameter(node, "additionalMarker");
    if (mAdditionalScene)
        mAdditionalScene->stop(true);
    mHitEffect = getStringParameter(node, "hitEffect");
    mAdditionalHitEffect = getStringParameter(node, "additionalHitEffect");

    mWaveAnimation = std::make_unique<VX::Animation>();
    // Null when there is no particle system, so each later use tests for it. The effect is chosen
    // to suit the direction of flight.
    if (auto* particles = VX::ParticleSystem::getSingletonPtr())
        mWaveEffect = particles->createFX(mHorizontal ? "udarn_volna_1_fx" : "udarn_volna_vniz_fx", false);
    // The animation writes straight into these two members, and playWave() passes them on to the
    // effect. They must stay at the same address for as long as the animation lives.
    mWaveAnimation->bindParameter("pos", &mWavePosition);
    mWaveAnimation->bindParameter("emitCoef", &mWaveEmitCoef, false);
    // Two key frames, start and end. launchWave() replaces them with ones that fit the actual
    // flight.
    mWaveAnimation->addFrame(0.5f);
    mWaveAnimation->addFrame(0.0f);
    mWaveAnimation->mPlaying = false;
    if (mWaveEffect)
        mWaveEffect->mActive = false;
    mBoomScene = mBoomSceneName.empty() ? nullptr : resolveSceneNode(mBoomSceneName, mBoomSceneOwned);
    if (mBoomScene)
        mBoomScene->stop(true);
    mHitPending = false;

    mActionSound = ElementSound("totem_action_sound", VX::kSoundGroupEffects, kTotemSoundPriority);
    const std::string hitSound = getStringParameter(node, "HitSound");
    if (!hitSound.empty())
        mHitSound = ElementSound(hitSound, VX::kSoundGroupEffects, kTotemSoundPriority);
}

// Reports a level that cannot be played properly, and only the first of the two reasons. With no
// hit points getProgress() returns 1 from the start; without zone cells isLineOnCheckZone() cannot
// return true.
void RowGameElement::checkPlayable()
{
    if (mMaxHP <= 0)
        ElementParameters::refuse("HP", "asks for no hit: the totem is down before the first move");
    else if (!mCheckZone || mCheckZone->mZone.mCells.empty())
        ElementParameters::refuse("Zone", "holds no cell of the field: the totem can never be hit");
}

// Sets the hit points to full, so calling it after load() would overwrite the loaded ones.
void RowGameElement::activate()
{
    mHP = mMaxHP;
    mActionsCount = MoveGate(0);
    goal_trigger::switchOn(mTrigger);
    goal_trigger::switchOn(mCheckZone);
}

// Stops new waves only. One already in flight is timed by update(), which does not depend on the
// triggers, and still lands there.
void RowGameElement::deactivate()
{
    goal_trigger::switchOff(mTrigger);
    goal_trigger::switchOff(mCheckZone);
}

// Replaces the move count that load() took from the save.
void RowGameElement::restoreAfterLoad()
{
    // The saved count is the old field's; the move counter starts again with the loaded one.
    mActionsCount.mLastSeen = playerMoveCount(owner);
}

// Only the row, or for a vertical wave the column, is compared, so one zone cell stands for its
// whole line. With a horizontal wave and a zone cell at (0, 4), a chip at (7, 4) is on the line.
bool RowGameElement::isOnCheckZone(const Chip& chip) const
{
    if (!mCheckZone)
        return false;
    const int at = static_cast<int>(mHorizontal ? chip.mPosition.y : chip.mPosition.x);
    return std::any_of(mCheckZone->mZone.mCells.begin(), mCheckZone->mZone.mCells.end(),
                       [&](const VX::Vector2<int>& cell) { return (mHorizontal ? cell.y : cell.x) == at; });
}

bool RowGameElement::isLineOnCheckZone(const std::vector<Chip*>& chips) const
{
    if (!mCheckZone)
        return false;
    return std::any_of(mCheckZone->mZone.mCells.begin(), mCheckZone->mZone.mCells.end(), [&](const VX::Vector2<int>& cell) {
        const int line = mHorizontal ? cell.y : cell.x;
        return std::count_if(chips.begin(), chips.end(), [&](const Chip* chip) {
                   return static_cast<int>(mHorizontal ? chip->mPosition.y : chip->mPosition.x) == line;
               }) >= 3;
    });
}

// Asks whether three chips share a row or column at all, whatever the zone. The positions are
// compared uncut, so chips at 4.0 and 4.3 are on different lines here, unlike in
// isLineOnCheckZone(). Each chip counts itself, hence 3 and not 2.
bool RowGameElement::isLineInDirection(const std::vector<Chip*>& chips) const
{
    return std::any_of(chips.begin(), chips.end(), [&](const Chip* chip) {
        const float at = mHorizontal ? chip->mPosition.y : chip->mPosition.x;
        return std::count_if(chips.begin(), chips.end(), [&](const Chip* other) {
                   return (mHorizontal ? other->mPosition.y : other->mPosition.x) == at;
               }) >= 3;
    });
}

void RowGameElement::onChipsDestroyed(std::vector<Chip*>* chips)
{
    // Further reports for a move that the gate has already let through are dropped, so chips
    // falling into new matches do not fire again.
    if (!mActionsCount.passes(playerMoveCount(owner)))
        return;
    const bool hit = isLineOnCheckZone(*chips);
    const bool line = isLineInDirection(*chips);
    if (line && hit && mWaveAnimation)
        fireWave();
    mHitPending = hit;
}

// Finds where the wave starts, in the field's drawing coordinates and not in cells. An empty
// result means that no wave is fired.
std::optional<VX::Vector2<float>> RowGameElement::getSwapChipPosition() const
{
    const SwapChips swap = lastSwapChips(owner);
    const GameFieldProperties* cells = zone_cells::workingCells(owner);
    if (!cells)
        return std::nullopt;
    const auto onLine = [this](const Chip& chip) { return isOnCheckZone(chip); };
    // Two destroyed chips, neither on a check line: no start.
    if (swap.first && swap.second && swap.first->mDestroyed && swap.second->mDestroyed && !onLine(*swap.first) &&
        !onLine(*swap.second))
        return std::nullopt;
    // The chip list is passed empty, so the choice rests on the swapped chips and the line test.
    const Chip* chip = chipOfTheMove(MoveChipRule::OnCheckLine, swap, {}, onLine);
    if (!chip)
        return std::nullopt;
    // Column 3 with cells 60 wide and a grid offset of 20 gives 3 * 60 + 20 = 200.
    return VX::Vector2<float>{chip->mPosition.x * cells->mCellWidth + static_cast<float>(cells->mInitialGridOffsetX),
                              chip->mPosition.y * cells->mCellHeight + static_cast<float>(cells->mInitialGridOffsetY)};
}

// Nothing is changed until both the start and the duration are known, so a failed launch leaves a
// wave already in flight as it was.
void RowGameElement::fireWave()
{
    const std::optional<VX::Vector2<float>> start = getSwapChipPosition();
    // The effect only shows the flight; without it (no particle system, its file missing) the
    // wave still flies and hits, or the totem could never be beaten.
    const std::optional<float> duration = start ? launchWave(*start) : std::nullopt;
    if (!duration)
        return;
    mWaveDuration = *duration;
    // A wave fired while one flies starts its flight again: it must not arrive early.
    mWaveTime = 0.0f;
    // The start point and the value from setOff() are what load() needs to play the effect again;
    // the age grows in playWave().
    if (mWaveEffect)
        mWavePlayed = {*start, 0.0f, PlayedEffect::setOff(*mWaveEffect)};
    mActionSound.play();
    // From here on update() counts the flight. launchWave() leaves this flag alone, which lets
    // load() use it to rebuild the picture without adding a second hit.
    mWaveFlying = true;
}

// Prepares the animation from the start to the edge of the grid and returns the flight time. It
// gives nothing when the animation or the grid is missing.
std::optional<float> RowGameElement::launchWave(VX::Vector2<float> start)
{
    const GameFieldProperties* cells = zone_cells::workingCells(owner);
    if (!mWaveAnimation || !cells)
        return std::nullopt;
    // Only one coordinate changes, so the flight stays on its line: to the left edge for a
    // horizontal wave, to the bottom edge for a vertical one.
    VX::Vector2<float> end = start;
    if (mHorizontal)
        end.x = static_cast<float>(cells->mInitialGridOffsetX);
    else
        end.y = static_cast<float>(cells->mGridHeight) * cells->mCellHeight + static_cast<float>(cells->mInitialGridOffsetY);
    const float distance = std::hypot(end.x - start.x, end.y - start.y);
    // Part cells are dropped. A horizontal wave from column 6 with cells 50 wide covers 300, so 6
    // cells and 0.3 seconds; one from column 0 covers nothing, has a duration of 0 and lands at
    // the next update. A cell width of zero also gives 0 and avoids the division.
    const int wholeCells = cells->mCellWidth > 0.0f ? static_cast<int>(distance / cells->mCellWidth) : 0;
    const float duration = static_cast<float>(wholeCells) * kSecondsPerCell;
    mWaveAnimation->mPlaying = false;
    mWaveAnimation->mTime = 0.0f;
    // The frame lengths are fixed at two: the first takes the flight's duration.
    mWaveAnimation->clearFrames();
    mWaveAnimation->addFrame(duration);
    mWaveAnimation->addFrame(0.0f);
    // Emission falls from 1 to 0 along the way, so the wave thins out as it nears the edge.
    mWaveAnimation->getKeyValue<VX::Vector2<float>>("pos", 0) = start;
    mWaveAnimation->getKeyValue<float>("emitCoef", 0) = 1.0f;
    mWaveAnimation->getKeyValue<VX::Vector2<float>>("pos", 1) = end;
    mWaveAnimation->getKeyValue<float>("emitCoef", 1) = 0.0f;
    mWaveAnimation->mPlaying = true;
    // Its first frame emits from the start, not where the last wave ended.
    mWaveAnimation->update(0.0f);
    return duration;
}

// One step of the picture. update() calls it each frame, and load() hands it to the effect as the
// step for playing forward to the saved moment.
void RowGameElement::playWave(float dt)
{
    if (mWaveEffect)
    {
        for (VX::ParticleEmitter* emitter : mWaveEffect->mParticleEmitters)
            emitter->setEmitCoef(mWaveEmitCoef);
        fadeEffect(mWaveEffect, fieldVisibility(owner));
        // The effect takes its position before the animation moves on below, so its first step
        // emits at the starting point.
        mWaveEffect->mPosition = mWavePosition;
        mWaveEffect->update(dt);
        mWavePlayed.age += dt;
    }
    mWaveAnimation->update(dt);
}

// Plays part of the totem's marker; both times are in seconds. An end earlier than the start plays
// backwards, which is how the totem recovers.
void RowGameElement::playTotemMarker(float from, float to)
{
    if (!mTotemMarker)
        return;
    // A target within 0.001 of the marker's length is replaced by a time far past it, so rounding
    // down to a frame number cannot cut off the last frame.
    if (std::fabs(to - mTotemMarkerDuration) < 0.001f)
        to = 100.0f; // to the very end
    for (const AE::Marker::Entry& entry : mTotemMarker->getEntries())
    {
        if (!entry.node)
            continue;
        // Each node has its own frame time, so the conversion is done per entry. At 0.04 seconds a
        // frame the rate is 25, and 1.2 seconds becomes frame 30.
        const float frameRate = 1.0f / entry.node->getAnimation().mFrameTime;
        entry.node->playRange(static_cast<int>(from * frameRate), static_cast<int>(to * frameRate), to < from,
                              entry.recursive);
    }
}

// The order within a step is recovery, landing, wave picture, then scenes, so markers started by a
// landing already advance in the same frame.
void RowGameElement::update(float dt)
{
    mRespawnTime += dt;
    // mRespawnTime is set to zero by each hit that lands, so the delay runs from the last one. A
    // delay of 0 turns recovery off, and a totem at 0 hit points stays down.
    if (mRespawnDelay != 0.0f && mRespawnTime >= mRespawnDelay && mHP > 0)
    {
        if (mTotemMarker && !mTotemMarker->getEntries().empty() && mTotemMarker->getEntries().front().node)
            playTotemMarker(mTotemMarker->getEntries().front().node->getMaxCurrentTime(), 0.0f);
        mHP = mMaxHP;
    }
    if (mWaveFlying)
    {
        mWaveTime += dt;
        if (mWaveTime >= mWaveDuration)
        {
            // A landing costs at most one hit point, however many chips were destroyed.
            if (mHitPending)
            {
                mRespawnTime = 0.0f;
                mBoomPending = true;
                // The count may go from 0 to -1. The hit that brings it to 0 still plays the boom
                // below; a further hit makes it -1 and plays none.
                if (mMaxHP > 0 && mHP >= 0)
                    --mHP;
                mHitPending = false;
            }
            if (mTotemMarker && !mTotemMarker->getEntries().empty() && mTotemMarker->getEntries().front().node)
            {
                // Read after the hit point is taken off, so it shows the new damage. Going from 3
                // to 2 of 3 points with a marker of 3 seconds plays on to 1 second. A totem
                // without hit points plays the whole marker each time.
                if (mMaxHP > 0)
                    playTotemMarker(mTotemMarker->getEntries().front().node->getMaxCurrentTime(),
                                    getProgress() * mTotemMarkerDuration);
                else
                    playTotemMarker(0.0f, mTotemMarkerDuration);
            }
            // Left out for the hit that brings the totem down; with no hit points set it plays at
            // each landing.
            if (mAdditionalScene && (mMaxHP <= 0 || mHP > 0))
                if (AE::Marker* marker = zone_cells::markerHolder(mAdditionalScene, mAdditionalSceneOwned)->findMarker(mAdditionalMarker))
                    marker->play(true);
            mHitSound.play();
            if (mBoomPending)
            {
                if (mBoomScene && mHP >= 0)
                {
                    // Stopped and rewound first, so a boom that is still playing starts again from
                    // its beginning.
                    mBoomScene->stop(true);
                    mBoomScene->setTime(0.0f, true);
                    mBoomScene->play(true);
                }
                mBoomPending = false;
            }
            mWaveFlying = false;
            mWaveTime = 0.0f;
            mWaveDuration = 0.0f;
        }
    }
    // Runs after the landing as well, so that particles already emitted can finish.
    playWave(dt);
    // Loaded scenes are the element's to run; "@back" nodes run with the mode's scene.
    for (auto [scene, owned] : {std::pair{mTotemScene, mTotemSceneOwned}, std::pair{mBoomScene, mBoomSceneOwned},
                                std::pair{mAdditionalScene, mAdditionalSceneOwned}})
        if (scene && owned)
        {
            fadeNode(scene, fieldVisibility(owner));
            scene->update(dt);
        }
}

// The wave is drawn first and so lies under the boom and the totem. The boom is drawn whole in
// this layer, while the other two scenes are split over all three.
void RowGameElement::drawBottomLayers()
{
    drawEffect(mWaveEffect);
    if (mBoomScene && mBoomSceneOwned)
        AE::drawScene(mBoomScene);
    goal_scene::drawOwnedBottom(mTotemScene, mTotemSceneOwned);
    goal_scene::drawOwnedBottom(mAdditionalScene, mAdditionalSceneOwned);
}

void RowGameElement::drawMiddleLayers()
{
    goal_scene::drawOwnedMiddle(mTotemScene, mTotemSceneOwned);
    goal_scene::drawOwnedMiddle(mAdditionalScene, mAdditionalSceneOwned);
}

void RowGameElement::drawTopLayers()
{
    goal_scene::drawOwnedTop(mTotemScene, mTotemSceneOwned);
    goal_scene::drawOwnedTop(mAdditionalScene, mAdditionalSceneOwned);
}

// The share of hit points lost: 1 left of 4 gives 0.75. A count of -1 is treated as 0, so the
// result does not pass 1.
float RowGameElement::getProgress()
{
    if (mMaxHP <= 0)
        return 1.0f;
    return 1.0f - static_cast<float>(std::max(mHP, 0)) / static_cast<float>(mMaxHP);
}

int RowGameElement::save(SaveGameOutputSerializer& out)
{
    IGameElement::save(out);
    if (mTrigger)
        out.saveObject("mTrigger", *mTrigger);
    if (mCheckZone)
        out.saveObject("mCheckZone", *mCheckZone);
    out.saveInt("mHP", mHP);
    out.saveInt("mActionsCount", static_cast<int>(mActionsCount.mLastSeen));
    out.saveFloat("mRespawnTime", mRespawnTime);
    // A wave in flight still hits once loaded: the hit it carries and the flight it has left.
    const bool hitFlying = mWaveFlying && mHitPending;
    out.saveBool("mHitPending", hitFlying);
    // With a duration of 0.4 and 0.1 already flown, 0.3 is saved; load() starts a new flight of
    // that length.
    const int result = out.saveFloat("mWaveLeft", hitFlying ? std::max(mWaveDuration - mWaveTime, 0.0f) : 0.0f);
    scene_play_state::save(out, "mTotemScenes", ownedScenes());
    // The wave's effect under way, with its trail after the wave has landed.
    std::vector<PlayedEffect> waves;
    if (mWaveEffect && mWaveEffect->mActive && !mWaveEffect->isDead())
        waves.push_back(mWavePlayed);
    out.saveVector("mWaveEffects", waves);
    return result;
}

// Used by both save() and load(), so the order has to stay the same. Null keeps the place of a
// scene that is not owned.
std::vector<AE::ISceneNode*> RowGameElement::ownedScenes() const
{
    // "@back" nodes are the mode's: its back scene keeps them.
    return {mTotemSceneOwned ? mTotemScene : nullptr, mBoomSceneOwned ? mBoomScene : nullptr,
            mAdditionalSceneOwned ? mAdditionalScene : nullptr};
}

// Needs the level's parameters in place. Saved values are read first, then the wave is reset, and
// only then are the flight, the scenes and the effect put back.
int RowGameElement::load(SaveGameInputSerializer& in)
{
    IGameElement::load(in);
    if (mTrigger)
        in.loadObject("mTrigger", *mTrigger);
    if (mCheckZone)
        in.loadObject("mCheckZone", *mCheckZone);
    in.loadInt("mHP", mHP);
    int seen = static_cast<int>(mActionsCount.mLastSeen);
    in.loadInt("mActionsCount", seen);
    mActionsCount.mLastSeen = static_cast<std::uint32_t>(seen);
    const int result = in.loadFloat("mRespawnTime", mRespawnTime);
    // Read into locals, because resetAfterLoad() clears the members they are meant for.
    bool hitFlying = false;
    float waveLeft = 0.0f;
    in.loadBool("mHitPending", hitFlying);
    in.loadFloat("mWaveLeft", waveLeft);
    // A damaged save must not take the progress out of 0..1.
    mHP = std::clamp(mHP, 0, std::max(mMaxHP, 0));
    if (!std::isfinite(mRespawnTime) || mRespawnTime < 0.0f)
        mRespawnTime = 0.0f;
    resetAfterLoad();
    // The wave's flight goes on unseen (its effect only shows a flight) and hits when it lands.
    if (hitFlying)
    {
        mWaveFlying = true;
        mHitPending = true;
        mWaveTime = 0.0f;
        // The flight restarts at time 0 with only the remaining time as its length. The limit of
        // 10 seconds and the test for a finite number keep a bad value from holding the hit back
        // for good.
        mWaveDuration = std::isfinite(waveLeft) ? std::clamp(waveLeft, 0.0f, 10.0f) : 0.0f;
    }
    // The damage the totem shows and a boom under way: the level's making showed it whole.
    scene_play_state::load(in, "mTotemScenes", ownedScenes());
    // The wave's effect plays on along its flight from where it set off, with the same particles;
    // the hit it carries keeps the flight left above.
    std::vector<PlayedEffect> waves;
    in.loadWholeEntries("mWaveEffects", waves);
    // A damaged place (not finite, or far off) is left out: the flight's length is cast to cells.
    if (!waves.empty() && mWaveEffect && waves.front().frames() >= 0 && std::abs(waves.front().at.x) < 1.0e5f &&
        std::abs(waves.front().at.y) < 1.0e5f && launchWave(waves.front().at))
    {
        // The age starts at 0 because playWave() adds it up again while the effect is played
        // forward.
        mWavePlayed = {waves.front().at, 0.0f, waves.front().seed};
        if (!waves.front().playOn(*mWaveEffect, [this](float dt) { playWave(dt); }))
            mWaveEffect->mActive = false;
    }
    return result;
}

// Clears whatever a wave or boom was doing before the load. Hit points and recovery time are left
// alone, as load() has just set them.
void RowGameElement::resetAfterLoad()
{
    if (mWaveAnimation)
        mWaveAnimation->mPlaying = false;
    if (mWaveEffect)
    {
        mWaveEffect->restart();
        mWaveEffect->mActive = false;
    }
    if (mBoomScene)
        mBoomScene->setTime(0.0f, true);
    mWaveTime = 0.0f;
    mWaveFlying = false;
    mHitPending = false;
    mBoomPending = false;
}
