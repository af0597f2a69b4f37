/*
 * Merges a line of chips into one bonus chip. start() takes the target cell, colour and points
 * from the chips, clones their sprites and destroys the chips. update() slides the clones to the
 * target and, when the delay has run out, creates the new chip and shows the score, while draw()
 * hands the clones to the renderer. start() has to come first: until then mFinished is true and
 * update() returns at once.
 */
#include "game/game_field/bonus_group.h"

#include "game/game_field/behavior.h"
#include "game/game_field/chip.h"
#include "game/game_field/field_profile_link.h"
#include "game/game_field/game_field.h"
#include "game/game_field/render/game_field_renderer.h"
#include "game/game_field/swap_field_controller.h"
#include "sound_system/sound_manager.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Positions are in cell units, so neighbours stand 1 apart; the slack of 0.2 admits chips slightly
// off their cell centres.
bool near(float value, float target) { return std::fabs(value - target) < 0.2f; }

} // namespace

BonusGroup::BonusGroup(SwapFieldController* owner) : mOwner(owner) {}

// Defined here and not in the header because deleting the clones needs the complete Drawable type.
BonusGroup::~BonusGroup() = default;

// Precondition: chips holds at least one entry, since the centre divides by the weights and the
// target is read through nearest.
void BonusGroup::start(const std::vector<Chip*>& chips)
{
    GameField* field = mOwner->mField;
    mCount = std::int32_t(chips.size());
    mPoints = 0;
    for (const Chip* chip : chips)
        mPoints += std::int32_t(chip->mPoints);

    // A chip where a horizontal and a vertical run cross weighs five times.
    VX::Vector2<float> sum;
    float weights = 0.0f;
    for (const Chip* chip : chips)
    {
        bool horizontal = false;
        bool vertical = false;
        for (const Chip* other : chips)
        {
            const float dx = std::fabs(other->mPosition.x - chip->mPosition.x);
            const float dy = std::fabs(other->mPosition.y - chip->mPosition.y);
            horizontal = horizontal || (near(dx, 1.0f) && dy < 0.2f);
            vertical = vertical || (dx < 0.2f && near(dy, 1.0f));
        }
        // Example: an L with its corner at (0.5, 1.5) and two more chips to the right and two
        // below. The corner weighs 5 of 9, the centre is about (0.83, 1.83), and the corner is
        // nearest. With equal weights the centre would be (1.1, 2.1) and a neighbour of the corner
        // would win.
        const float weight = horizontal && vertical ? 5.0f : 1.0f;
        sum += chip->mPosition * weight;
        weights += weight;
    }
    const VX::Vector2<float> centre = sum * (1.0f / weights);

    // The target is chosen before the chips go: a destroyed chip keeps its position anyway. A cell
    // another flying group is bound for would take only one of the two bonus chips: the nearest
    // chip's cell that none is bound for, while there is one.
    auto bound = [&](const Chip* chip) {
        return mOwner->isBonusTarget(field->getCellAt(chip->mPosition.x, chip->mPosition.y), this);
    };
    const bool anyFree = !std::all_of(chips.begin(), chips.end(), bound);
    float best = 0.0f;
    const Chip* nearest = nullptr;
    for (const Chip* chip : chips)
    {
        if (anyFree && bound(chip))
            continue;
        const VX::Vector2<float> d = chip->mPosition - centre;
        const float squared = d.x * d.x + d.y * d.y;
        // The strict comparison keeps the earlier chip on a tie: four chips at x 0.5 to 3.5 have
        // their centre at 2.0, as far from 1.5 as from 2.5.
        if (!nearest || squared < best)
        {
            best = squared;
            nearest = chip;
        }
    }
    mTarget = nearest->mPosition;
    mGroup = nearest->mGroup;

    mChips.clear();
    mFlyingSprites.clear();
    mStartPoints.clear();
    for (Chip* chip : chips)
    {
        mChips.push_back(chip);
        const VX::Vector2<float> corner = field->cellTopLeft(std::floor(chip->mPosition.x), std::floor(chip->mPosition.y));
        mStartPoints.push_back(corner);
        FlyingSprite flying;
        if (const Behavior* outer = chip->mBehaviors.last())
        {
            const DrawablesGroup& idle = outer->mOnIdleDrawables;
            for (std::size_t i = 0; i < idle.getCount(); ++i)
                if (idle.at(i)->getKind() == Drawable::KindSprite)
                {
                    // A clone is needed because the chip can be reused, and reset() clears its
                    // behaviours.
                    flying.drawable.reset(idle.at(i)->clone());
                    flying.x = corner.x;
                    flying.y = corner.y;
                    flying.layer = idle.at(i)->mLayer;
                    break;
                }
        }
        // Pushed even without a drawable, so that index i means the same chip here and in
        // mStartPoints, as update() relies on.
        mFlyingSprites.push_back(std::move(flying));
        // A plain chip leaves no destroy drawables: its sprite flies instead.
        const bool silent = chip->mBehaviors.getCount() == 1 && chip->mBehaviors.at(0)->mTypeId == BehaviorPlain;
        field->destroyChip(chip, false, silent);
    }
    mScorePoint = field->toScreen(centre);

    if (auto* sounds = VX::SoundManager::getSingletonPtr())
        sounds->playSound("bonus_group_sound");
    mElapsed = 0.0f;
    mFinished = false;
}

void BonusGroup::update(float dt)
{
    if (mFinished)
        return;
    GameField* field = mOwner->mField;
    const float f = mElapsed / SwapFieldController::sBonusDelay;
    if (f <= 1.0f)
    {
        const VX::Vector2<float> targetCorner = field->cellTopLeft(std::floor(mTarget.x), std::floor(mTarget.y));
        for (std::size_t i = 0; i < mFlyingSprites.size(); ++i)
        {
            const VX::Vector2<float> at = mStartPoints[i] + (targetCorner - mStartPoints[i]) * f;
            mFlyingSprites[i].x = at.x;
            mFlyingSprites[i].y = at.y;
        }
        mElapsed += dt;
        return;
    }
    mFinished = true;
    Chip* chip = field->createChipInCell(mTarget, "Simple_" + std::to_string(int(mGroup)));
    // With bonus level 3, a line of four gives type 1 and a line of five type 2; a level of 0 is
    // still raised to 1.
    const int type = std::clamp(std::min(FieldProfileLink::bonusLevel(), mCount - 3), 1, 3);
    chip->mBehaviors.add(Behavior::create(type, 0));
    mFlyingSprites.clear();
    const std::uint32_t points = std::uint32_t(mPoints) * (field->rushActive() ? 2u : 1u);
    field->mGameFieldRenderer->addScoreText(mScorePoint.x, mScorePoint.y, points, mGroup);
}

void BonusGroup::draw()
{
    GameField* field = mOwner->mField;
    GameFieldRenderer* renderer = field->mGameFieldRenderer.get();
    for (FlyingSprite& flying : mFlyingSprites)
    {
        if (!flying.drawable)
            continue;
        flying.drawable->setCellSize(field->mCellWidth, field->mCellHeight);
        flying.drawable->setAlpha(std::min(renderer->fadeFactor(VX::Vector2<float>(flying.x, flying.y)) * field->ownerFieldAppearance(), 1.0f));
        flying.drawable->mLightList = renderer->getLightList();
        renderer->addToDrawList(flying.drawable.get(), flying.x, flying.y, flying.layer);
    }
}
