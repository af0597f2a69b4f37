/*
 * Runs an endless match game in which fireflies sit on chips and the player catches them by
 * destroying those chips. The trigger reports destroyed chips to onChipsDestroyed, which moves,
 * hits or catches fireflies and adds each catch to the tally mDeletedChipsCount. When update finds
 * no moves left it stops play and buyMoves turns the tally into moves, one per interval, while a
 * light flies for each; an empty tally fails the level. loadParameters must come first, since it
 * builds the flock and the trigger that activate, save and load work on.
 */
#include "game/game_elements/arcade/unlimited_fire_array.h"

#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "core/random.h"
#include "game/game_elements/core/element_achievement.h"
#include "game/game_elements/arcade/field_cells.h"
#include "game/game_elements/core/element_host.h"
#include "game/game_elements/core/element_parameters.h"
#include "game/game_elements/core/field_visibility.h"
#include "game/game_elements/core/scene_play_state.h"
#include "game/game_elements/core/game_elements_manager.h"
#include "game/game_elements/core/game_trigger.h"
#include "game/game_elements/core/goal_trigger.h"
#include "game/game_elements/goals/actions_counter_game_element.h"
#include "game/game_field/cell.h"
#include "game/game_field/chip.h"
#include "game/game_field/field_profile_link.h"
#include "game/game_field/game_field.h"
#include "game/game_field/game_field_properties.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_members.h"
#include "game/save_game/save_game_output_serializer.h"
#include "particles/particle_fx.h"
#include "particles/particle_system.h"
#include "render/animation.h"

#include <algorithm>
#include <cmath>

namespace {

const char* const kAchievement = "AC_FIREFLIES_COMPLETE";
const VX::Vector2<float> kDefaultStart{1800.0f, -100.0f};
const VX::Vector2<float> kRibbonTarget{399.0f, 301.0f};
const VX::Vector2<float> kLightStart{406.0f, 303.0f};
// The cap on fireflies is lowered each time the moves run out, but not below this.
constexpr int kMinFireChips = 2;
constexpr int kMovesPerLevel = 20;
constexpr int kFailReasonNoMoves = 1;
constexpr int kPoints = 10;
constexpr int kSpecialPoints = 30;
// Seconds before the end of a light's flight at which its arrival effect starts.
constexpr float kEffectLead = 0.5f;

} // namespace

UnlimitedFireArray::FlyingLight::FlyingLight() = default;

// The effect belongs to the particle system, so it is handed back there; when that singleton no
// longer exists nothing is released.
UnlimitedFireArray::FlyingLight::~FlyingLight()
{
    if (mEffect)
        if (VX::ParticleSystem* particles = VX::ParticleSystem::getSingletonPtr())
            particles->releaseFX(mEffect);
}

// One member list serves both directions, so the names and their order cannot drift apart between
// save and load. The result is that of the last member alone.
template <class Archive>
static int fireOnChipDefMembers(Archive& archive, UnlimitedFireArray::FireOnChipDef& def)
{
    saveGameMember(archive, "mHits", def.mHits);
    saveGameMember(archive, "mMaxHits", def.mMaxHits);
    saveGameMember(archive, "mChipPos", def.mChipPos);
    saveGameMember(archive, "mActive", def.mActive);
    saveGameMember(archive, "mMaxSteps", def.mMaxSteps);
    saveGameMember(archive, "mSteps", def.mSteps);
    saveGameMember(archive, "mSpecial", def.mSpecial);
    return saveGameMember(archive, "mChipPosition", def.mChipPosition);
}

int UnlimitedFireArray::FireOnChipDef::save(SaveGameOutputSerializer& out) { return fireOnChipDefMembers(out, *this); }
int UnlimitedFireArray::FireOnChipDef::load(SaveGameInputSerializer& in) { return fireOnChipDefMembers(in, *this); }

UnlimitedFireArray::UnlimitedFireArray(GameElementsManager* manager, ElementHost* owner)
    : IGameElement(manager, owner), mFlock(owner, "UnlimitedFireArray", kRibbonTarget),
      mBoomSound("svetlyak_boom_sound")
{
}

// The trigger's callback captures this object, so the trigger is released before the members it
// works on are destroyed.
UnlimitedFireArray::~UnlimitedFireArray()
{
    goal_trigger::release(manager, mChipDestroyingInspectingTrigger);
    clearFlyingLights();
}

void UnlimitedFireArray::loadParameters(const pugi::xml_node& node)
{
    mFireMaxHits = ElementParameters::count(node, "maxHits", ElementParameters::kTally);
    const std::string sceneName = getStringParameter(node, "FireSceneFile");
    mMaxFireChipsOnGamefield = fireflyChipCount(node);
    mFireMaxSteps = ElementParameters::count(node, "maxSteps", ElementParameters::kTally);
    mStartPosition = {static_cast<float>(ElementParameters::screenPoint(node, "startX")),
                      static_cast<float>(ElementParameters::screenPoint(node, "startY"))};
    mSpecialChipsCount = std::max(1, ElementParameters::count(node, "specialChipsCount", ElementParameters::kTally));
    mSpecialSceneName = "special_svetlyak_xml";

    // A start of (0, 0) counts as not given; a point with just one zero coordinate is kept.
    if (mMaxFireChipsOnGamefield + 1 > 0 && mStartPosition.x == 0.0f && mStartPosition.y == 0.0f)
        mStartPosition = kDefaultStart;
    // One firefly more than the cap: the spare can come in while the caught one still counts as
    // active. A cap of 5 asks for 6.
    mFlock.build(mMaxFireChipsOnGamefield + 1, sceneName, mFireMaxHits, mFireMaxSteps, mStartPosition);

    mChipDestroyingInspectingTrigger = goal_trigger::watchDestroyedChips(
        manager, [this](std::vector<Chip*>* chips) { onChipsDestroyed(chips); });

    mCurrentLevel = mMaxLevel = 0;
    mLanternScene.reset(AE::loadScene("fonar_xml"));
    if (mLanternScene)
        mLanternScene->play(true);
    mDeletedChipsCount = 0;
    mConvertTimer = 0.0f;
    mFliesConverting = false;
}

void UnlimitedFireArray::checkPlayable()
{
    // Only the move limit running out ends this game.
    if (!manager || !manager->find<ActionsCounterGameElement>())
        ElementParameters::refuse("", "has no move limit (ActionsCounterGameElement): the endless game could never end");
}

void UnlimitedFireArray::activate()
{
    goal_trigger::switchOn(mChipDestroyingInspectingTrigger);
    auto& fires = mFlock.mFireOnChipList;
    // With a cap of 5, fireflies 0 to 4 start active and number 5 waits as the spare. Any beyond
    // the spare keep the flag they have.
    for (int i = 0; i < static_cast<int>(fires.size()); ++i)
    {
        if (i < mMaxFireChipsOnGamefield)
            fires[i]->mActive = true;
        else if (i == mMaxFireChipsOnGamefield)
            fires[i]->mActive = false;
    }
    mLastActiveChipID = mMaxFireChipsOnGamefield - 1;
    for (auto& fire : fires)
        if (fire->mActive)
            mFlock.placeOnRandomChip(*fire);
    // The fireflies end the game, never the move limit by itself.
    if (mActionsCounter)
        mActionsCounter->mCanSetFailedStatus = false;
}

void UnlimitedFireArray::deactivate() { goal_trigger::switchOff(mChipDestroyingInspectingTrigger); }

// Runs once per report of destroyed chips. Each active firefly either loses a step, because its
// chip survived, or takes a hit. Steps therefore count reports, not seconds, and a firefly without
// a chip loses a step too.
void UnlimitedFireArray::onChipsDestroyed(std::vector<Chip*>* chips)
{
    if (!chips)
        return;
    auto& fires = mFlock.mFireOnChipList;
    for (auto& fire : fires)
    {
        if (!fire->mActive)
            continue;
        if (std::find(chips->begin(), chips->end(), fire->mChip) == chips->end())
        {
            // With mMaxSteps 3 the third report that spares its chip moves the firefly elsewhere
            // and gives it 3 steps again. A hit does not refill the steps.
            if (--fire->mSteps <= 0)
            {
                mFlock.placeOnRandomChip(*fire);
                fire->mSteps = fire->mMaxSteps;
            }
            continue;
        }
        // With mMaxHits 2 the first hit moves the firefly to another chip and the second one
        // catches it.
        if (--fire->mHits > 0)
        {
            mFlock.placeOnRandomChip(*fire);
            continue;
        }
        // Caught. A replacement comes while the cap allows, the caught one still counted.
        const int active = static_cast<int>(std::count_if(fires.begin(), fires.end(), [](const auto& f) { return f->mActive; }));
        // With a cap of 5 and 5 active, 5 >= 5 brings in the spare. Once the cap has dropped to 4,
        // 4 >= 5 fails and the catch leaves 4, so the flock shrinks one catch at a time. A special
        // firefly is not replaced and is not picked as a replacement.
        if (!fire->mSpecial && mMaxFireChipsOnGamefield >= active)
            for (auto& next : fires)
                if (!next->mActive && !next->mSpecial)
                {
                    // A spare may be a firefly caught earlier, with its hits used up, so its whole
                    // state is renewed. Without that the next hit would catch it whatever mMaxHits
                    // says.
                    next->mChip = nullptr;
                    next->mPosition = mStartPosition;
                    next->mSteps = next->mMaxSteps;
                    next->mHits = next->mMaxHits;
                    next->mActive = true;
                    mFlock.placeOnRandomChip(*next);
                    break;
                }
        // Each catch is worth one move later, even when no light can be added for it below.
        ++mDeletedChipsCount;
        FieldProfileLink::addAchievementProgress(kAchievement, 1);

        // Each light holds a scene and an effect until the moves run out: a long game would pile
        // them up without end.
        if (mLightBound.admits(*this, mFlyingLights.size()))
        {
            // The light is only prepared here. It gets its path and starts moving in
            // startFlyingLight, when the moves run out.
            auto light = std::make_unique<FlyingLight>();
            light->mScene.reset(AE::loadScene("particle_from_light_xml"));
            if (VX::ParticleSystem* particles = VX::ParticleSystem::getSingletonPtr())
                light->mEffect = particles->createFX("the_appearance_of_progress_fx", false);
            mFlyingLights.push_back(std::move(light));
        }

        // Switched off only now, after the search for a replacement: earlier, this firefly would
        // have been missing from the count and could have been chosen as its own replacement. From
        // here on it serves as a spare.
        fire->mActive = false;
        fire->mPosition = mStartPosition;
        if (fire->mScene)
            fire->mScene->setWorldPosition(mStartPosition);
        if (fire->mChip)
            mFlock.launchRibbons(*fire->mChip);
        if (GameField* field = mFlock.field())
            field->mGamePoints += fire->mSpecial ? kSpecialPoints : kPoints;
    }
}

// Looks the counter up once and keeps the pointer; until it is found, each update searches again.
void UnlimitedFireArray::findActionsCounter()
{
    if (mActionsCounter || !manager)
        return;
    for (const auto& element : manager->elements())
        if (element->getTypeName() == "ActionsCounterGameElement")
        {
            mActionsCounter = static_cast<ActionsCounterGameElement*>(element.get());
            return;
        }
}

void UnlimitedFireArray::update(float dt)
{
    findActionsCounter();
    mFlock.updateClickableCells();
    for (auto& fire : mFlock.mFireOnChipList)
    {
        if (fire->mActive)
            mFlock.updateFireOnChip(*fire, dt);
        else if (fire->mScene)
            fire->mScene->update(dt);
    }
    mFlock.updateRibbons(dt);

    if (mActionsCounter)
    {
        // Follows the moves left, so it falls as they are spent: 45 moves give 45 / 20 = 2. A
        // negative count is taken as 0.
        mCurrentLevel = std::max(mActionsCounter->mActionsCount, 0) / kMovesPerLevel;
        if (mActionsCounter->mActionsCount <= 0 && owner)
        {
            if (owner->mResourcesLoaded)
            {
                owner->mPlaying = false;
                owner->mPaused = true;
            }
            // Fails only with nothing to exchange. During the buying the tally stays above 0 until
            // its last move is bought, and by then the flag is cleared in the same call.
            if (mDeletedChipsCount <= 0)
            {
                owner->mLevelFailed = true;
                owner->mLevelFailReason = kFailReasonNoMoves;
            }
            else if (!mFliesConverting)
            {
                // Light i lands after i + 1 intervals, in step with the move it stands for, and
                // each target lies 24 further right: x is 759, 783, 807 for the first three.
                for (int i = 0; i < mDeletedChipsCount; ++i)
                    startFlyingLight(i, static_cast<float>(i + 1) * kBuyInterval,
                                     {759.0f + 24.0f * static_cast<float>(i), 41.0f});
                if (mMaxFireChipsOnGamefield > kMinFireChips)
                    --mMaxFireChipsOnGamefield;
                // Keeps the following frames from launching the lights and lowering the cap again
                // while the move count is still 0.
                mFliesConverting = true;
            }
        }
    }
    if (mFliesConverting)
        buyMoves(dt);
    updateLantern(dt);
}

// Adds one move per kBuyInterval and resumes play when the tally is used up. With 3 catches and 0
// moves left, play goes on after three intervals with 3 moves.
void UnlimitedFireArray::buyMoves(float dt)
{
    mConvertTimer += dt;
    updateFlyingLights(dt);
    if (mConvertTimer >= kBuyInterval)
    {
        if (mActionsCounter)
        {
            mActionsCounter->mActionsCount = std::max(mActionsCounter->mActionsCount + 1, 0);
            mActionsCounter->mSkipNextEvent = false;
        }
        --mDeletedChipsCount;
        // The timer restarts from 0 and drops the excess, so a long frame still buys a single
        // move.
        mConvertTimer = 0.0f;
    }
    if (mDeletedChipsCount > 0)
        return;
    clearFlyingLights();
    mConvertTimer = 0.0f;
    mDeletedChipsCount = 0;
    mFliesConverting = false;
    if (owner && owner->mResourcesLoaded)
    {
        owner->mPlaying = true;
        owner->mPaused = false;
    }
}

void UnlimitedFireArray::updateLantern(float dt)
{
    if (!mLanternScene)
        return;
    if (auto* count = dynamic_cast<AE::TextSceneNode*>(AE::findNode(mLanternScene.get(), "count")))
        count->setText(std::to_string(mDeletedChipsCount));
    const VX::Color own = mLanternScene->getColor();
    // Alpha is passed as 255 rather than the node's own, so the fade follows the field's
    // visibility and does not build on the alpha the node already holds.
    tintNode(mLanternScene.get(), VX::Color::fromBytes(own.r(), own.g(), own.b(), 255), fieldVisibility(owner));
    mLanternScene->update(dt);
}

void UnlimitedFireArray::startFlyingLight(int index, float duration, VX::Vector2<float> target)
{
    // There can be fewer lights than catches, because their number is bounded and they are not
    // saved. Such a catch buys its move without a flight.
    if (index < 0 || index >= static_cast<int>(mFlyingLights.size()) || !mFlyingLights[index]->mScene)
        return;
    FlyingLight& light = *mFlyingLights[index];
    if (light.mEffect)
    {
        // updateFlyingLights takes an inactive effect as one still to be started, so it is
        // switched off here and waits at the target.
        light.mEffect->mActive = false;
        light.mEffect->mPosition = target;
    }
    light.mTarget = target;
    light.mDuration = duration;
    light.mTime = 0.0f;
    light.mStart = light.mPosition = kLightStart;

    light.mAnimation = std::make_unique<VX::Animation>();
    VX::Animation& flight = *light.mAnimation;
    // The animation writes straight into the light's members, so the light must keep its address.
    // The list holds pointers, which lets it grow without moving them.
    flight.bindParameter("pos", &light.mPosition);
    flight.bindParameter("alpha", &light.mAlpha, true);
    // Three frames of a third each and a closing one of zero length give four keys, 0 to 3, over
    // exactly the duration.
    for (int i = 0; i < 3; ++i)
        flight.addFrame(duration / 3.0f);
    flight.addFrame(0.0f);
    flight.enableSmoothing();

    // The path is an S: key 1 lies a third of the way along and is pushed to one side, key 2 two
    // thirds along and pushed to the other, each by a quarter of the distance. For the first
    // light, from (406, 303) to (759, 41), the distance is about 440 and the push about 110. The
    // sign s picks at random which side comes first.
    const VX::Vector2<float> d{target.x - kLightStart.x, target.y - kLightStart.y};
    const float distance = std::sqrt(d.x * d.x + d.y * d.y);
    // A target equal to the start gives a zero direction instead of a division by zero.
    const VX::Vector2<float> dir = distance > 0.0f ? VX::Vector2<float>{d.x / distance, d.y / distance} : VX::Vector2<float>{};
    const VX::Vector2<float> side{-dir.y, dir.x};
    const float s = randomFloat(-1.0f, 1.0f) < 0.0f ? -1.0f : 1.0f;
    const float bend = s * distance * 0.25f;
    flight.getKeyValue<VX::Vector2<float>>("pos", 0) = kLightStart;
    flight.getKeyValue<VX::Vector2<float>>("pos", 1) = {kLightStart.x + dir.x * distance / 3.0f + side.x * bend,
                                                         kLightStart.y + dir.y * distance / 3.0f + side.y * bend};
    flight.getKeyValue<VX::Vector2<float>>("pos", 2) = {kLightStart.x + dir.x * distance * 2.0f / 3.0f - side.x * bend,
                                                         kLightStart.y + dir.y * distance * 2.0f / 3.0f - side.y * bend};
    flight.getKeyValue<VX::Vector2<float>>("pos", 3) = target;
    for (unsigned key = 0; key < 3; ++key)
        flight.getKeyValue<float>("alpha", key) = 1.0f;
    // Opaque up to key 2 and zero at key 3, so the light fades during the last third of its
    // flight.
    flight.getKeyValue<float>("alpha", 3) = 0.0f;
    flight.mPlaying = true;
    light.mScene->play(true);
}

void UnlimitedFireArray::updateFlyingLights(float dt)
{
    const float visibility = fieldVisibility(owner);
    for (auto& light : mFlyingLights)
    {
        light->mTime += dt;
        if (light->mAnimation)
            light->mAnimation->update(dt);
        if (light->mScene)
        {
            const VX::Color own = light->mScene->getColor();
            // The light's own fade from the animation is multiplied by the field's visibility, so
            // either can hide it.
            tintNode(light->mScene.get(), VX::Color::fromBytes(own.r(), own.g(), own.b(), 255),
                     light->mAlpha * visibility);
            light->mScene->setWorldPosition(light->mPosition);
            light->mScene->update(dt);
        }
        if (!light->mEffect)
            continue;
        // A flight of 2 seconds starts its effect at 1.5; one shorter than the lead starts it on
        // the first update.
        if (light->mTime >= light->mDuration - kEffectLead && !light->mEffect->mActive)
        {
            light->mEffect->restart();
            // Once per light: started every frame it would crowd the other effect sounds out.
            mBoomSound.play();
        }
        light->mEffect->update(dt);
    }
}

void UnlimitedFireArray::clearFlyingLights() { mFlyingLights.clear(); }

void UnlimitedFireArray::drawBottomLayers()
{
    mFlock.draw();
    for (const auto& light : mFlyingLights)
    {
        // A light without an animation is still waiting and stays hidden, and its scene disappears
        // when the flight ends. The effect is drawn outside this test, so it can play on after
        // that.
        if (light->mScene && light->mAnimation && light->mAnimation->isPlaying())
            AE::drawScene(light->mScene.get());
        drawEffect(light->mEffect);
    }
}

void UnlimitedFireArray::drawTopLayers()
{
    if (mLanternScene)
        AE::drawScene(mLanternScene.get());
}

int UnlimitedFireArray::save(SaveGameOutputSerializer& out)
{
    IGameElement::save(out);
    out.saveInt("mMaxFireChipsOnGamefield", mMaxFireChipsOnGamefield);
    out.saveInt("mLastActiveChipID", mLastActiveChipID);
    // The lights are not saved; the buying goes on without them.
    if (mFliesConverting)
        clearFlyingLights();
    std::vector<FireOnChipDef> defs;
    for (const auto& fire : mFlock.mFireOnChipList)
    {
        FireOnChipDef def;
        def.mHits = fire->mHits;
        def.mMaxHits = fire->mMaxHits;
        // Chip positions are in cells, and the cast cuts the fraction: a chip falling at row 4.6
        // is saved as row 4. (-1, -1) stands for no chip.
        def.mChipPos = fire->mChip ? VX::Vector2<int>{static_cast<int>(fire->mChip->mPosition.x),
                                                      static_cast<int>(fire->mChip->mPosition.y)}
                                   : VX::Vector2<int>{-1, -1};
        def.mActive = fire->mActive;
        def.mMaxSteps = fire->mMaxSteps;
        def.mSteps = fire->mSteps;
        def.mSpecial = fire->mSpecial;
        // The exact position is written only for a chip that still lives; otherwise the field
        // keeps its default and the load falls back on the cell.
        if (fire->mChip && !fire->mChip->mDestroyed)
            def.mChipPosition = fire->mChip->mPosition;
        defs.push_back(def);
    }
    out.saveVector("fireChipDefs", defs);
    if (mChipDestroyingInspectingTrigger)
        out.saveObject("mChipDestroyingInspectingTrigger", *mChipDestroyingInspectingTrigger);
    out.saveInt("mCurrentLevel", mCurrentLevel);
    out.saveInt("mMaxLevel", mMaxLevel);
    out.saveInt("mDeletedChipsCount", mDeletedChipsCount);
    const int result = saveAchievementCount(out, "achievCount", kAchievement);
    mFlock.saveScenes(out);
    scene_play_state::save(out, "mLanternScene", {mLanternScene.get()});
    return result;
}

// The flock and the trigger must already exist, since a load fills them in and does not create
// them.
int UnlimitedFireArray::load(SaveGameInputSerializer& in)
{
    const int result = IGameElement::load(in);
    in.loadInt("mMaxFireChipsOnGamefield", mMaxFireChipsOnGamefield);
    in.loadInt("mLastActiveChipID", mLastActiveChipID);
    std::vector<FireOnChipDef> defs;
    if (in.loadVector("fireChipDefs", defs) == 0)
    {
        restoreFireflies(defs);
        // The cells under the fireflies are closed again before the first frame shows them.
        mFlock.updateClickableCells();
    }
    if (mChipDestroyingInspectingTrigger)
        in.loadObject("mChipDestroyingInspectingTrigger", *mChipDestroyingInspectingTrigger);
    in.loadInt("mCurrentLevel", mCurrentLevel);
    in.loadInt("mMaxLevel", mMaxLevel);
    // The converting flag is not saved. If the save held catches but no moves, the next update
    // starts the buying anew.
    in.loadInt("mDeletedChipsCount", mDeletedChipsCount);
    loadAchievementCount(in, "achievCount", kAchievement);
    // Read after restoreFireflies, which rewinds the scenes it places and would otherwise undo the
    // saved play state.
    mFlock.loadScenes(in);
    scene_play_state::load(in, "mLanternScene", {mLanternScene.get()});
    return result;
}

void UnlimitedFireArray::restoreFireflies(const std::vector<FireOnChipDef>& defs)
{
    GameField* field = mFlock.field();
    const GameFieldProperties* grid = field ? field->workingGrid() : nullptr;
    auto& fires = mFlock.mFireOnChipList;
    // Pairs by index up to the shorter list, so a save with fewer entries leaves the remaining
    // fireflies as they were built.
    for (std::size_t i = 0; i < std::min(fires.size(), defs.size()); ++i)
    {
        FireOnChip& fire = *fires[i];
        const FireOnChipDef& def = defs[i];
        fire.mHits = def.mHits;
        fire.mMaxHits = def.mMaxHits;
        fire.mActive = def.mActive;
        fire.mMaxSteps = def.mMaxSteps;
        fire.mSteps = def.mSteps;
        fire.mSpecial = def.mSpecial;
        // A falling chip is found by its position; an older save knows only the cell.
        const Cell* cell = grid ? grid->getCell(def.mChipPos.x, def.mChipPos.y) : nullptr;
        fire.mChip = def.mChipPosition.x >= 0.0f ? chipAtSavedPosition(owner, def.mChipPosition)
                                                 : (cell ? cell->chip : nullptr);
        // The counters above are restored in any case; only the placing needs both a scene and a
        // chip.
        if (!fire.mScene || !fire.mChip)
            continue;
        mFlock.standOnChip(fire);
        AE::ISceneNode& scene = *fire.mScene;
        scene.setTime(0.0f, true);
        scene.play(true);
        scene.updateTransform();
        // A scene is started for spares as well, so it has to be hidden when the firefly is not
        // active.
        scene.setEnabled(fire.mActive);
    }
}
