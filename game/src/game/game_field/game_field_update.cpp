// The field over time: the frame update with the appearance phases, chip destruction, the field
// shake, the field effects, the release of reserved cells and the start of a chip mixing.
#include "game/game_field/game_field.h"

#include "core/random.h"
#include "game/game_field/chip.h"
#include "game/game_field/chip_appearence.h"
#include "game/game_field/effects/combo_system.h"
#include "game/game_field/field_numbers.h"
#include "game/game_field/field_profile_link.h"
#include "game/game_field/effects/fire_line_effect.h"
#include "game/game_field/field_host.h"
#include "game/game_field/render/game_field_renderer.h"
#include "game/game_field/game_tasks.h"
#include "game/game_field/swap_field_controller.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

using FieldNumbers::cellOf;

namespace {

constexpr float kEpsilon = 1.1920929e-7f;
constexpr float kStep = 0.016666668f;

bool nearOne(float value) { return std::fabs(value - 1.0f) <= 0.001f; }

} // namespace

// Passes through waiting for the owner's field to appear, then for the chips and the fade, then
// play. The waiting stages update the elements and return, so the field controller, physics and
// completion check below advance only in play. Without a grid, cells or mPlay nothing moves, not
// even the shake.
void GameField::update(float dt)
{
    if (!mGameFieldProperties || !mGameFieldProperties->hasCells() || !mPlay)
        return;
    FieldElements* elements = this->elements();

    mFireLineEffect->update(dt);
    updateShaking(dt);
    mLastFieldClickTime += mEstimateSuspendTime > 0.0f ? 0.0f : dt;
    mChipHotspotTimer += dt;
    if (mChipHotspotTimer > mChipHotspotPeriod)
        mChipHotspotTimer = 0.0f;

    if (mAppearancePhase == 1)
    {
        if (elements)
            elements->update(dt);
        if (nearOne(ownerFieldAppearance()))
        {
            mAppearancePhase = 2;
            // Phase 2 waits for this fade, so it has to start from 0 here; left at 1, the phase
            // could end at once.
            mGameFieldRenderer->mFadeValue = 0.0f;
            mGameFieldRenderer->mFadeTarget = 1.0f;
        }
        return;
    }

    // Also matters during play: startChipMixing chooses a new appearance there, and until it
    // finishes the return below holds back the whole playing part.
    if (ChipAppearence* appearance = mChipAppearenceManager->chosen())
        appearance->update(dt);
    if (!mChipAppearenceManager->isFinished())
    {
        if (elements)
            elements->update(dt);
        return;
    }

    if (mAppearancePhase == 2)
    {
        if (elements)
            elements->update(dt);
        if (nearOne(ownerFieldAppearance() * mGameFieldRenderer->mFadeValue))
        {
            mAppearancePhase = 3;
            if (mRefillAfterAppearance)
                refillOpenCells();
            mRefillAfterAppearance = false;
        }
        return;
    }

    // The playing frame.
    if (elements && !elements->isActive() && !mFinished && !mGameFieldProperties->mElementsDisabled)
    {
        elements->setActive(true);
        if (mOwner)
            mOwner->mCanHideGamefield = true;
    }
    updateFieldEffects(dt);
    // Clamped at 0, which makes the exact comparison with 0.0f further down reliable.
    mEstimateSuspendTime = std::max(mEstimateSuspendTime - dt, 0.0f);
    mEstimateNonRespawnTime = std::max(mEstimateNonRespawnTime - dt, 0.0f);
    mEstimateDontFallilngTime = std::max(mEstimateDontFallilngTime - dt, 0.0f);
    // updateChipsPhysics sets mStillTime back to 0 while a chip is not standing, so the moving
    // flag outlasts the last motion by about a second, and longer while the suspend time runs.
    mStillTime += dt;
    if (mStillTime > 1.0f)
        mIsChipsMoving = mEstimateSuspendTime > kEpsilon;
    mFieldController->update(dt);

    // Suspending freezes idle actions, falling, respawning and the release of reserved cells
    // together, so none of them gets ahead of the others.
    if (mEstimateSuspendTime == 0.0f)
    {
        ChipList& chips = mGameFieldProperties->mChips;
        for (std::size_t i = 0; i < chips.size(); ++i)
            if (!chips[i]->mDestroyed)
                chips[i]->mBehaviors.runIdleActions(this, chips[i].get(), dt);
        // The coefficient scales time for the chip physics alone: a value of 2 turns a 1/60 s
        // frame into two sub-steps. The cell reservation keeps the plain dt.
        updateChipsPhysics(dt * mFieldController->mComboSystem->mComboCoefficient);
        respawnChips();
        updateCellReservation(dt);
    }

    if (elements)
        elements->update(dt);
    if (isLevelCompleted())
    {
        if (elements && elements->isActive())
        {
            elements->setActive(false);
            if (mOwner)
                mOwner->mCanHideGamefield = false;
        }
        // Keeps the activation above from switching the elements on again in the next frame, and
        // stops destroyChip from adding points.
        mFinished = true;
    }
    else if (!mOwner || mOwner->mLevelTimerRunning)
    {
        mElapsedLevelTime += dt;
    }
}

void GameField::updateVisuals(float dt)
{
    if (mGameFieldProperties)
        for (int column = 0; column < gridWidth; ++column)
            for (int row = gridHeight; row >= 0; --row)
            {
                Cell* cell = getCell(column, row);
                if (!cell || !cell->chip)
                    continue;
                BehaviorsGroup& layers = cell->chip->mBehaviors;
                for (std::size_t i = 0; i < layers.getCount(); ++i)
                {
                    DrawablesGroup& idle = layers.at(i)->mOnIdleDrawables;
                    for (std::size_t k = 0; k < idle.getCount(); ++k)
                        idle.at(k)->update(dt);
                }
                layers.mDestroyedTypes.clear();
            }
    mFieldController->mComboSystem->update(dt);
    mFieldController->updateNoMovesScene(dt);
}

void GameField::draw()
{
    mGameFieldRenderer->draw();
    if (FieldElements* elements = this->elements())
        elements->drawBottomLayers();
    mFireLineEffect->draw();
}

void GameField::drawMiddle()
{
    mFieldController->draw();
    // The rush scene is drawn in two parts split at 1.0: the lower range here, the rest in
    // drawTop, after the middle element layers.
    mFieldController->mComboSystem->drawRushScene(0.0f, 1.0f);
    if (FieldElements* elements = this->elements())
        elements->drawMiddleLayers();
}

void GameField::drawTop()
{
    mFieldController->mComboSystem->drawRushScene(1.0f, FLT_MAX);
    if (FieldElements* elements = this->elements())
        elements->drawTopLayers();
    mGameFieldRenderer->drawOverlay();
}

// Takes the last behavior layer off a standing chip; the chip leaves the field only when no layer
// remains. Each call that gets past the first check counts in mDestroyedChips, even if the chip
// stays. Null, destroyed, removed or moving chips are ignored.
void GameField::destroyChip(Chip* chip, bool showScore, bool silent)
{
    if (!chip || chip->mDestroyed || chip->mRemoved || chip->mState != STND)
        return;
    // The steps run in this order and nothing is kept across step 6: the destroy actions may
    // destroy this chip again, or others.
    if (!silent)
        spawnDestroyDrawables(chip);
    mFieldController->onChipDestroyed(chip);
    FieldProfileLink::chipGathered();
    if (FieldElements* elements = this->elements())
        elements->chipDestroyed(chip);
    if (showScore)
    {
        const VX::Vector2<float> at = toScreen(chip->mPosition);
        mGameFieldRenderer->addScoreText(at.x, at.y, chip->mPoints, chip->mGroup);
    }

    // The lowest bonus type wins: a chip with behaviors 2 and 3 counts as 2, in counter 1. Type 4
    // matters only without a bonus type.
    const int bonusType = chip->hasBehaviorType(1) ? 1 : chip->hasBehaviorType(2) ? 2 : chip->hasBehaviorType(3) ? 3 : 0;
    const int counter = bonusType ? bonusType - 1 : chip->hasBehaviorType(4) ? Destroyed4 : DestroyedPlain;
    mDestroyedChips[counter] += 1;
    if (bonusType)
        FieldProfileLink::countDestroyedBonus();

    chip->mBehaviors.destroyLast(this, chip, silent);
    // A layer's action may have destroyed the chip itself (Destroy2x, the time and score bonuses):
    // it has left the field once, with its points counted once.
    if (chip->mDestroyed || !chip->mBehaviors.isEmpty())
        return;

    Cell* cell = getCellAt(chip->mPosition.x, chip->mPosition.y);
    if (cell && cell->chip == chip)
    {
        // The reservation keeps respawnChips from refilling the cell at once;
        // updateCellReservation lifts it later. One timer serves all reserved cells, so a further
        // destruction can hold back earlier cells too.
        cell->reserved = true;
        cell->chip = nullptr;
        reservedAfterDestroyingCells.push_back(cell);
        mEsitmateAfterDestroyingCellsReservationTime =
            std::max(mEsitmateAfterDestroyingCellsReservationTime, mFieldController->mChipDestroyingDelay);
    }
    chip->mInterpolatedOffset = VX::Vector2<float>();
    chip->mShakeVelocity = VX::Vector2<float>();
    mChipManager->decPrototypeCount(mChipManager->findPrototypeOfChip(chip), chip);
    chip->mDestroyed = true;
    FieldProfileLink::countDestroyedChip();
    cell = getCellAt(chip->mPosition.x, chip->mPosition.y);
    if (cell && cell->chip == chip)
        cell->chip = nullptr;
    Cell::reduceSolidity(cell, this);
    chip->mRemoved = true;
    mLastFieldClickTime = 0.0f;
    if (!mFinished)
    {
        // A call that leaves layers on the chip returns before this and adds no points here. A
        // rush doubles them: 50 become 100.
        const std::uint32_t points = rushActive() ? chip->mPoints * 2 : chip->mPoints;
        mGamePoints += points;
        mTotalGamePoints += points;
    }
}

// Clones the destroy effects of the last layer into mFieldEffects, which owns the clones, so they
// can play on without the layer. It has to run before destroyLast, while that layer is still
// there.
void GameField::spawnDestroyDrawables(Chip* chip)
{
    Behavior* outer = chip->mBehaviors.last();
    if (!outer)
        return;
    const VX::Vector2<float> corner = toScreen(chip->mPosition) - VX::Vector2<float>(mCellWidth * 0.5f, mCellHeight * 0.5f);
    DrawablesGroup& drawables = outer->mOnDestroyDrawables;
    for (std::size_t i = 0; i < drawables.getCount(); ++i)
    {
        std::unique_ptr<Drawable> clone(drawables.at(i)->clone());
        clone->setActive(true);
        clone->update(0.01f);
        clone->setAlpha(std::min(chip->mScale, 1.0f));
        // Read before the move: the braces evaluate left to right, so clone would already be null
        // by the fourth member.
        const std::int32_t layer = clone->mLayer;
        mFieldEffects.push_back({std::move(clone), corner.x, corner.y, layer});
    }
}

void GameField::updateFieldEffects(float dt)
{
    // The index advances only when nothing was erased, since erase shifts the next effect into the
    // same place.
    for (std::size_t i = 0; i < mFieldEffects.size();)
    {
        Drawable* drawable = mFieldEffects[i].drawable.get();
        if (!drawable->isPlaying())
        {
            mFieldEffects.erase(mFieldEffects.begin() + std::ptrdiff_t(i));
            continue;
        }
        drawable->setActive(true);
        drawable->update(dt);
        ++i;
    }
}

void GameField::clearFieldEffects() { mFieldEffects.clear(); }

// Jitters the drawn offset around the rest position and steps the chips' own shakes.
// mFieldShakingPower is both strength and remaining time: 1.5 gives full strength for 0.5 s, then
// fades over the last second. With no power left the offsets return exactly to rest.
void GameField::updateShaking(float dt)
{
    if (!mGameFieldProperties)
        return;
    GameFieldProperties& grid = *mGameFieldProperties;
    mShakingTimer -= dt;
    if (mFieldShakingPower > 0.0f)
    {
        mFieldShakingPower = std::max(mFieldShakingPower - dt, 0.0f);
        if (mShakingTimer > 0.0f)
            return;
        const float p = std::min(mFieldShakingPower, 1.0f);
        grid.mGridOffsetX = grid.mInitialGridOffsetX + int((float(VX::rand15()) / 32767.0f - 0.5f) * 32.0f * p);
        grid.mGridOffsetY = grid.mInitialGridOffsetY + int((float(VX::rand15()) / 32767.0f - 0.5f) * 32.0f * p);
    }
    else
    {
        grid.mGridOffsetX = grid.mInitialGridOffsetX;
        grid.mGridOffsetY = grid.mInitialGridOffsetY;
    }
    ChipList& chips = grid.mChips;
    for (float left = dt; left > 0.0f;)
    {
        const float h = std::min(left, kStep);
        left -= h;
        for (const auto& chip : chips)
            chip->updateShake(h);
    }
    mShakingTimer = 0.002f;
}

// Queues a push away from the centre for the cells in the square around it, with distances in
// cells. The push falls off linearly: radius 3 and power 6 give 4 at distance 1 and 0 from
// distance 3 on.
void GameField::shakeChipsInRadius(float radius, float power, float centreX, float centreY)
{
    for (int i = cellOf(centreX - radius); i <= cellOf(centreX + radius); ++i)
        for (int j = cellOf(centreY - radius); j <= cellOf(centreY + radius); ++j)
        {
            if (i < 0 || i >= gridWidth || j < 1 || j > gridHeight)
                continue;
            VX::Vector2<float> v(float(i) + 0.5f - centreX, float(j) + 0.5f - centreY);
            const float d = std::sqrt(v.x * v.x + v.y * v.y);
            if (d > 0.0f)
                v.normalize();
            float push = power - (power / radius) * d;
            // Written as a negation so that NaN, which a radius and distance of 0 produce, also
            // becomes 0.
            if (!(push > 0.0f))
                push = 0.0f;
            addTask(new Param4Task<GameField*, int, int, VX::Vector2<float>, &GameTasks::ShakeChips>(d / 150.0f, 0, this, i, j,
                                                                                                      v * push));
        }
}

// Counts down the shared delay, then releases the cells destroyChip reserved. If a swap is still
// running, its remaining time becomes the new delay.
void GameField::updateCellReservation(float dt)
{
    if (mEsitmateAfterDestroyingCellsReservationTime < 0.0f)
        return;
    mEsitmateAfterDestroyingCellsReservationTime -= dt;
    if (mEsitmateAfterDestroyingCellsReservationTime > 0.0f)
        return;
    // A result of 0 leaves the timer at 0, not below it, so the next frame gets past the first
    // check and tries again for cells held back for a bonus.
    mEsitmateAfterDestroyingCellsReservationTime = mFieldController->getSwapRemainingTime();
    if (mEsitmateAfterDestroyingCellsReservationTime > kEpsilon)
        return;
    // A cell a flying bonus lands in stays reserved until it has: a chip falling in would be
    // replaced by the bonus chip, or left beside it outside every cell.
    std::erase_if(reservedAfterDestroyingCells, [this](Cell* cell) {
        if (mFieldController->isBonusTarget(cell))
            return false;
        cell->reserved = false;
        return true;
    });
}

void GameField::startChipMixing()
{
    const ChipAppearence* running = mChipAppearenceManager->chosen();
    if (running && !running->isFinished())
        return;
    // A board still moving is not the one without moves.
    if (!mFieldController->boardAtRest())
        return;
    mChipAppearenceManager->clear();
    mChipAppearenceManager->add(new ChipMixing(0.85f));
    // After the clear the mixing is the only candidate added, so the random choice has nothing
    // else to pick.
    mChipAppearenceManager->chooseRandom();
    if (ChipAppearence* mixing = mChipAppearenceManager->chosen())
        mixing->start(this);
    mLastFieldClickTime = 0.0f;
    mFieldController->reset(false);
}
