/*
 * Runs a boss fight as a small state machine in which mTotalHits is both the score and the index
 * of the boss's current position. appear() builds the trigger zone around that position and starts
 * the appearance; update() turns appearing into standing, and the trigger's callback
 * onChipsDestroyed() turns standing into hit and sends off the comets. update() then waits out the
 * return delay and calls appear() again while hits remain. The display's target is raised as
 * comets land, so it trails the hit count. loadParameters() must run first: the other methods rely
 * on the positions and the trimmed target it sets.
 */
#include "game/game_elements/field_objects/boss2_game_element.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_node.h"
#include "core/log_system.h"
#include "game/game_elements/core/comet_pool.h"
#include "game/game_elements/core/element_host.h"
#include "game/game_elements/core/element_parameters.h"
#include "game/game_elements/core/field_visibility.h"
#include "game/game_elements/core/game_elements_manager.h"
#include "game/game_elements/core/goal_scene.h"
#include "game/game_elements/core/goal_trigger.h"
#include "game/game_elements/core/scene_play_state.h"
#include "game/game_elements/core/trigger_manager.h"
#include "game/game_elements/field_objects/zone_cells.h"
#include "game/game_field/chip.h"
#include "game/game_field/game_field_properties.h"
#include "game/game_field/scenes/progressive_scene.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr std::int32_t kBonusMark = 6;
constexpr std::int32_t kHitSoundPriority = 31;

// The markers stay null when the level names no boss scene; the boss then still goes through its
// stages and only shows nothing.
void playFromStart(AE::Marker* marker)
{
    if (marker)
        marker->play(true);
}

} // namespace

Boss2GameElement::Boss2GameElement(GameElementsManager* manager, ElementHost* owner) : IGameElement(manager, owner) {}

Boss2GameElement::~Boss2GameElement()
{
    // The trigger's callback holds this element's address, so the trigger is handed back before
    // anything here is destroyed.
    goal_trigger::release(manager, mTrigger);
    if (mBossSceneOwned)
        delete mBossScene;
}

std::vector<VX::Vector2<int>> Boss2GameElement::parsePositions(const std::string& text)
{
    // For "(3, 5); (4, 6)" the first semicolon is at 6, the entry is "(3, 5)" and its comma is at
    // 2: x is the one character at 1, y the one at 4, and (2, 5) is stored. The next entry starts
    // at 8, past the semicolon and the space.
    std::vector<VX::Vector2<int>> positions;
    std::size_t start = 0;
    while (start < text.size())
    {
        const std::size_t semicolon = text.find(';', start);
        const std::string entry = text.substr(start, semicolon == std::string::npos ? std::string::npos : semicolon - start);
        const std::size_t comma = entry.find(',');
        // "(x, y)": x between the first character and the comma, y from two past the comma to the
        // last character.
        if (comma != std::string::npos && comma >= 1 && comma + 2 < entry.size())
        {
            // Not numbers, or a cell off the field: said and left out, never read as (-1, 0).
            constexpr int kFar = 1 << 16;
            const std::optional<int> x =
                ElementParameters::entryCount(entry.substr(1, comma - 1).c_str(), "PositionsList", -kFar, kFar);
            const std::optional<int> y = ElementParameters::entryCount(
                entry.substr(comma + 2, entry.size() - 1 - (comma + 2)).c_str(), "PositionsList", -kFar, kFar);
            // The check gets the column already lowered by one, the same pair that is stored; the
            // row keeps counting from 1.
            if (x && y && ElementParameters::cellOnField("PositionsList", *x - 1, *y))
                positions.push_back({*x - 1, *y});
        }
        else
            ElementParameters::warn("PositionsList", "entry \"" + entry + "\" is not \"(x, y)\"; it is left out");
        if (semicolon == std::string::npos)
            break;
        // A text that ends in a semicolon puts start beyond its end, which stops the loop without
        // a warning about an empty entry.
        start = semicolon + 2;
    }
    return positions;
}

void Boss2GameElement::loadParameters(const pugi::xml_node& node)
{
    const std::string sceneName = getStringParameter(node, "bossScene");
    mBossScene = sceneName.empty() ? nullptr : resolveSceneNode(sceneName, mBossSceneOwned);
    if (mBossScene)
    {
        AE::ISceneNode* holder = zone_cells::markerHolder(mBossScene, mBossSceneOwned);
        mAppearance = holder->getMarker("appearance");
        mDisappearance = holder->getMarker("disappearance");
    }
    bossStage = kStanding;
    mTotalHits = 0;
    mTargetHits = ElementParameters::count(node, "targetHits", ElementParameters::kTally);

    if (manager)
    {
        mTrigger = new GameTrigger(manager->getTriggerManager());
        mTrigger->setCallback(GameTrigger::Destroyed, [this](std::vector<Chip*>* chips) { onChipsDestroyed(chips); });
        goal_trigger::enlist(manager, mTrigger);
    }
    // Room for the comets of five hits, 5 x 3 = 15, flying together.
    mComets = std::make_unique<CometPool>(
        kCometGroups * kCometsPerHit, ElementParameters::tint(node, "TailsColor"));
    mDestination = ElementParameters::point(node, "RibbonsDestPointX", "RibbonsDestPointY");

    bool owned = false;
    const std::string display = getStringParameter(node, "ProgressScene");
    AE::ISceneNode* scene = display.empty() ? nullptr : resolveSceneNode(display, owned);
    mProgressiveScene = std::make_unique<ProgressiveScene>();
    mProgressiveScene->setParametres(scene, getStringParameter(node, "ProgressMarker").c_str(), owned, 0, 0, 0.0f);

    mPositions = parsePositions(getStringParameter(node, "PositionsList"));
    // The boss can only be met where it stands: a shorter list asks fewer hits.
    // The boss stands only on listed cells of the field: fewer cells ask fewer hits (none: no goal).
    if (static_cast<int>(mPositions.size()) < mTargetHits)
    {
        const std::string held = std::to_string(mPositions.size());
        ElementParameters::warn("PositionsList", "has " + held + " positions for " + std::to_string(mTargetHits) +
                                                     " hits; it takes " + held +
                                                     (mPositions.empty() ? " (no goal)" : ""));
        // Keeping the target within the list's length makes mTotalHits a valid index whenever it
        // is below the target; appear() and load() rely on that. Three usable positions for
        // targetHits = 5 give a target of 3.
        mTargetHits = static_cast<int>(mPositions.size());
    }
    mHitSound = ElementSound("loc_4_3_boss_hitted_sound", VX::kSoundGroupEffects, kHitSoundPriority);
}

void Boss2GameElement::activate()
{
    // appear() fills the zone first, so the trigger is switched on with the boss's cells already
    // in it. Activating again restarts the appearance at the current position, as the hit count is
    // not touched.
    appear(true);
    goal_trigger::switchOn(mTrigger);
}

void Boss2GameElement::deactivate()
{
    goal_trigger::switchOff(mTrigger);
}

void Boss2GameElement::appear(bool fresh)
{
    // Both limits guard the index below: after the last hit mTotalHits equals the target and there
    // may be no further position to read.
    if (mTotalHits >= mTargetHits || mTotalHits >= static_cast<int>(mPositions.size()))
        return;
    const VX::Vector2<int> p = mPositions[static_cast<std::size_t>(mTotalHits)];
    if (mTrigger)
    {
        // Cells left from the old position would let the boss be hit where it no longer stands.
        // When they are kept, the search below skips those already there, so none is entered
        // twice.
        if (fresh)
            while (!mTrigger->mZone.mCells.empty())
            {
                const VX::Vector2<int> cell = mTrigger->mZone.mCells.front(); // a copy: removeCell erases it
                mTrigger->mZone.removeCell(cell);
            }
        TriggerManager* triggers = mTrigger->mManager;
        // Without a trigger manager the width is 0, so each cell fails the range test and the null
        // pointer is never used.
        const int width = triggers ? triggers->fieldWidth() : 0;
        const int height = triggers ? triggers->fieldHeight() : 0;
        // Position "(1, 1)" is stored as (0, 1): column -1 falls off, leaving columns 0 and 1 in
        // rows 0 to 2, six cells on a field large enough. Rows run up to the height itself because
        // y, unlike x, was not lowered by one.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
            {
                const VX::Vector2<int> cell{p.x + dx, p.y + dy};
                auto& cells = mTrigger->mZone.mCells;
                if (cell.x < 0 || cell.x >= width || cell.y < 0 || cell.y > height ||
                    std::find(cells.begin(), cells.end(), cell) != cells.end())
                    continue;
                // A new cell is entered both in the zone's own list and with the trigger manager;
                // the two have to stay in step.
                cells.push_back(cell);
                triggers->addToCluster(cell.x, cell.y, mTrigger);
            }
    }
    placeScene();
    playFromStart(mAppearance);
    bossStage = kAppearing;
}

void Boss2GameElement::placeScene()
{
    const GameFieldProperties* grid = zone_cells::workingCells(owner);
    // Only an owned scene is moved; a node of the mode's scene stays where the mode put it.
    if (!mBossScene || !mBossSceneOwned || !grid || mPositions.empty())
        return;
    const VX::Vector2<int> p = mPositions[static_cast<std::size_t>(std::clamp(mTotalHits, 0, static_cast<int>(mPositions.size()) - 1))];
    // With p.x = 4, a cell width of 50 and a grid offset of 100, the scene goes to 3 x 50 + 100 =
    // 250: one column left of the boss's own, and likewise one row up.
    mBossScene->setWorldPosition({static_cast<float>(p.x - 1) * grid->mCellWidth + static_cast<float>(grid->mGridOffsetX),
                                  static_cast<float>(p.y - 1) * grid->mCellHeight + static_cast<float>(grid->mGridOffsetY)});
}

void Boss2GameElement::addToDisplay(float amount)
{
    if (mProgressiveScene)
        mProgressiveScene->mTargetValue += amount;
}

void Boss2GameElement::update(float dt)
{
    const float visibility = fieldVisibility(owner);
    if (mBossScene && mBossSceneOwned)
    {
        tintNode(mBossScene, VX::Color(1.0f, 1.0f, 1.0f, 1.0f), visibility);
        mBossScene->update(dt);
    }
    // The scene has been advanced just above, so an appearance that ends in this frame lets the
    // boss be hit from now on. With no marker the boss stands at the first update after it
    // appears.
    if (bossStage == kAppearing && (!mAppearance || mAppearance->getState() != AE::Marker::kPlaying))
        bossStage = kStanding;
    // The time runs in all stages but matters only in kHit, and a hit sets it to 0. At exactly 2 s
    // the boss still waits; the first frame beyond that calls appear(), whose change of stage
    // keeps the call from repeating.
    mHittedTime += dt;
    if (bossStage == kHit && mHittedTime > kReturnDelay && mTotalHits < mTargetHits)
        appear(true);
    // Comets go before the display, so a share that lands in this frame is already in the target
    // when the display advances.
    if (mComets)
        mComets->update(dt, visibility, [this](float amount) { addToDisplay(amount); });
    if (mProgressiveScene)
    {
        if (mProgressiveScene->mOwnScene)
            tintNode(mProgressiveScene->getScene(), VX::Color(1.0f, 1.0f, 1.0f, 1.0f), visibility);
        goal_scene::advanceDisplay(*mProgressiveScene, dt);
    }
    if (mTotalHits >= mTargetHits)
        mCompleteTime += dt;
}

void Boss2GameElement::onChipsDestroyed(std::vector<Chip*>* chips)
{
    // A hit ends kStanding at once, so further bonus chips count for nothing until the boss stands
    // again. The second test also keeps a target of 0 from reaching the division below.
    if (bossStage != kStanding || mTotalHits >= mTargetHits)
        return;
    const auto bonus = std::find_if(chips->begin(), chips->end(), [](const Chip* chip) {
        const auto& lost = chip->mBehaviors.mDestroyedTypes;
        return std::find(lost.begin(), lost.end(), kBonusMark) != lost.end();
    });
    if (bonus == chips->end())
        return;
    bossStage = kHit;
    playFromStart(mDisappearance);
    mHitSound.play();
    // With a target of 5 a hit is worth 0.2, and each of its three comets brings about 0.067.
    const float amount = 1.0f / static_cast<float>(mTargetHits);
    // Each comet carries a third of the hit; with every comet flying the hit counts at once.
    if (!mComets || !mComets->launch(kCometsPerHit, goal_scene::chipScreenPosition(owner, **bonus), mDestination,
                                     amount / static_cast<float>(kCometsPerHit), kCometsPerHit - 1))
        addToDisplay(amount);
    // From here the count already points to the next position, though the zone and the scene stay
    // at the old one until appear() runs.
    ++mTotalHits;
    mHittedTime = 0.0f;
}

float Boss2GameElement::getProgress()
{
    if (mTargetHits <= 0)
        return 1.0f;
    // Two hits of four give 0.45. The last hit brings 0.9, and 1.0 follows only when mCompleteTime
    // reaches 2 s.
    return static_cast<float>(mTotalHits) / static_cast<float>(mTargetHits) * 0.9f +
           (mCompleteTime >= kReturnDelay ? 0.1f : 0.0f);
}

void Boss2GameElement::drawTopLayers()
{
    goal_scene::drawOwnedTop(mBossScene, mBossSceneOwned);
}

void Boss2GameElement::drawBottomLayers()
{
    goal_scene::drawOwnedBottom(mBossScene, mBossSceneOwned);
    if (mComets)
        mComets->draw();
}

void Boss2GameElement::drawMiddleLayers()
{
    goal_scene::drawOwnedMiddle(mBossScene, mBossSceneOwned);
    // The display's full range of layers is drawn in this one pass, so it has no part in the
    // bottom and top passes. A display that belongs to the mode is not drawn here.
    if (mProgressiveScene && mProgressiveScene->mOwnScene)
        goal_scene::drawOwnedRange(mProgressiveScene.get(), std::numeric_limits<float>::lowest(),
                                   std::numeric_limits<float>::max());
}

int Boss2GameElement::save(SaveGameOutputSerializer& out)
{
    IGameElement::save(out);
    out.saveInt("bossStage", bossStage);
    if (mTrigger)
        out.saveObject("mTrigger", *mTrigger);
    out.saveFloat("mHittedTime", mHittedTime);
    out.saveInt("mTotalHits", mTotalHits);
    if (mProgressiveScene)
        out.saveObject("mProgressiveScene", *mProgressiveScene);
    // The return value is the result of this call alone; the comets and the play state written
    // after it do not change it.
    const int result = out.saveFloat("mCompleteTime", mCompleteTime);
    // The hits on their way reach the display as their comets land.
    if (mComets)
        mComets->save(out, "mCometsInFlight");
    // "@back" nodes are the mode's: its back scene keeps them.
    scene_play_state::save(out, "mBossScenes", {mBossSceneOwned ? mBossScene : nullptr});
    return result;
}

int Boss2GameElement::load(SaveGameInputSerializer& in)
{
    IGameElement::load(in);
    std::int32_t stage = bossStage;
    in.loadInt("bossStage", stage);
    // A damaged stage is forced into 0 to 2, since neither update() nor the callback has a way out
    // of an unknown one.
    const std::int32_t savedStage = std::clamp(stage, static_cast<std::int32_t>(kAppearing), static_cast<std::int32_t>(kHit));
    bossStage = savedStage;
    if (mTrigger)
        in.loadObject("mTrigger", *mTrigger);
    in.loadFloat("mHittedTime", mHittedTime);
    // A damaged time would hold a boss just hit there for good.
    if (!std::isfinite(mHittedTime) || mHittedTime < 0.0f)
        mHittedTime = 0.0f;
    std::int32_t hits = mTotalHits;
    in.loadInt("mTotalHits", hits);
    // Clamped because the count is used as an index into mPositions.
    mTotalHits = std::clamp(hits, 0, mTargetHits);
    loadProgressiveScene(in, "mProgressiveScene", mProgressiveScene);
    const int result = in.loadFloat("mCompleteTime", mCompleteTime);
    const bool cometsSaved = mComets && mComets->load(in, "mCometsInFlight", [this](float amount) { addToDisplay(amount); });
    // An older save holds no comets: the display shows at least the hits taken.
    if (!cometsSaved && mProgressiveScene && mTargetHits > 0)
        mProgressiveScene->mTargetValue =
            std::max(mProgressiveScene->mTargetValue, static_cast<float>(mTotalHits) / static_cast<float>(mTargetHits));
    const std::vector<AE::ISceneNode*> scenes{mBossSceneOwned ? mBossScene : nullptr};
    // One just hit plays its disappearance on where it stood and, while hits remain, appears at
    // its next place as in play; a save without its scene's play state brings it straight there.
    if (savedStage == kHit && scene_play_state::load(in, "mBossScenes", scenes) == 0)
        bossStage = kHit;
    else if (mTotalHits < mTargetHits)
    {
        // appear() restarts the appearance and sets kAppearing, so the saved stage and play state
        // have to be put back after it, not before.
        appear(false);
        // A boss that stood takes the next hit at once, its scene going on as it played there.
        if (savedStage == kStanding)
            bossStage = kStanding;
        if (savedStage != kHit)
            scene_play_state::load(in, "mBossScenes", scenes);
    }
    return result;
}
