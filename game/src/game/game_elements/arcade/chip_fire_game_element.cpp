#include "game/game_elements/arcade/chip_fire_game_element.h"

#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "core/log_system.h"
#include "core/random.h"
#include "game/game_elements/arcade/field_cells.h"
#include "game/game_elements/core/element_host.h"
#include "game/game_elements/core/element_names.h"
#include "game/game_elements/core/element_parameters.h"
#include "game/game_elements/core/goal_scene.h"
#include "game/game_elements/core/goal_trigger.h"
#include "game/game_elements/core/scene_play_state.h"
#include "game/game_field/cell.h"
#include "game/game_field/chip.h"
#include "game/game_field/game_field.h"
#include "game/game_field/game_field_properties.h"
#include "game/game_field/scenes/progressive_scene.h"
#include "game/game_field/tails/sin_wave_ribbon.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kPlacementDraws = 20;
constexpr float kDepthBound = 1000000.0f;
// The saved chip position of a fire without a chip.
const VX::Vector2<float> kFireWithoutChip{-1.0f, -1.0f};

// size x rand15()/32767 truncated; a size of 0 draws 0.
int drawIndex(int size)
{
    if (size <= 0)
        return 0;
    return static_cast<int>(static_cast<float>(size) * static_cast<float>(VX::rand15()) / 32767.0f);
}

} // namespace

ChipFireGameElement::ChipFireGameElement(GameElementsManager* manager, ElementHost* owner)
    : IGameElement(manager, owner),
      mTailParametres(static_cast<SinWaveRibbonParametres*>(ICustomTailParametres::create("SinWaveRibbon")))
{
}

// The trigger's callback points at this element: it goes with it. The ribbon reads its parameter
// set to the end, so it goes first.
ChipFireGameElement::~ChipFireGameElement()
{
    goal_trigger::release(manager, mChipDestroyingInspectingTrigger);
    mTail.reset();
}

void ChipFireGameElement::loadFire(const pugi::xml_node& node)
{
    mTailParametres->load(node);
    // The ribbon's sprite loads as the fire starts: a missing one would be fatal mid-level.
    if (!ElementParameters::requireSprite(node, "RibbonSpriteFile", "RibbonSpriteTable"))
        return;
    mTail.reset(static_cast<SinWaveRibbon*>(mTailParametres->createTail()));
    const std::string sceneName = getStringParameter(node, "FireSceneFile");
    if (sceneName.empty())
        ElementParameters::warn("FireSceneFile", "names no scene; the fire is not shown");
    else
        mFireScene.reset(ElementParameters::scene("FireSceneFile", sceneName));
    if (mFireScene)
        mFireScene->play(true);
}

void ChipFireGameElement::loadParameters(const pugi::xml_node& node)
{
    mCatches = 0;
    mTargetCatches = ElementParameters::count(node, "TargetCatches", ElementParameters::kTally);
    loadFire(node);
    mChipDestroyingInspectingTrigger = goal_trigger::watchDestroyedChips(
        manager, [this](std::vector<Chip*>* chips) { onChipsDestroyed(chips); });
}

void ChipFireGameElement::activate()
{
    goal_trigger::switchOn(mChipDestroyingInspectingTrigger);
    placeOnRandomChip();
}

void ChipFireGameElement::deactivate() { goal_trigger::switchOff(mChipDestroyingInspectingTrigger); }

void ChipFireGameElement::restoreAfterLoad() { goal_trigger::switchOn(mChipDestroyingInspectingTrigger); }

int ChipFireGameElement::save(SaveGameOutputSerializer& out)
{
    IGameElement::save(out);
    out.saveInt("mCatches", mCatches);
    out.saveVector2("mChipPosition", mChip && !mChip->mDestroyed ? mChip->mPosition : kFireWithoutChip);
    saveCount(out);
    // After the members older saves hold: the flame's phase and the flight under way.
    scene_play_state::save(out, "mFireScenePlay", {mFireScene.get()});
    if (mTail)
        out.saveObject("mTail", *mTail);
    return 0;
}

int ChipFireGameElement::load(SaveGameInputSerializer& in)
{
    const int result = IGameElement::load(in);
    in.loadInt("mCatches", mCatches);
    mCatches = std::max(mCatches, 0);
    // The fire stands on its chip again; without one (an older save) it flies to a random chip on
    // the next update.
    VX::Vector2<float> position = kFireWithoutChip;
    in.loadVector2("mChipPosition", position);
    mChip = chipAtSavedPosition(owner, position);
    if (mChip && mTail)
        mTail->start(chipPoint(*mChip), chipPoint(*mChip));
    // Drawn on its chip from the first frame: an element not yet active is drawn but not updated,
    // and its scene would stand at the screen's corner.
    if (mChip && mFireScene)
        mFireScene->setPosition(chipPoint(*mChip));
    loadCount(in);
    scene_play_state::load(in, "mFireScenePlay", {mFireScene.get()});
    // A fire saved in flight flies on from where it was; one that had landed keeps its trail.
    if (mChip && mTail && in.findElement("mTail") && in.loadObject("mTail", *mTail) == 0 && mFireScene)
        mFireScene->setPosition(mTail->isArrived() ? chipPoint(*mChip) : mTail->getHeadPosition());
    updateCount();
    return result;
}

float ChipFireGameElement::getProgress()
{
    if (mTargetCatches <= 0)
        return 1.0f;
    // Catches past the goal count for nothing: the level's goal is the mean of its elements', and a
    // fire above 1 would end the level with the others unmet.
    return std::min(static_cast<float>(mCatches) / static_cast<float>(mTargetCatches), 1.0f);
}

VX::Vector2<float> ChipFireGameElement::chipPoint(const Chip& chip) const
{
    const GameField* field = owner ? owner->mGameField : nullptr;
    const VX::Vector2<float> centre = goal_scene::chipScreenPosition(owner, chip);
    if (!field)
        return centre;
    return {centre.x - 0.5f * field->mCellWidth, centre.y - 0.5f * field->mCellHeight};
}

Chip* ChipFireGameElement::pickChip() const
{
    const GameField* field = owner ? owner->mGameField : nullptr;
    const GameFieldProperties* grid = field ? field->workingGrid() : nullptr;
    for (int i = 0; grid && i < kPlacementDraws; ++i)
    {
        const int row = drawIndex(grid->mGridHeight);
        const int column = drawIndex(grid->mGridWidth);
        if (const Cell* cell = grid->getCell(column, row); cell && cell->chip)
            return cell->chip;
    }
    const ElementParameters::Scope scope = parameterScope();
    ElementParameters::warn("FireSceneFile", "finds no chip on the field to sit on");
    return nullptr;
}

void ChipFireGameElement::placeOnRandomChip()
{
    Chip* found = pickChip();
    if (!found)
        return;
    // The very first flight comes from the screen's corner.
    const VX::Vector2<float> start = mChip ? chipPoint(*mChip) : VX::Vector2<float>{0.0f, 0.0f};
    if (mTail)
        mTail->start(start, chipPoint(*found));
    mChip = found;
}

void ChipFireGameElement::onCaught()
{
    ++mCatches;
    placeOnRandomChip();
}

void ChipFireGameElement::onChipsDestroyed(std::vector<Chip*>* chips)
{
    if (!chips)
        return;
    if (mChip && std::find(chips->begin(), chips->end(), mChip) != chips->end())
        onCaught();
    else
        onSpared();
}

void ChipFireGameElement::update(float dt)
{
    if (!mChip || mChip->mDestroyed)
        placeOnRandomChip();
    updateTimer(dt);
    if (mFireScene)
        mFireScene->update(dt);
    if (mTail)
        mTail->update(dt);
    VX::Vector2<float> at = mTail ? mTail->getHeadPosition() : VX::Vector2<float>{};
    if (!mTail || mTail->isArrived())
    {
        if (mChip && !mChip->mDestroyed)
            at = chipPoint(*mChip);
        else
            placeOnRandomChip();
    }
    if (mFireScene)
        mFireScene->setPosition(at);
    updateCount();
}

void ChipFireGameElement::drawTopLayers()
{
    if (mFireScene)
        AE::drawSceneRange(mFireScene.get(), 0.0f, kDepthBound);
}

void ChipFireGameElement::drawBottomLayers()
{
    if (mFireScene)
        AE::drawSceneRange(mFireScene.get(), -kDepthBound, 0.0f);
    drawBetweenLayers();
    if (mTail)
        mTail->draw();
}

ChipFireCountDownGameElement::ChipFireCountDownGameElement(GameElementsManager* manager, ElementHost* owner)
    : ChipFireGameElement(manager, owner)
{
}

ChipFireCountDownGameElement::~ChipFireCountDownGameElement() = default;

void ChipFireCountDownGameElement::loadParameters(const pugi::xml_node& node)
{
    mMaxCounts = mCountsLeft = ElementParameters::count(node, "MaxCounts", ElementParameters::kTally);
    loadFire(node);
    const std::string textNodeName = getStringParameter(node, "textNodeName");
    if (!textNodeName.empty() && mFireScene)
        mCountTextNode = AE::findNode(mFireScene.get(), textNodeName.c_str());
    if (mCountTextNode)
    {
        mCountTextNode->stop(true);
        updateCount();
    }
    mStartSteps = ElementParameters::count(node, "StartSteps", ElementParameters::kTally);

    mChipDestroyingInspectingTrigger = goal_trigger::watchDestroyedChips(
        manager, [this](std::vector<Chip*>* chips) { onChipsDestroyed(chips); });
    if (mChipDestroyingInspectingTrigger)
        mChipDestroyingInspectingTrigger->setCallback(GameTrigger::Aux,
                                                      [this](std::vector<Chip*>* chips) { onChipsDestroyed(chips); });

    mTimerScene = std::make_unique<ProgressiveScene>();
    mStartTime = static_cast<float>(ElementParameters::count(node, "startTime", ElementParameters::kSeconds));
    mBonusTime = static_cast<float>(ElementParameters::count(node, "bonusTime", ElementParameters::kSeconds));
    bool owned = false;
    if (AE::ISceneNode* bar = resolveSceneNode("progress_timer_xml", owned))
        mTimerScene->setParametres(bar, "progress", owned, 0, 0, 1.0f);
}

void ChipFireCountDownGameElement::activate()
{
    ChipFireGameElement::activate();
    mTimeLeft = mStartTime;
}

float ChipFireCountDownGameElement::getProgress() { return mStartSteps > 0 ? 0.0f : 1.0f; }

void ChipFireCountDownGameElement::placeOnRandomChip()
{
    mTimeLeft = std::min(mTimeLeft + mBonusTime, mStartTime);
    Chip* found = pickChip();
    if (!found)
        return;
    const VX::Vector2<float> start =
        mChip && !mChip->mDestroyed ? chipPoint(*mChip) : (mTail ? mTail->getHeadPosition() : VX::Vector2<float>{});
    if (mTail)
        mTail->start(start, chipPoint(*found));
    mChip = found;
    mCountsLeft = mMaxCounts;
}

void ChipFireCountDownGameElement::onCaught()
{
    // The step total is cleared toward 0: each count the fire still had is worth one step more.
    mStartSteps -= mCountsLeft + 1;
    mLastSwapCount.mLastSeen = playerMoveCount(owner);
    placeOnRandomChip();
}

void ChipFireCountDownGameElement::onSpared()
{
    if (!mLastSwapCount.passes(playerMoveCount(owner)))
        return;
    if (mCountsLeft > -1)
        --mCountsLeft;
}

void ChipFireCountDownGameElement::saveCount(SaveGameOutputSerializer& out)
{
    out.saveInt("mCountsLeft", mCountsLeft);
    out.saveInt("mStartSteps", mStartSteps);
    out.saveFloat("mTimeLeft", mTimeLeft);
    // Later: the timer bar as it stood, easing and glow included.
    if (mTimerScene)
        out.saveObject("mTimerScene", *mTimerScene);
}

void ChipFireCountDownGameElement::loadCount(SaveGameInputSerializer& in)
{
    in.loadInt("mCountsLeft", mCountsLeft);
    mCountsLeft = std::clamp(mCountsLeft, -1, std::max(mMaxCounts, -1));
    in.loadInt("mStartSteps", mStartSteps);
    in.loadFloat("mTimeLeft", mTimeLeft);
    if (!std::isfinite(mTimeLeft))
        mTimeLeft = mStartTime;
    loadDisplayOrStand(in, "mTimerScene", mTimerScene.get(), mStartTime > 0.0f ? mTimeLeft / mStartTime : 0.0f);
}

void ChipFireCountDownGameElement::restoreAfterLoad()
{
    ChipFireGameElement::restoreAfterLoad();
    // The saved count is the old field's; the move counter starts again with the loaded one.
    mLastSwapCount.mLastSeen = playerMoveCount(owner);
}

void ChipFireCountDownGameElement::updateTimer(float dt)
{
    if (!mTimerScene || !mTimerScene->getScene())
        return;
    mTimeLeft -= dt;
    // A timer of no length shows empty.
    mTimerScene->mTargetValue = mStartTime > 0.0f ? mTimeLeft / mStartTime : 0.0f;
    goal_scene::advanceDisplay(*mTimerScene, dt);
}

void ChipFireCountDownGameElement::updateCount()
{
    if (!mCountTextNode)
        return;
    const int frame = std::max(mCountsLeft, 0);
    mCountTextNode->setTime(static_cast<float>(frame) * mCountTextNode->getAnimation().mFrameTime, true);
}

void ChipFireCountDownGameElement::drawBetweenLayers()
{
    if (mTimerScene && mTimerScene->mOwnScene && mTimerScene->getScene())
        AE::drawScene(mTimerScene->getScene());
}
