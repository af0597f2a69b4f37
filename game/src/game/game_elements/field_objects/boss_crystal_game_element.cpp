/*
 * Runs a goal in two stages: chips destroyed in the zone first clear a bank of fog, then wear down
 * a crystal. The trigger's onChipsDestroyed() launches a HitEffect for a group of three or more,
 * update() flies it, and onHitArrived() spends it on the fog or the crystal, depending on the
 * display's shown value. That value also sets mFogFrontRow, the row from which zone cells can be
 * clicked. HitEffect records come from a fixed pool and move between mFreeHits and mActiveHits.
 * loadParameters() must run first, as it builds the pool, the display and the trigger.
 */
#include "game/game_elements/field_objects/boss_crystal_game_element.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_node.h"
#include "core/random.h"
#include "game/game_elements/core/element_names.h"
#include "game/game_elements/core/element_parameters.h"
#include "game/game_elements/core/field_visibility.h"
#include "game/game_elements/core/game_elements_manager.h"
#include "game/game_elements/core/goal_scene.h"
#include "game/game_elements/core/goal_trigger.h"
#include "game/game_elements/core/played_effect.h"
#include "game/game_elements/field_objects/zone_cells.h"
#include "game/game_field/cell.h"
#include "game/game_field/chip.h"
#include "game/game_field/game_field_properties.h"
#include "game/game_field/scenes/progressive_scene.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"
#include "particles/particle_emitter.h"
#include "particles/particle_fx.h"
#include "particles/particle_system.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::int32_t kBonusMark = 6;
constexpr std::int32_t kSoundPriority = 10;
// Chips of the fog and the crystal: far more than a level destroys.
constexpr int kMaxCrystalChips = 100000;
// A bonus chip moves the fog by about a third of a landed hit's step.
constexpr float kBonusShare = 0.33f;

// Gives null for an empty name or without a particle system, and the users of the pointer test for
// that. The effect is left inactive until a HitEffect restarts it.
VX::ParticleFX* makeEffect(const std::string& name)
{
    auto* particles = VX::ParticleSystem::getSingletonPtr();
    if (name.empty() || !particles)
        return nullptr;
    VX::ParticleFX* effect = particles->createFX(name, false);
    if (effect)
        effect->mActive = false;
    return effect;
}

// The pointer is cleared even when the particle system is already gone and there is nothing to
// hand the effect back to.
void releaseEffect(VX::ParticleFX*& effect)
{
    if (auto* particles = VX::ParticleSystem::getSingletonPtr(); particles && effect)
        particles->releaseFX(effect);
    effect = nullptr;
}

// A missing effect counts as finished; otherwise a hit without one of its effects would never
// leave mActiveHits.
bool effectDone(const VX::ParticleFX* effect)
{
    return !effect || effect->isDead();
}

// A hit under way as a save holds it.
struct SavedHit
{
    SavedHit() = default;
    explicit SavedHit(const BossCrystalGameElement::HitEffect& hit)
        : from(hit.startPoint), to(hit.endPoint), time(hit.time), arrived(hit.arrived), seed(hit.seed)
    {
    }
    int save(SaveGameOutputSerializer& out)
    {
        out.saveVector2("from", from);
        out.saveVector2("to", to);
        out.saveFloat("time", time);
        out.saveBool("arrived", arrived);
        return out.saveUnsigned("randomSeed", seed);
    }
    int load(SaveGameInputSerializer& in)
    {
        // Joined with |, one nonzero result marks the whole entry, and the remaining fields are
        // still read after it.
        int result = in.loadVector2("from", from);
        result |= in.loadVector2("to", to);
        result |= in.loadFloat("time", time);
        result |= in.loadBool("arrived", arrived);
        return result | in.loadUnsigned("randomSeed", seed);
    }
    // The frames to play it on for, as an effect under way; -1 for a damaged entry.
    int frames() const
    {
        // PlayedEffect is given only the start point, the time and the seed, so the end point has
        // to be checked here.
        if (!std::isfinite(from.x) || !std::isfinite(from.y) || !std::isfinite(to.x) || !std::isfinite(to.y))
            return -1;
        return PlayedEffect{from, time, seed}.frames();
    }

    VX::Vector2<float> from{0.0f, 0.0f};
    VX::Vector2<float> to{0.0f, 0.0f};
    float time = 0.0f;
    bool arrived = false;
    std::uint32_t seed = 0;
};

} // namespace

BossCrystalGameElement::HitEffect::~HitEffect()
{
    releaseEffect(moving);
    releaseEffect(starting);
    releaseEffect(ending);
}

void BossCrystalGameElement::HitEffect::start(VX::Vector2<float> from, VX::Vector2<float> to, std::uint32_t seed)
{
    // Each effect its own stream, apart from the others'.
    std::uint32_t stream = seed;
    // With seed 7 the three effects get 7, 8 and 9 times the factor, in unsigned arithmetic that
    // may wrap; a missing effect uses up no number. This comes before the restarts so that load(),
    // passing the same seed, gets the same particles again.
    for (VX::ParticleFX* effect : {starting, moving, ending})
        if (effect)
            effect->useOwnRandom(stream++ * 2654435761u);
    this->seed = seed;
    if (starting)
    {
        starting->mPosition = from;
        starting->restart();
    }
    if (moving)
    {
        moving->mActive = true;
        // A record's last flight ended with emission at 0 and looping off. Both are set again
        // here, or a reused record would emit nothing on its way.
        for (VX::ParticleEmitter* emitter : moving->mParticleEmitters)
        {
            emitter->setEmitCoef(1.0f);
            emitter->mLooped = true;
        }
        moving->mPosition = from;
        moving->restart();
    }
    // update() starts the ending effect on landing only while it is inactive; left active from an
    // earlier flight, it would be passed over.
    if (ending)
        ending->mActive = false;
    startPoint = from;
    endPoint = to;
    const float distance = std::hypot(to.x - from.x, to.y - from.y);
    // The flight time grows with the distance: a path of twice kPixelsPerDuration takes twice
    // baseDuration. A base of 0 gives a time of 0, and update() then puts the hit at its end point
    // on the first step.
    flightDuration = distance / kPixelsPerDuration * baseDuration;
    arrived = false;
    time = 0.0f;
}

void BossCrystalGameElement::HitEffect::update(float dt)
{
    time += dt;
    // Eased in: a quarter of the way in the first half of the flight.
    const float s = flightDuration > 0.0f ? std::min(time / flightDuration, 1.0f) : 1.0f;
    const float e = s * s;
    if (moving)
        moving->mPosition = {startPoint.x + (endPoint.x - startPoint.x) * e, startPoint.y + (endPoint.y - startPoint.y) * e};
    if (landed())
    {
        // With emission and looping off the moving effect can die out, which done() waits for
        // before the record may return to the pool.
        if (moving)
            for (VX::ParticleEmitter* emitter : moving->mParticleEmitters)
            {
                emitter->setEmitCoef(0.0f);
                emitter->mLooped = false;
            }
        if (ending && !ending->mActive)
        {
            ending->mPosition = {endPoint.x - 30.0f, endPoint.y - 30.0f};
            ending->restart();
        }
    }
    for (VX::ParticleFX* effect : {starting, moving, ending})
        if (effect)
            effect->update(dt);
}

bool BossCrystalGameElement::HitEffect::done() const
{
    // Landing is when the hit counts, but its record is kept until the last particles are gone.
    // The ending effect is started in the update() that lands, before this is asked.
    return landed() && effectDone(moving) && effectDone(starting) && effectDone(ending);
}

BossCrystalGameElement::BossCrystalGameElement(GameElementsManager* manager, ElementHost* owner)
    : IGameElement(manager, owner)
{
}

BossCrystalGameElement::~BossCrystalGameElement()
{
    // The callback holds this element's address, so the trigger goes first. The effects are
    // released by the HitEffect destructors when mHitEffects is destroyed.
    goal_trigger::release(manager, mTrigger);
    if (mCrystalSceneOwned)
        delete mCrystalScene;
}

void BossCrystalGameElement::loadParameters(const pugi::xml_node& node)
{
    bool fogOwned = false;
    const std::string fogName = getStringParameter(node, "FogProgressScene");
    AE::ISceneNode* fog = fogName.empty() ? nullptr : resolveSceneNode(fogName, fogOwned);
    if (fogName.empty())
        ElementParameters::warn("FogProgressScene", "names no scene; nothing is shown");
    mFogProgress = std::make_unique<ProgressiveScene>();
    mFogProgress->setParametres(fog, getStringParameter(node, "FogProgressMarker").c_str(), fogOwned, 0, 0, 0.0f);
    if (fog)
        if (AE::Marker* chudo = zone_cells::markerHolder(fog, fogOwned)->findMarker("chudo_1"))
            chudo->stop(false);

    if (manager)
    {
        mTrigger = new GameTrigger(manager->getTriggerManager());
        // The zone has two uses: chips destroyed in it launch the hits, and updateFogFront() locks
        // and frees its cells.
        mTrigger->mZone.loadFromXml(findZone(node, "InitialZone"));
        mTrigger->setCallback(GameTrigger::Destroyed, [this](std::vector<Chip*>* chips) { onChipsDestroyed(chips); });
        goal_trigger::enlist(manager, mTrigger);
    }

    // Checked once: the hits make their copies below.
    const auto effectName = [&node](const char* key) {
        const std::string name = getStringParameter(node, key);
        // An unknown effect becomes an empty name, for which makeEffect() gives null, so the hits
        // still fly and count without it.
        return ElementParameters::knownEffect(key, name) ? name : std::string();
    };
    const std::string movingName = effectName("HitMovingEffect");
    const std::string startingName = effectName("HitStartingEffect");
    const std::string endingName = effectName("HitEndingEffect");
    const float duration = ElementParameters::number(node, "HitDuration", ElementParameters::kSeconds);
    for (int i = 0; i < kHitEffects; ++i)
    {
        auto record = std::make_unique<HitEffect>();
        record->moving = makeEffect(movingName);
        record->starting = makeEffect(startingName);
        record->ending = makeEffect(endingName);
        record->baseDuration = duration;
        // mHitEffects owns the record and mFreeHits only points to it. The address stays good
        // after the move below, because the unique_ptr moves and the record does not.
        mFreeHits.push_back(record.get());
        mHitEffects.push_back(std::move(record));
    }

    mMaxFogProgress = ElementParameters::number(node, "MaxFogProgress", 0.0f, 0.0f, 1.0f);
    // Rows of fog: at most the largest grid's height.
    mMaxFogLength = ElementParameters::count(node, "MaxFogLength", 0, 0, 32);
    mFogRegressDelay = ElementParameters::number(node, "FogRegressDelay", 0.0f, 0.0f, 86400.0f);
    mFogRegressSpeed = ElementParameters::number(node, "FogRegressSpeed", 0.0f, 0.0f, 1000.0f);

    const std::string crystalName = getStringParameter(node, "CrystalScene");
    mCrystalScene = crystalName.empty() ? nullptr : resolveSceneNode(crystalName, mCrystalSceneOwned);
    if (crystalName.empty())
        ElementParameters::warn("CrystalScene", "names no scene; nothing is shown");
    mCompleteAnim = getStringParameter(node, "CompleteAnim");
    mHitCrystalAnim = getStringParameter(node, "HitCrystalAnim");

    // A value of 1 is a clear fog. MaxFogProgress = 0.8 starts the display at 0.2, and
    // RemoveFogChipsCount = 20 makes a step of 0.04, so twenty landed hits bring it to 1, however
    // many chips each group had.
    mFogProgress->mValue = mFogProgress->mTargetValue = 1.0f - mMaxFogProgress;
    const int fogChips = ElementParameters::count(node, "RemoveFogChipsCount", 0, 0, kMaxCrystalChips);
    mFogStep = fogChips > 0 ? mMaxFogProgress / static_cast<float>(fogChips) : 0.0f;
    mCrystalHitsNeeded = ElementParameters::count(node, "RemoveCrystalChipsCount", 0, 0, kMaxCrystalChips);
    // Hits asked of a crystal no chip can reach: the level could never be won.
    if (mCrystalHitsNeeded > 0 && mTrigger && mTrigger->mZone.mCells.empty())
        ElementParameters::refuse("InitialZone", "holds no cell of the field, so the crystal can never be hit");
    if (mCrystalHitsNeeded > 0 && mMaxFogProgress > 0.0f && fogChips == 0)
        ElementParameters::warn("RemoveFogChipsCount", "= 0: the fog never clears");
    mCrystalHits = 0;
    resetRegressTime();
    // No hits asked: the crystal is taken from the start and the fog locks nothing.
    mCompleted = mCrystalHitsNeeded == 0;

    mActionSound = ElementSound("totem_action_sound", VX::kSoundGroupEffects, kSoundPriority);
    mHitSound = ElementSound("totem_hit_sound", VX::kSoundGroupEffects, kSoundPriority);
    mCrystalSound = ElementSound("loc_4_3_getting_red_crystal_sound", VX::kSoundGroupEffects, kSoundPriority);
}

void BossCrystalGameElement::resetRegressTime()
{
    // A delay of 10 s gives a wait between 7 and 14 s.
    mTimeToRegressFog = VX::randomFloat(0.7f * mFogRegressDelay, 1.4f * mFogRegressDelay);
}

void BossCrystalGameElement::activate()
{
    if (!mCompleted)
        goal_trigger::switchOn(mTrigger);
}

void BossCrystalGameElement::deactivate()
{
    goal_trigger::switchOff(mTrigger);
}

void BossCrystalGameElement::update(float dt)
{
    const float visibility = fieldVisibility(owner);
    if (mFogProgress)
    {
        if (mFogProgress->mOwnScene)
            fadeNode(mFogProgress->getScene(), visibility);
        // The display advances before the hits, so a hit that lands in this frame is judged by the
        // value just reached, and the step it adds shows from the next frame on.
        goal_scene::advanceDisplay(*mFogProgress, dt);
    }
    if (mCrystalScene && mCrystalSceneOwned)
    {
        fadeNode(mCrystalScene, visibility);
        mCrystalScene->update(dt);
    }
    for (std::size_t i = 0; i < mActiveHits.size();)
    {
        HitEffect* hit = mActiveHits[i];
        hit->update(dt);
        for (VX::ParticleFX* effect : {hit->starting, hit->moving, hit->ending})
            fadeEffect(effect, visibility);
        // A landed hit stays in the list while its particles fade, so this flag makes it count
        // once.
        if (hit->landed() && !hit->arrived)
        {
            hit->arrived = true;
            onHitArrived();
        }
        if (hit->done())
        {
            mFreeHits.push_back(hit);
            // Erasing moves the next hit to index i, so i is not advanced.
            mActiveHits.erase(mActiveHits.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
    // The countdown runs and restarts, and brings no fog back.
    if (mTimeToRegressFog > 0.0f)
        mTimeToRegressFog -= dt;
    else if (!mCompleted)
        resetRegressTime();
    // Comes last, so that the cells follow this frame's fog and a crystal taken by a hit just now
    // frees them at once.
    updateFogFront();
}

void BossCrystalGameElement::updateFogFront()
{
    const float shown = mFogProgress ? std::clamp(mFogProgress->mValue, 0.0f, 1.0f) : 1.0f;
    // With mMaxFogLength = 8 and a shown value of 0.25 the front is 0.75 x 8 + 1 = 7: zone rows up
    // to 6 are locked. A clear fog gives 1, which leaves only row 0 locked, and completion gives
    // 0, which frees the whole zone. This is set before the early return because
    // onChipsDestroyed() aims at it.
    mFogFrontRow = mCompleted ? 0 : static_cast<int>((1.0f - shown) * static_cast<float>(mMaxFogLength)) + 1;
    GameFieldProperties* grid = zone_cells::workingCells(owner);
    if (!grid || !mTrigger)
        return;
    for (const VX::Vector2<int>& at : mTrigger->mZone.mCells)
    {
        if (at.x < 0 || at.x >= grid->mGridWidth || at.y < 0 || at.y > grid->mGridHeight)
            continue;
        if (Cell* cell = grid->getCell(at.x, at.y))
            cell->mClickable = at.y >= mFogFrontRow;
    }
}

void BossCrystalGameElement::onChipsDestroyed(std::vector<Chip*>* chips)
{
    // Bonus chips count whatever the size of the group, so this loop stands before the check for
    // three. They raise the target at once, with no flight: at a step of 0.04 one adds about
    // 0.013.
    for (const Chip* chip : *chips)
    {
        const auto& lost = chip->mBehaviors.mDestroyedTypes;
        if (std::find(lost.begin(), lost.end(), kBonusMark) != lost.end() && mFogProgress)
            mFogProgress->mTargetValue += kBonusShare * mFogStep;
    }
    // A smaller group launches no hit; the return also keeps an empty list from the division
    // below.
    if (chips->size() < 3)
        return;
    VX::Vector2<float> mean{0.0f, 0.0f};
    for (const Chip* chip : *chips)
    {
        mean.x += chip->mPosition.x;
        mean.y += chip->mPosition.y;
    }
    mean.x /= static_cast<float>(chips->size());
    mean.y /= static_cast<float>(chips->size());
    // With no free record the group launches nothing and so adds no step; apart from the bonus
    // shares, only the sound is left of it.
    if (const GameFieldProperties* grid = zone_cells::workingCells(owner); grid && !mFreeHits.empty())
    {
        const auto screen = [grid](float column, float row) {
            return VX::Vector2<float>{column * grid->mCellWidth + static_cast<float>(grid->mGridOffsetX),
                                      row * grid->mCellHeight + static_cast<float>(grid->mGridOffsetY)};
        };
        HitEffect* hit = mFreeHits.front();
        mFreeHits.erase(mFreeHits.begin());
        const VX::Vector2<float> from = screen(mean.x, mean.y);
        // The hit flies in the group's mean column, 3 for chips in columns 2, 3 and 4, to the
        // front row as it is now; a front that moves later does not change the flight.
        hit->start(from, screen(mean.x, static_cast<float>(mFogFrontRow) + 0.5f), PlayedEffect::newSeed(from));
        mActiveHits.push_back(hit);
    }
    mActionSound.play();
}

void BossCrystalGameElement::playCrystalMarker(const std::string& marker)
{
    if (!mCrystalScene || marker.empty())
        return;
    // A marker the scene lacks is passed over, and the hit still counts.
    if (AE::Marker* found = zone_cells::markerHolder(mCrystalScene, mCrystalSceneOwned)->findMarker(marker))
        found->play(true);
}

void BossCrystalGameElement::onHitArrived()
{
    mHitSound.play();
    // Hits still in the air when the crystal was taken land with their sound but count for
    // nothing.
    if (mCompleted)
        return;
    // The shown value decides, not the target: a hit that lands while the display is still
    // catching up goes to the fog. The return at the end of this block keeps a crystal hit from
    // moving the fog as well.
    if (mFogProgress && mFogProgress->mValue > kCrystalFromFog)
    {
        // Marker names count from 1: the first hit plays HitCrystalAnim followed by "1".
        playCrystalMarker(mHitCrystalAnim + std::to_string(mCrystalHits + 1));
        ++mCrystalHits;
        if (mCrystalHits >= mCrystalHitsNeeded)
        {
            mCompleted = true;
            playCrystalMarker(mCompleteAnim);
            mCrystalSound.play();
            goal_trigger::switchOff(mTrigger);
        }
        return;
    }
    if (mFogProgress)
        mFogProgress->mTargetValue += mFogStep;
}

float BossCrystalGameElement::getProgress()
{
    if (mCrystalHitsNeeded <= 0)
        return 1.0f;
    // Only crystal hits make progress, so it stays at 0 while the fog is being cleared; 3 hits of
    // 4 give 0.75.
    return std::min(1.0f, static_cast<float>(mCrystalHits) / static_cast<float>(mCrystalHitsNeeded));
}

void BossCrystalGameElement::drawBottomLayers()
{
    goal_scene::drawOwnedBottom(mCrystalScene, mCrystalSceneOwned);
    if (mFogProgress)
        goal_scene::drawOwnedBottom(mFogProgress.get());
    // Drawn after the bottom layers of the crystal and the fog, so the hits lie over those.
    for (const HitEffect* hit : mActiveHits)
        for (VX::ParticleFX* effect : {hit->starting, hit->moving, hit->ending})
            drawEffect(effect);
}

void BossCrystalGameElement::drawMiddleLayers()
{
    goal_scene::drawOwnedMiddle(mCrystalScene, mCrystalSceneOwned);
    if (mFogProgress)
        goal_scene::drawOwnedMiddle(mFogProgress.get());
}

void BossCrystalGameElement::drawTopLayers()
{
    goal_scene::drawOwnedTop(mCrystalScene, mCrystalSceneOwned);
    if (mFogProgress)
        goal_scene::drawOwnedTop(mFogProgress.get());
}

int BossCrystalGameElement::save(SaveGameOutputSerializer& out)
{
    IGameElement::save(out);
    if (mFogProgress)
        out.saveObject("mFogProgress", *mFogProgress);
    out.saveInt("mCrystalHits", mCrystalHits);
    if (mTrigger)
        out.saveObject("mTrigger", *mTrigger);
    saveCells(out, "mLockedCellsCoords", mLockedCellsCoords);
    out.saveFloat("mTimeToRegressFog", mTimeToRegressFog);
    const int result = out.saveBool("mCompleted", mCompleted);
    // Only the path, the time, the seed and the arrived flag are kept, not the particles; load()
    // builds those again.
    out.saveEntries("mHitsInFlight", mActiveHits.size(), [&](std::size_t i, const std::string& entry) {
        SavedHit flight{*mActiveHits[i]};
        out.saveObject(entry.c_str(), flight);
    });
    return result;
}

int BossCrystalGameElement::load(SaveGameInputSerializer& in)
{
    IGameElement::load(in);
    loadProgressiveScene(in, "mFogProgress", mFogProgress);
    std::int32_t hits = mCrystalHits;
    in.loadInt("mCrystalHits", hits);
    mCrystalHits = std::clamp(hits, 0, mCrystalHitsNeeded);
    if (mTrigger)
        in.loadObject("mTrigger", *mTrigger);
    loadCells(in, "mLockedCellsCoords", mLockedCellsCoords);
    in.loadFloat("mTimeToRegressFog", mTimeToRegressFog);
    const int result = in.loadBool("mCompleted", mCompleted);
    // A save that holds all the hits but not the flag is taken as completed, and with no hits
    // asked this is true whatever the save says.
    mCompleted = mCompleted || mCrystalHits >= mCrystalHitsNeeded;
    // Flights from before the load go back to the pool first, or their records would be lost to
    // it.
    for (HitEffect* hit : mActiveHits)
        mFreeHits.push_back(hit);
    mActiveHits.clear();
    // The hits under way fly on from where they were, with the same particles, and count as they land.
    std::vector<SavedHit> flights;
    in.loadWholeEntries("mHitsInFlight", flights);
    for (const SavedHit& flight : flights)
    {
        const int frames = flight.frames();
        // Damaged entries and hits beyond the size of the pool are dropped, and their steps with
        // them.
        if (frames < 0 || mFreeHits.empty())
            continue;
        HitEffect* hit = mFreeHits.front();
        mFreeHits.erase(mFreeHits.begin());
        hit->start(flight.from, flight.to, flight.seed);
        // Replayed in fixed steps, so that both the position and the particles reach the saved
        // moment.
        for (int frame = 0; frame < frames; ++frame)
            hit->update(PlayedEffect::kFrame);
        // Set after start(), which clears it. A hit that had landed before the save is thus not
        // counted again by update().
        hit->arrived = flight.arrived;
        mActiveHits.push_back(hit);
    }
    // Locks the cells by the loaded fog at once, without waiting for the next update().
    updateFogFront();
    return result;
}
