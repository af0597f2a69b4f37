/*
 * Counts destroyed chips towards a target and narrows the counting zone as the share grows.
 * loadParameters copies the initial zone into the current one and creates the trigger, whose
 * callback leads to onChipsDestroyed; there counts() picks the chips and shrinkZone() cuts the
 * current zone when a threshold is passed. The display only follows: update() hands it the share
 * from getProgress(). load() needs loadParameters to have run, because the target and the trigger
 * come from there and not from the save.
 */
#include "game/game_elements/goals/change_zone_progressive_scene_game_element.h"

#include "animationeditor/scene_node.h"
#include "game/game_elements/core/element_names.h"
#include "game/game_elements/core/element_parameters.h"
#include "game/game_field/behavior.h"
#include "game/game_field/chip.h"
#include "game/game_elements/core/goal_scene.h"
#include "game/game_elements/core/goal_trigger.h"
#include "game/game_field/scenes/progressive_scene.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

#include <algorithm>
#include <map>
#include <string>

ChangeZoneProgressiveSceneGameElement::ChangeZoneProgressiveSceneGameElement(GameElementsManager* manager,
                                                                             ElementHost* owner)
    : IGameElement(manager, owner)
{
}

ChangeZoneProgressiveSceneGameElement::~ChangeZoneProgressiveSceneGameElement()
{
    mProgressiveScene.reset();
    // The trigger's callback captures this, so the element has to give it up before it is gone.
    goal_trigger::release(manager, mTrigger);
}

void ChangeZoneProgressiveSceneGameElement::loadParameters(const pugi::xml_node& node)
{
    const std::string reference = getStringParameter(node, "ProgressScene");
    bool owned = false;
    AE::ISceneNode* scene = resolveSceneNode(reference, owned);
    if (reference.empty())
        ElementParameters::warn("ProgressScene", "names no scene; nothing is shown");
    mProgressiveScene = std::make_unique<ProgressiveScene>();
    mProgressiveScene->setParametres(scene, getStringParameter(node, "ProgressMarker").c_str(), owned, 0, 0, 0.0f);

    mInitialZone.loadFromXml(findZone(node, "InitialZone"));
    // Steps cut only this copy; mInitialZone keeps the cells as loaded.
    mCurrentZone.mCells = mInitialZone.mCells;

    mOffsetY = ElementParameters::screenPoint(node, "OffsetY");
    mOffsetX = ElementParameters::screenPoint(node, "OffsetX");
    mStepsCount = static_cast<std::uint32_t>(ElementParameters::count(node, "StepsCount", 0, 0, 1000));
    mCurrentStep = 0;
    mActionChipBehavior = ElementParameters::behaviour("ActionChipBehavior", getStringParameter(node, "ActionChipBehavior"));
    mActionChipsGroup = ElementParameters::count(node, "ActionChipsGroup", ElementParameters::kChipGroup);
    mTargetChipsCount = static_cast<std::uint32_t>(ElementParameters::count(node, "TargetChipsCount", ElementParameters::kTally));
    mCurrentChipsCount = 0;

    mTrigger = goal_trigger::watchDestroyedChips(manager, [this](std::vector<Chip*>* chips) { onChipsDestroyed(chips); });
}

// The behaviour decides only for group 0 and a cell inside the current zone. With group 3, a chip
// of group 3 counts wherever it lies; with group 0, a chip outside the zone is still compared,
// against 0.
bool ChangeZoneProgressiveSceneGameElement::counts(const Chip& chip) const
{
    // The cast drops the fraction, so a position of (3.7, 5.2) is looked up as cell (3, 5).
    const VX::Vector2<int> cell(static_cast<int>(chip.mPosition.x), static_cast<int>(chip.mPosition.y));
    const auto& zone = mCurrentZone.mCells;
    if (mActionChipsGroup == 0 && std::find(zone.begin(), zone.end(), cell) != zone.end())
    {
        const auto& types = chip.mBehaviors.mDestroyedTypes;
        return std::find(types.begin(), types.end(), mActionChipBehavior) != types.end();
    }
    return chip.mGroup == mActionChipsGroup;
}

void ChangeZoneProgressiveSceneGameElement::onChipsDestroyed(std::vector<Chip*>* chips)
{
    for (const Chip* chip : *chips)
    {
        if (!counts(*chip))
            continue;
        // The cap also holds the count at 0 when the target is 0.
        mCurrentChipsCount = std::min(mCurrentChipsCount + 1, mTargetChipsCount);
        // Single precision on purpose: 2 of 10 with 5 steps passes the first threshold.
        const float progress = getProgress();
        // The test is strict and runs once per counted chip, so a chip takes at most one step.
        // With target 8 and 4 steps the second chip gives 0.25, which does not pass 0.25; the
        // third gives 0.375 and does. Chips counted after the cap is reached still run the test
        // and can take steps left behind.
        if (mStepsCount > 0 &&
            static_cast<double>(progress) > static_cast<double>(mCurrentStep + 1) / static_cast<double>(mStepsCount))
        {
            ++mCurrentStep;
            // The cut happens inside the loop, so the remaining chips of the same report are
            // judged against the smaller zone.
            if (mOffsetX != 0)
                shrinkZone();
        }
    }
}

void ChangeZoneProgressiveSceneGameElement::shrinkZone()
{
    // One pick per row: the greatest x from the right, the smallest from the left; on equal x the
    // first in zone order. Every row is handled, however far down the zone reaches.
    std::map<int, VX::Vector2<int>> picks;
    for (const VX::Vector2<int>& cell : mCurrentZone.mCells)
    {
        // emplace leaves an existing pick alone, and a later cell replaces it only when strictly
        // further out. For x 2, 4, 3 in one row a negative offset picks 4, a positive one 2.
        const auto [pick, added] = picks.emplace(cell.y, cell);
        if (!added && (mOffsetX < 0 ? cell.x > pick->second.x : cell.x < pick->second.x))
            pick->second = cell;
    }
    // picks holds copies, so moving cells during the erase does not disturb the test. A row of one
    // cell disappears altogether.
    std::erase_if(mCurrentZone.mCells, [&](const VX::Vector2<int>& cell) {
        const auto pick = picks.find(cell.y);
        return pick != picks.end() && pick->second == cell;
    });
}

float ChangeZoneProgressiveSceneGameElement::getProgress()
{
    if (mTargetChipsCount == 0)
        return 0.0f;
    return static_cast<float>(mCurrentChipsCount) / static_cast<float>(mTargetChipsCount);
}

void ChangeZoneProgressiveSceneGameElement::activate() { goal_trigger::switchOn(mTrigger); }

void ChangeZoneProgressiveSceneGameElement::deactivate() { goal_trigger::switchOff(mTrigger); }

void ChangeZoneProgressiveSceneGameElement::update(float dt)
{
    if (!mProgressiveScene)
        return;
    mProgressiveScene->mTargetValue = getProgress();
    goal_scene::advanceDisplay(*mProgressiveScene, dt);
}

void ChangeZoneProgressiveSceneGameElement::drawTopLayers() { goal_scene::drawOwnedTop(mProgressiveScene.get()); }

void ChangeZoneProgressiveSceneGameElement::drawMiddleLayers() { goal_scene::drawOwnedMiddle(mProgressiveScene.get()); }

void ChangeZoneProgressiveSceneGameElement::drawBottomLayers() { goal_scene::drawOwnedBottom(mProgressiveScene.get()); }

int ChangeZoneProgressiveSceneGameElement::save(SaveGameOutputSerializer& out)
{
    IGameElement::save(out);
    if (mProgressiveScene)
        out.saveObject("mProgressiveScene", *mProgressiveScene);
    out.saveObject("mInitialZone", mInitialZone);
    out.saveObject("mCurrentZone", mCurrentZone);
    if (mTrigger)
        out.saveObject("mTrigger", *mTrigger);
    out.saveUnsigned("mCurrentStep", mCurrentStep);
    return out.saveUnsigned("mCurrentChipsCount", mCurrentChipsCount);
}

int ChangeZoneProgressiveSceneGameElement::load(SaveGameInputSerializer& in)
{
    IGameElement::load(in);
    loadProgressiveScene(in, "mProgressiveScene", mProgressiveScene);
    in.loadObject("mInitialZone", mInitialZone);
    // Zone and step belong together: thresholds already passed are not taken again, so a restored
    // step with an uncut zone would leave the rows too wide.
    in.loadObject("mCurrentZone", mCurrentZone);
    if (mTrigger)
        in.loadObject("mTrigger", *mTrigger);
    in.loadUnsigned("mCurrentStep", mCurrentStep);
    const int result = in.loadUnsigned("mCurrentChipsCount", mCurrentChipsCount);
    // A damaged save must not hold more than the level's target.
    mCurrentChipsCount = std::min(mCurrentChipsCount, mTargetChipsCount);
    return result;
}
