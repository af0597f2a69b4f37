/*
 * Carries a swap of two chips from pointer input to its outcome. onPress and updateDrag both end
 * in startSwap, which adds a ChipSwap to mSwaps; update steps it until it is Done and then erases
 * it. While a swap runs, the cells and mPosition stay as they were and the motion lives in
 * mInterpolatedOffset; exchangeChips changes the board in one step at the end of the forward
 * phase. The hint search uses the same exchange to try a pair and undo it. Hint and selection are
 * raw pointers, let go by reset and, when a chip is destroyed, by onChipDestroyed.
 */
#include "game/game_field/swap_field_controller.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "core/log_system.h"
#include "core/vtimer.h"
#include "core/xml_data_reader.h"
#include "game/game_field/bonus_group.h"
#include "game/game_field/chip.h"
#include "game/game_field/chip_appearence.h"
#include "game/game_field/config_key.h"
#include "game/game_field/controller_save_data.h"
#include "game/game_field/effects/combo_system.h"
#include "game/game_field/field_numbers.h"
#include "game/game_field/field_elements.h"
#include "game/game_field/game_field.h"
#include "game/game_field/render/game_field_renderer.h"
#include "game/game_field/field_host.h"

#include <algorithm>
#include <cmath>

using FieldNumbers::cellOf;

namespace {

constexpr float kPi = 3.1415925f;

// Eases from 0 to 1 as t goes from 0 to 1.
float swapEase(float t) { return std::min(0.5f * std::sin(-kPi * (t + 0.5f)) + 0.5f, 1.0f); }

void clearShake(Chip* chip)
{
    chip->mInterpolatedOffset = VX::Vector2<float>();
    chip->mShakeVelocity = VX::Vector2<float>();
}

// A loaded scene's root only holds the scene's top node, which carries its markers.
AE::Marker* findSceneMarker(AE::ISceneNode* scene, const char* name)
{
    // front() needs at least one child, so an empty root gives null, which callers treat like a
    // missing marker.
    if (!scene || scene->getChildren().empty())
        return nullptr;
    return scene->getChildren().front()->findMarker(name);
}

} // namespace

// ---- ChipSwap ----

ChipSwap::ChipSwap(SwapFieldController* controller, Chip* first, Chip* second)
    : mFirst(first), mSecond(second), mController(controller)
{
    // ANIM keeps both chips out of further swaps, since canSwap and restore accept only chips in
    // STND.
    for (Chip* chip : {first, second})
    {
        chip->mState = ANIM;
        clearShake(chip);
    }
    controller->mLastSwapFirst = first;
    controller->mLastSwapSecond = second;
    controller->mHintTimer = 0.0f;
    // The wait for a new hint restarts with every swap, but a hint already found is dropped only
    // when this swap takes one of its chips.
    const bool hinted = first == controller->mHintFirst || first == controller->mHintSecond ||
                        second == controller->mHintFirst || second == controller->mHintSecond;
    if (hinted)
    {
        controller->dropHint();
        controller->mHintAnimationTime = 0.0f;
    }
    if (controller->mField->mOwner)
        controller->mField->mOwner->hideHint();
}

// The clock runs per phase: Forward eases k from 0 to 1, Back runs the same curve from 1 to 0, and
// k is the share of the way to the other chip. With a delay of 0.1 and 0.05 elapsed, progress and
// k are both 0.5 and the chips meet halfway. A phase ends only when the elapsed time exceeds the
// delay, so restore can call this with h of 0 and a full clock without finishing the swap.
void ChipSwap::update(float h)
{
    mElapsed += h;
    if (mState == Done)
        return;
    const bool forward = mState == Forward;
    const float delay = forward ? SwapFieldController::sChipSwappingForwardDelay : SwapFieldController::sChipSwappingBackDelay;
    // A delay of 0 is a swap without motion, not a division by it (NaN offsets for good).
    const float progress = delay > 0.0f ? mElapsed / delay : 1.0f;
    const float k = swapEase(forward ? progress : 1.0f - progress);
    mFirst->mInterpolatedOffset = (mSecond->mPosition - mFirst->mPosition) * k;
    mSecond->mInterpolatedOffset = (mFirst->mPosition - mSecond->mPosition) * k;
    if (mElapsed <= delay)
        return;

    mFirst->mState = STND;
    mSecond->mState = STND;
    if (!forward)
    {
        mState = Done;
        return;
    }
    // The exchange comes before the search so that lines are looked for on the swapped board; the
    // same call further down undoes it when nothing is found.
    mController->exchangeChips(mFirst, mSecond);
    const int found = mController->checkSwapLines(mFirst, mSecond);
    if (found > 0)
    {
        mState = Done;
        // mPosition is now the new cell while the offset still points about one cell further; left
        // in place, it would show the chip beyond where it landed.
        clearShake(mFirst);
        clearShake(mSecond);
        if (FieldElements* elements = mController->mField->elements())
        {
            elements->chipMoved(mFirst);
            elements->chipMoved(mSecond);
        }
        mController->mComboSystem->raiseComboLevel(mFirst, mSecond);
        mController->mMoveCounter += 1;
        return;
    }
    mController->exchangeChips(mFirst, mSecond);
    // The positions are the original ones again and Back starts with k at 1, so each chip still
    // leans fully over the other's cell and the motion continues without a jump.
    mFirst->mState = ANIM;
    mSecond->mState = ANIM;
    mElapsed = 0.0f;
    mState = Back;
}

// ---- SwapFieldController ----

SwapFieldController::SwapFieldController(GameField* field) : mField(field)
{
    // The combo system has to exist before reset, which uses it without a null check. The scenes
    // are loaded before it too, because reset is what stops and disables them for the start.
    VX::VTimer timer;
    readConfig();
    mComboSystem = std::make_unique<ComboSystem>(this);
    VX::VTimer sceneTimer;
    mNoMovesScene.reset(AE::loadScene("no_possible_moves_xml"));
    if (!mNoMovesScene)
        VX::logMessage("WARNING: Can't load no moves scene");
    VX::logMessage("@@@ mNoMovesScene loading %f", sceneTimer.getElapsedSeconds());
    sceneTimer.reset();
    mChipSelectionScene.reset(AE::loadScene("chip_selection_xml"));
    if (!mChipSelectionScene)
        VX::logMessage("WARNING: Can't load chip selection scene");
    VX::logMessage("@@@ mChipSelectionScene loading %f", sceneTimer.getElapsedSeconds());
    mInputEnabled = true;
    VX::VTimer resetTimer;
    reset(true);
    VX::logMessage("@@@ SwapFieldController::reset loading %f", resetTimer.getElapsedSeconds());
    VX::logMessage("@@@ SwapFieldController::SwapFieldController loading %f", timer.getElapsedSeconds());
}

SwapFieldController::~SwapFieldController() = default;

// If the file does not load, the initial values stay in force. Three of the delays are static, so
// building another controller rewrites them for those already running; mChipDestroyingDelay and
// mHintDelay belong to this one.
void SwapFieldController::readConfig()
{
    VX::XmlDataReader reader;
    constexpr const char* kSwapConfig = "swap_controller_config_xml";
    if (!reader.load("default", kSwapConfig))
        return;
    readConfigSeconds(reader, kSwapConfig, "ChipSwappingForwardDelay", sChipSwappingForwardDelay);
    readConfigSeconds(reader, kSwapConfig, "ChipSwappingBackDelay", sChipSwappingBackDelay);
    readConfigSeconds(reader, kSwapConfig, "ChipDestroyingDelay", mChipDestroyingDelay);
    readConfigSeconds(reader, kSwapConfig, "BonusDelay", sBonusDelay);
    readConfigSeconds(reader, kSwapConfig, "HintDelay", mHintDelay);
}

// Landed groups stay in mBonusGroups until the next update erases them; draw and isBonusTarget
// skip them meanwhile.
void SwapFieldController::landBonusGroups()
{
    // A group lands on the update after its flight has run out: two updates of more than the
    // flight each, whatever the delay.
    for (const auto& group : mBonusGroups)
        for (int step = 0; step < 2 && !group->isFinished(); ++step)
            group->update(sBonusDelay + 1.0f);
}

void SwapFieldController::capture(ControllerSaveData& data) const
{
    // Emptied before anything is added, so a reused record does not keep its old swaps.
    data = ControllerSaveData();
    mComboSystem->capture(data);
    // Null unless the cell at the chip's position really holds this chip, so a swap is not saved
    // under a cell that belongs to another chip.
    const auto cellOfChip = [&](const Chip* chip) -> const Cell* {
        const Cell* cell = mField->getCellAt(chip->mPosition.x, chip->mPosition.y);
        return cell && cell->chip == chip ? cell : nullptr;
    };
    for (const auto& swap : mSwaps)
    {
        // Forward or back, both chips stand in their own cells until the swap ends.
        const Cell* first = cellOfChip(swap->mFirst);
        const Cell* second = cellOfChip(swap->mSecond);
        if (swap->mState == ChipSwap::Done || !first || !second)
            continue;
        // A cell is stored as x + y * gridWidth: with a width of 8, column 3 of row 2 becomes 19,
        // and restore gets back 19 % 8 = 3 and 19 / 8 = 2. The field must therefore have the same
        // width on restore.
        data.mSwaps.push_back({std::uint32_t(first->x) + std::uint32_t(first->y) * std::uint32_t(mField->gridWidth),
                               std::uint32_t(second->x) + std::uint32_t(second->y) * std::uint32_t(mField->gridWidth),
                               swap->mState, swap->mElapsed});
    }
}

void SwapFieldController::restore(const ControllerSaveData& data)
{
    mComboSystem->restore(data);
    // At least 1, because cell indices are divided by it.
    const std::uint32_t width = std::max<std::uint32_t>(mField->gridWidth, 1u);
    const auto cellAt = [&](std::uint32_t index) -> Cell* {
        return mField->getCell(int(index % width), int(index / width));
    };
    for (const SwapSaveData& saved : data.mSwaps)
    {
        Cell* first = cellAt(saved.mFirstCell);
        Cell* second = cellAt(saved.mSecondCell);
        // Exactly one step along a row or a column: a sum of 0 is the same cell twice, and a
        // diagonal gives 2.
        const bool neighbours = first && second &&
                                std::abs(int(first->x) - int(second->x)) + std::abs(int(first->y) - int(second->y)) == 1;
        const bool going = saved.mState == ChipSwap::Forward || saved.mState == ChipSwap::Back;
        // A chip already in a restored swap is no longer standing.
        if (!neighbours || !going || !isCellSwappable(first) || !isCellSwappable(second) ||
            first->chip->mState != STND || second->chip->mState != STND)
        {
            VX::logMessage("WARNING: A saved swap of cells %u and %u does not fit the field; it is left out",
                           saved.mFirstCell, saved.mSecondCell);
            continue;
        }
        // The constructor sets both chips to ANIM and records them as the last swap, so after
        // several restored swaps the last accepted one is remembered.
        auto swap = std::make_unique<ChipSwap>(this, first->chip, second->chip);
        swap->mState = saved.mState;
        const float delay = saved.mState == ChipSwap::Forward ? sChipSwappingForwardDelay : sChipSwappingBackDelay;
        // A NaN would pass through clamp unchanged, so a time that is not finite starts the phase
        // over. The inner max keeps the upper bound from falling below the lower one, which clamp
        // does not allow.
        swap->mElapsed = std::isfinite(saved.mElapsed) ? std::clamp(saved.mElapsed, 0.0f, std::max(delay, 0.0f)) : 0.0f;
        // The chips lean toward each other as far as the swap has gone; it goes on with the next update.
        swap->update(0.0f);
        mSwaps.push_back(std::move(swap));
    }
}

// Hint, selection and last-swap pointers are nulled without touching the chips behind them, unlike
// dropHint, which writes to the hinted chips. With resetCombo false, bonus groups in flight carry
// on.
void SwapFieldController::reset(bool resetCombo)
{
    mComboSystem->reset(resetCombo);
    mHintAnimationTime = 0.0f;
    mHintTimer = 0.0f;
    mSelectedCell = nullptr;
    mButtonHeld = false;
    mHintFirst = nullptr;
    mHintSecond = nullptr;
    mLastSwapFirst = nullptr;
    mLastSwapSecond = nullptr;
    mMarkerCell = nullptr;
    mInputEnabled = true;
    mSwaps.clear();
    // A level start, a load or a save: no bonus chip from before lands afterwards.
    if (resetCombo)
        mBonusGroups.clear();
    hideSelection();
    mNoMovesVisible = false;
    if (mNoMovesScene)
    {
        mNoMovesScene->stop(true);
        mNoMovesScene->setEnabled(false);
    }
}

// Hides the marker only: mSelectedCell and mMarkerCell keep their values, so a caller that ends
// the selection clears mSelectedCell itself.
void SwapFieldController::hideSelection()
{
    mSelectionVisible = false;
    mSelectionPosition = VX::Vector2<float>(-1000.0f, 0.0f);
    if (mChipSelectionScene)
    {
        mChipSelectionScene->setPosition(mSelectionPosition);
        mChipSelectionScene->update(0.0f);
        mChipSelectionScene->setEnabled(false);
    }
}

// Needs both hinted chips to be still alive, since it puts them back to a zero offset before
// letting go.
void SwapFieldController::dropHint()
{
    for (Chip* chip : {mHintFirst, mHintSecond})
        if (chip)
            chip->mInterpolatedOffset = VX::Vector2<float>();
    mHintFirst = nullptr;
    mHintSecond = nullptr;
}

// The first press selects a movable chip's cell; a later press on a swappable neighbour starts the
// swap. Pressing the selected cell again, or something that cannot move, keeps the selection. Both
// points start equal, so updateDrag sees no movement until mDragPoint changes.
void SwapFieldController::onPress(VX::Vector2<float> point)
{
    mDragPoint = point;
    mPressPoint = point;
    mButtonHeld = true;
    Cell* pressed = mField->getCellAtScreenPoint(point.x, point.y);
    const bool movable = pressed && pressed->chip && pressed->chip->mBehaviors.canFall() && pressed->mClickable;
    if (!mSelectedCell)
    {
        mSelectedCell = movable ? pressed : nullptr;
        return;
    }
    if (!movable || pressed == mSelectedCell)
        return;
    const int dx = std::abs(int(pressed->x) - int(mSelectedCell->x));
    const int dy = std::abs(int(pressed->y) - int(mSelectedCell->y));
    // A movable cell that is too far away, diagonal or refused by canSwap becomes the new
    // selection instead.
    if (dx + dy != 1 || !canSwap(pressed, mSelectedCell))
    {
        mSelectedCell = pressed;
        return;
    }
    startSwap(mSelectedCell->chip, pressed->chip);
}

void SwapFieldController::onRelease()
{
    mButtonHeld = false;
    // updateSelectionMarker must not run without a selected cell, which it dereferences.
    // Forgetting mMarkerCell lets the same cell show its marker again later, as an unchanged cell
    // is skipped there.
    if (mSelectedCell)
        updateSelectionMarker();
    else
        mMarkerCell = nullptr;
}

void SwapFieldController::updateSelectionMarker()
{
    if (mSelectedCell == mMarkerCell)
        return;
    mSelectionPosition = mField->cellTopLeft(float(mSelectedCell->x), float(mSelectedCell->y));
    mSelectionVisible = true;
    // Lets updateSelectionScene start "cycle" once "begin" has finished playing for this cell.
    mCycleStarted = false;
    mMarkerCell = mSelectedCell;
    if (mChipSelectionScene)
    {
        mChipSelectionScene->setPosition(mSelectionPosition);
        mChipSelectionScene->setEnabled(true);
        if (!mChipSelectionScene->getChildren().empty())
            mChipSelectionScene->getChildren().front()->stopMarkers(true, true);
        if (AE::Marker* begin = findSceneMarker(mChipSelectionScene.get(), "begin"))
            begin->play(true);
    }
}

// Clearing the selection also ends the drag, because updateDrag needs a selected cell: holding the
// button down cannot start a second swap.
void SwapFieldController::startSwap(Chip* first, Chip* second)
{
    mSwaps.push_back(std::make_unique<ChipSwap>(this, first, second));
    mSelectedCell = nullptr;
    hideSelection();
}

// Runs on every update while the button is held, so a drag whose target is refused is tried again
// until it is accepted, the selection goes or the button is released.
void SwapFieldController::updateDrag()
{
    if (!mSelectedCell || !mButtonHeld)
        return;
    const VX::Vector2<float> d = mDragPoint - mPressPoint;
    // The pointer has to travel half a cell along at least one axis, and the longer axis then
    // picks the neighbour; a tie goes to the row. With cells of 60 by 60 and a drag of (35, -20),
    // 35 passes the limit of 30 and the target is one column to the right.
    if (std::fabs(d.x) < mField->mCellWidth * 0.5f && std::fabs(d.y) < mField->mCellHeight * 0.5f)
        return;
    int column = mSelectedCell->x;
    int row = mSelectedCell->y;
    if (std::fabs(d.y) < std::fabs(d.x))
        column += d.x >= 0.0f ? 1 : -1;
    else
        row += d.y >= 0.0f ? 1 : -1;
    Cell* target = mField->getCell(column, row);
    if (target && isCellSwappable(target) && canSwap(target, mSelectedCell))
        startSwap(mSelectedCell->chip, target->chip);
}

// Does not check that the cells are neighbours; callers do that or pass neighbours.
bool SwapFieldController::canSwap(const Cell* a, const Cell* b) const
{
    if (!a || !b || !a->chip || !b->chip || !a->mClickable || !b->mClickable)
        return false;
    // While the chips appear or mix the cells already hold where each chip flies to: a swap then
    // would leave chips standing in the wrong cells for good.
    if (!mField->mChipAppearenceManager->isFinished())
        return false;
    // Chips stand at cell centres, so one in row 0 has y = 0.5 and is refused, while row 1 with
    // 1.5 passes.
    for (const Chip* chip : {a->chip, b->chip})
        if (chip->mPosition.y < 1.0f || !chip->mBehaviors.canFall() || chip->mState != STND)
            return false;
    return true;
}

// Looser than canSwap: it ignores the chip's state, its row and a running mix, so callers add
// those checks as they need them.
bool SwapFieldController::isCellSwappable(const Cell* cell) const
{
    return cell && cell->chip && cell->chip->mBehaviors.canFall() && cell->mClickable;
}

float SwapFieldController::getSwapRemainingTime() const
{
    float remaining = 0.0f;
    for (const auto& swap : mSwaps)
        if (swap->mState == ChipSwap::Forward)
            remaining = std::max(remaining, sChipSwappingForwardDelay - swap->mElapsed);
    return remaining;
}

void SwapFieldController::onChipDestroyed(Chip* chip)
{
    mComboSystem->onChipDestroyed(chip);
    if (mSelectedCell)
    {
        const VX::Vector2<float> centre(float(mSelectedCell->x) + 0.5f, float(mSelectedCell->y) + 0.5f);
        const VX::Vector2<float> d = chip->mPosition - centre;
        // The selection goes when the chip was within 0.4 of a cell of the selected centre,
        // whatever the cell holds by now. For cell (2, 3) the centre is (2.5, 3.5): a chip at
        // (2.5, 3.2) gives 0.09 against 0.16 and clears it, one at (2.5, 3.0) gives 0.25 and does
        // not.
        if (d.x * d.x + d.y * d.y <= 0.4f * 0.4f)
        {
            mSelectedCell = nullptr;
            hideSelection();
        }
    }
    // The hint goes whichever chip was destroyed, since the board it was found on has changed.
    dropHint();
    mHintTimer = 0.0f;
}

bool SwapFieldController::isBonusTarget(const Cell* cell, const BonusGroup* except) const
{
    return cell && std::any_of(mBonusGroups.begin(), mBonusGroups.end(), [&](const auto& group) {
               return group.get() != except && !group->isFinished() && mField->getCellAt(group->mTarget.x, group->mTarget.y) == cell;
           });
}

bool SwapFieldController::isRushActive() const { return mComboSystem->isRushMode(); }

void SwapFieldController::draw()
{
    for (const auto& group : mBonusGroups)
        if (!group->isFinished())
            group->draw();
}

void SwapFieldController::updateNoMovesScene(float dt)
{
    if (!mNoMovesVisible)
        return;
    mNoMovesTime += dt;
    if (mNoMovesScene)
        mNoMovesScene->update(dt);
}

void SwapFieldController::drawSelectionScene()
{
    if (mChipSelectionScene && mSelectionVisible)
        AE::drawScene(mChipSelectionScene.get());
}

void SwapFieldController::drawNoMovesScene()
{
    if (mNoMovesScene && mNoMovesVisible)
        AE::drawScene(mNoMovesScene.get());
}

// Both cells are looked up before either position is written, and if one is missing nothing
// changes. Chips land on exact cell centres, so a second call with the same chips restores the
// board; findHint and a failed swap rely on that. Each chip's mPosition must lie in the cell that
// holds it.
void SwapFieldController::exchangeChips(Chip* a, Chip* b)
{
    Cell* cellOfA = mField->getCellAt(a->mPosition.x, a->mPosition.y);
    Cell* cellOfB = mField->getCellAt(b->mPosition.x, b->mPosition.y);
    if (!cellOfA || !cellOfB)
        return;
    cellOfA->chip = b;
    cellOfB->chip = a;
    a->mPosition = VX::Vector2<float>(float(cellOfB->x) + 0.5f, float(cellOfB->y) + 0.5f);
    b->mPosition = VX::Vector2<float>(float(cellOfA->x) + 0.5f, float(cellOfA->y) + 0.5f);
}

void SwapFieldController::update(float dt)
{
    mInputEnabled = !mField->isLevelCompleted();
    // Before the swap loop, so a swap started by a drag gets its first step in this same update.
    updateDrag();
    updateSelectionScene(dt);

    mHintTimer += dt;
    if (!mHintFirst && mHintTimer > 3.5f && boardAtRest())
        findHint();
    updateHint(dt);

    const float swapStep = dt * mComboSystem->mComboCoefficient;
    for (std::size_t i = 0; i < mSwaps.size();)
    {
        mSwaps[i]->update(swapStep);
        // The size is checked again in case the update shortened the list. After an erase the next
        // swap moves into place i, so i stays.
        if (i < mSwaps.size() && mSwaps[i]->mState == ChipSwap::Done)
            mSwaps.erase(mSwaps.begin() + std::ptrdiff_t(i));
        else
            ++i;
    }

    const float speed = mField->ownerAnimationSpeed();
    // A speed of 0 falls back to plain dt rather than dividing by it; with dt 0.02 and a speed of
    // 2 the step is 0.01.
    const float groupStep = speed != 0.0f ? dt / speed : dt;
    for (std::size_t i = 0; i < mBonusGroups.size();)
    {
        mBonusGroups[i]->update(groupStep);
        if (i < mBonusGroups.size() && mBonusGroups[i]->isFinished())
            mBonusGroups.erase(mBonusGroups.begin() + std::ptrdiff_t(i));
        else
            ++i;
    }

    if (mSelectedCell)
    {
        const Chip* chip = mSelectedCell->chip;
        if (!chip || !mSelectedCell->mClickable || mSelectedCell->mLocked || chip->mState == FALL)
        {
            mSelectedCell = nullptr;
            hideSelection();
        }
    }
}

void SwapFieldController::updateSelectionScene(float dt)
{
    if (mChipSelectionScene)
    {
        const float alpha = std::clamp(mField->ownerFieldAppearance() * mField->mGameFieldRenderer->mFadeValue, 0.0f, 1.0f);
        mChipSelectionScene->setColor(VX::Color(1.0f, 1.0f, 1.0f, alpha));
        mChipSelectionScene->update(dt);
        const AE::Marker* begin = findSceneMarker(mChipSelectionScene.get(), "begin");
        // "cycle" follows once "begin" stops playing, or at once when the scene has no "begin".
        // The flag is set even if "cycle" is missing, so the search is not repeated.
        if (mSelectionVisible && !mCycleStarted && (!begin || begin->getState() != AE::Marker::kPlaying))
        {
            if (AE::Marker* cycle = findSceneMarker(mChipSelectionScene.get(), "cycle"))
                cycle->play(true);
            mCycleStarted = true;
        }
    }
    if (!mInputEnabled)
        hideSelection();
}

// Goes through onPress and onRelease like a real click, so the usual selection and canSwap rules
// apply. A search without a result may also have started a mix, so false does not mean the field
// was left alone.
bool SwapFieldController::swapHintedPair()
{
    // A search that finds no move leaves the last hint's chips behind: not a move now.
    mHintFirst = mHintSecond = nullptr;
    findHint();
    if (!mHintFirst || !mHintSecond)
        return false;
    // Read before the first press, because a press that starts a swap with a hinted chip nulls
    // mHintSecond through dropHint.
    const VX::Vector2<float> second = mField->toScreen(mHintSecond->mPosition);
    onPress(mField->toScreen(mHintFirst->mPosition));
    onRelease();
    onPress(second);
    onRelease();
    return true;
}

// Tries each neighbouring pair on the real board, counts the chips in the lines it would make and
// keeps the best pair. When no pair scores, it has the field mix its chips and shows the no-moves
// scene, so this is more than a query.
void SwapFieldController::findHint()
{
    // A mix under way takes no swap and is no board without moves.
    if (mField->isLevelCompleted() || !mField->mChipAppearenceManager->isFinished())
        return;
    int bestScore = 0;
    Chip* bestFirst = nullptr;
    Chip* bestSecond = nullptr;
    for (int column = 0; column < mField->gridWidth; ++column)
        for (int row = 1; row <= mField->gridHeight; ++row)
        {
            Cell* cell = mField->getCell(column, row);
            if (!cell || !cell->chip)
                continue;
            // Looking only right and down meets each pair once.
            for (Cell* other : {mField->getCell(column + 1, row), mField->getCell(column, row + 1)})
            {
                if (!hintPairQualifies(cell, other))
                    continue;
                Chip* a = cell->chip;
                Chip* b = other->chip;
                exchangeChips(a, b);
                int score = checkLineAt(a, false);
                score += checkLineAt(b, false);
                // Undone before the next pair is tried, so the search leaves cells and positions
                // as it found them.
                exchangeChips(a, b);
                // Strictly greater, so the first pair met wins a tie: scores of 3, 4 and 4 keep
                // the second pair.
                if (score > bestScore)
                {
                    bestScore = score;
                    bestFirst = cell->chip;
                    bestSecond = other->chip;
                }
            }
        }
    mHintAnimationTime = 0.0f;
    if (bestScore > 0)
    {
        mHintFirst = bestFirst;
        mHintSecond = bestSecond;
        return;
    }
    mField->startChipMixing();
    mNoMovesTime = 0.0f;
    mNoMovesVisible = true;
    if (mNoMovesScene)
    {
        mNoMovesScene->setEnabled(true);
        mNoMovesScene->stop(true);
        mNoMovesScene->play(true);
    }
}

bool SwapFieldController::boardAtRest() const
{
    // A cell waiting for its refill is no rest: the chips above are about to fall into it.
    if (mField->mIsChipsMoving || mField->mEstimateSuspendTime > 0.0f || !mField->reservedAfterDestroyingCells.empty() ||
        !mSwaps.empty() || !mBonusGroups.empty())
        return false;
    const GameFieldProperties* grid = mField->workingGrid();
    // Destroyed chips still in the list are passed over; otherwise they could keep the board from
    // ever counting as at rest.
    if (grid && std::any_of(grid->mChips.begin(), grid->mChips.end(), [](const auto& chip) {
            return !chip->mDestroyed && (chip->mState != STND || !chip->mLandingCheckDone);
        }))
        return false;
    // A free cell is about to be filled, before anything has moved, when a chip that can fall stands
    // above it (past holes, fixed chips and free cells) or new chips are born above it.
    for (int column = 0; column < mField->gridWidth; ++column)
        for (int row = 1; row <= mField->gridHeight; ++row)
        {
            const Cell* free = mField->getCell(column, row);
            if (!free || free->chip || free->reserved || free->empty)
                continue;
            // Starts at the free cell itself, since new chips may be born right there, and climbs
            // to row 0 or a missing cell. For a free cell in row 4 below a hole in row 3 and a
            // fixed chip in row 2, a chip that can fall in row 1 still means no rest.
            for (int above = row; above >= 0; --above)
            {
                const Cell* cell = mField->getCell(column, above);
                if (!cell)
                    break;
                const bool falls = cell->chip && cell->chip->mBehaviors.canFall();
                if (falls || (mField->mRespawnChips && cell->respawn == 1))
                    return false;
            }
        }
    return true;
}

bool SwapFieldController::hintPairQualifies(const Cell* a, const Cell* b) const
{
    if (!a || !b)
        return false;
    return canSwap(a, b);
}

// The pair is checked anew on each update, as a chip may have moved, begun a swap or lost its cell
// since the search. A stale hint is dropped and the timer restarts, so the next search waits more
// than 3.5 seconds again.
void SwapFieldController::updateHint(float dt)
{
    if (!mHintFirst || !mHintSecond)
        return;
    const Cell* cellA = mField->getCellAt(mHintFirst->mPosition.x, mHintFirst->mPosition.y);
    const Cell* cellB = mField->getCellAt(mHintSecond->mPosition.x, mHintSecond->mPosition.y);
    const bool valid = mHintFirst->mState == STND && mHintSecond->mState == STND && cellA && cellA->chip == mHintFirst &&
                       cellB && cellB->chip == mHintSecond && canSwap(cellA, cellB);
    if (!valid)
    {
        dropHint();
        mHintTimer = 0.0f;
        return;
    }
    mHintAnimationTime += dt;
    if (mHintAnimationTime < mHintDelay)
        return;
    // Taking off 3 seconds repeats the wiggle with that period, without waiting for mHintDelay
    // again.
    if (mHintAnimationTime - mHintDelay > 3.0f)
        mHintAnimationTime -= 3.0f;
    // d climbs from 0 to 1 in the first half second and stays at 1 for the rest of the period. The
    // subtracted cosine is the value at d = 0, and d = 1 lies two full turns later, so the offset
    // starts and rests at about 0. In between, the chips lean up to about 0.15 of the way toward
    // each other and 0.05 apart.
    const float d = std::min(2.0f * (mHintAnimationTime - mHintDelay), 1.0f);
    const float a = 0.1f * (std::cos(4.0f * kPi * (d - 0.17f)) - std::cos(-2.1362829f));
    mHintFirst->mInterpolatedOffset = (mHintSecond->mPosition - mHintFirst->mPosition) * a;
    mHintSecond->mInterpolatedOffset = (mHintFirst->mPosition - mHintSecond->mPosition) * a;
    mHintFirst->mShakeVelocity = VX::Vector2<float>();
    mHintSecond->mShakeVelocity = VX::Vector2<float>();
}
