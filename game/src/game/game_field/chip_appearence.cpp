/*
 * Moves chips along animations bound to their positions, and shuffles the field that way. start()
 * pairs the chips and calls addMove(), which exchanges the chip pointers of the two cells at once
 * and queues a flight in mEntries. update() then runs the flights and drops each one that ends, so
 * the cells hold the new layout while the chips are still on their way. The manager keeps a list
 * of such movements and picks one by a random index.
 */
#include "game/game_field/chip_appearence.h"

#include "core/random.h"
#include "game/game_field/chip.h"
#include "game/game_field/game_field.h"
#include "render/animation.h"

#include <algorithm>
#include <cmath>

ChipAppearence::~ChipAppearence()
{
    // Setting the time to the end and updating by zero writes the last key into the chip's
    // position, so the chips must still exist here.
    for (Entry& entry : mEntries)
    {
        const float length = entry.animation->getTotalLength();
        entry.animation->mTime = length > 0.0f ? length : 0.0f;
        entry.animation->update(0.0f);
    }
}

void ChipAppearence::update(float dt)
{
    const GameFieldProperties* grid = mField ? mField->workingGrid() : nullptr;
    for (std::size_t i = 0; i < mEntries.size();)
    {
        Entry& entry = mEntries[i];
        if (grid)
        {
            // Chips outside the field's rows 1..height are not drawn.
            const float left = float(grid->mGridOffsetX);
            const float top = float(grid->mGridOffsetY);
            entry.chip->mClipEnabled = true;
            entry.chip->mClipRect = VX::Rect(left, top + mField->mCellHeight, left + mField->mCellWidth * float(mField->gridWidth),
                                             top + mField->mCellHeight * float(mField->gridHeight + 1));
        }
        if (entry.delay > 0.0f)
        {
            // The time left over when the delay passes zero is not carried into the flight, which
            // starts with the next update.
            entry.delay -= dt;
            ++i;
            continue;
        }
        entry.animation->update(dt);
        if (!entry.animation->isFinished())
        {
            ++i;
            continue;
        }
        // The chip checks its new cell again.
        entry.chip->mStandingTime = 0.0f;
        entry.chip->mSecondCheck = false;
        // i stays as it is: the next entry moves into this index.
        mEntries.erase(mEntries.begin() + std::ptrdiff_t(i));
    }
}

bool ChipAppearence::isFinished() const
{
    for (const Entry& entry : mEntries)
        if (!entry.animation->isFinished())
            return false;
    return true;
}

void ChipMixing::start(GameField* field)
{
    mField = field;
    mEntries.clear();
    struct Candidate
    {
        Chip* chip;
        bool processed;
    };
    std::vector<Candidate> candidates;
    // Row 0 lies above the clipped area and takes no part in the shuffle.
    for (int row = 1; row <= field->gridHeight; ++row)
        for (int column = 0; column < field->gridWidth; ++column)
            if (const Cell* cell = field->getCell(column, row); cell && cell->chip)
                candidates.push_back({cell->chip, false});
    const std::size_t n = candidates.size();
    int remaining = int(n);

    const auto onlyPlain = [](const Chip* chip) {
        for (std::size_t i = 0; i < chip->mBehaviors.getCount(); ++i)
            if (chip->mBehaviors.at(i)->mTypeId != BehaviorPlain)
                return false;
        return true;
    };

    for (std::size_t index = 0; index < n; ++index)
    {
        Candidate& e = candidates[index];
        if (e.processed)
            continue;
        e.processed = true;
        --remaining;
        if (!onlyPlain(e.chip) || remaining < 1)
        {
            addMove(e.chip, e.chip);
            continue;
        }
        const std::size_t after = n - index - 1;
        Candidate* partner = nullptr;
        for (std::size_t draw = 0; draw <= n && !partner; ++draw)
        {
            // k runs from 0 to after. With n = 10 and index = 2, a draw of 0 gives candidate 2
            // itself, refused because it is already processed, and 32767 gives candidate 9.
            const std::size_t k = std::size_t(std::lround(float(VX::rand15()) * float(after) / 32767.0f));
            Candidate* other = index + k < n ? &candidates[index + k] : nullptr;
            if (other && !other->processed && onlyPlain(other->chip))
                partner = other;
        }
        if (!partner)
            partner = &e;
        partner->processed = true;
        --remaining;
        // Both calls find the cells by the chips' positions, which still are the old ones, so the
        // second call writes the same exchange again instead of undoing it.
        addMove(partner->chip, e.chip);
        addMove(e.chip, partner->chip);
    }
}

void ChipMixing::addMove(Chip* a, Chip* b)
{
    const float w = float(mField->gridWidth);
    const float h = float(mField->gridHeight);
    const float c = mDurationCoefficient;
    auto animation = std::make_unique<VX::Animation>();
    animation->bindParameter("position", &b->mPosition);
    animation->enableSmoothing();
    // The two distances are multiplied, so being close to either edge shortens the first step: on
    // an 8 by 8 field a chip at (4.5, 4.5) has rx = ry = 0.4375 and gets about 0.116 s.
    const float rx = std::fabs(b->mPosition.x - w) / w;
    const float ry = std::fabs(b->mPosition.y - h) / h;
    // Chips near the bottom-right corner leave first.
    for (float duration : {0.025f + 0.475f * rx * ry, 0.25f * c, 0.175f * c, 0.125f * c, 0.25f, 0.25f, 0.0f})
        animation->addFrame(duration);

    Cell* cellOfA = mField->getCellAt(a->mPosition.x, a->mPosition.y);
    Cell* cellOfB = mField->getCellAt(b->mPosition.x, b->mPosition.y);
    if (cellOfA)
        cellOfA->chip = b;
    if (cellOfB)
        cellOfB->chip = a;

    const float side = b->mPosition.x < w / 2.0f ? -1.0f : w + 1.0f;
    const VX::Vector2<float> keys[] = {
        b->mPosition,
        {b->mPosition.x, h + 5.0f},
        {side, h / 2.0f},
        {side, -1.0f},
        {w / 2.0f, -1.0f},
        a->mPosition,
        a->mPosition,
    };
    // One key for each duration added above; the two lists must keep the same length.
    for (unsigned frame = 0; frame < 7; ++frame)
        animation->getKeyValue<VX::Vector2<float>>("position", frame) = keys[frame];
    mEntries.push_back({b, std::move(animation), 3.0f});
}

void ChipAppearenceManager::chooseRandom()
{
    const std::uint32_t n = std::uint32_t(mAppearances.size());
    // A draw of 32767 gives n itself, hence the cap: with n = 3 the 3 becomes 2. With n = 0 the
    // unsigned n - 1 wraps, the index becomes 0, and chosen() returns null.
    const std::uint32_t drawn = n * std::uint32_t(VX::rand15()) / 32767u;
    mChosen = std::min(n - 1u, drawn);
}

ChipAppearence* ChipAppearenceManager::chosen() const
{
    return mChosen < mAppearances.size() ? mAppearances[mChosen].get() : nullptr;
}

bool ChipAppearenceManager::isFinished() const
{
    const ChipAppearence* appearance = chosen();
    return appearance ? appearance->isFinished() : true;
}
