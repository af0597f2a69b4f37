// The group search of the swap controller: lines of three or more matching chips through a chip,
// their destruction in place or as a bonus group, and the level-start recolouring.
#include "game/game_field/swap_field_controller.h"

#include "core/log_system.h"
#include "core/random.h"
#include "game/game_field/bonus_group.h"
#include "game/game_field/chip.h"
#include "game/game_field/effects/combo_system.h"
#include "game/game_field/field_numbers.h"
#include "game/game_field/field_profile_link.h"
#include "game/game_field/field_random.h"
#include "game/game_field/game_field.h"
#include "game/game_field/render/game_field_renderer.h"
#include "sound_system/sound_manager.h"

#include <algorithm>
#include <array>

using FieldNumbers::cellOf;

namespace {

constexpr std::array<int, 4> kStepX = {-1, 1, 0, 0}; // left, right, up, down
constexpr std::array<int, 4> kStepY = {0, 0, -1, 1};
// The recolouring gives up after this many passes (a colour set that cannot break every line).
constexpr int kMaxRecolourIterations = 100;
constexpr int kMaxRecolourDraws = 1000;

bool availableGroup(const ChipManager& chips, int group)
{
    return std::any_of(chips.mAvailablePrototypes.begin(), chips.mAvailablePrototypes.end(),
                       [group](const auto& entry) { return entry.second->mGroup == group; });
}

} // namespace

bool SwapFieldController::chipsMatch(const Chip* a, const Chip* b) const
{
    if (!a || !b || !a->mBehaviors.canIterateWithGroup() || !b->mBehaviors.canIterateWithGroup() || a->mState != STND ||
        b->mState != STND || a->mGroup != b->mGroup)
        return false;
    if (a->mBehaviors.isDestroyOnlyInGroup() && !b->hasBehaviorType(a->mBehaviors.last()->mTypeId))
        return false;
    if (b->mBehaviors.isDestroyOnlyInGroup() && !a->hasBehaviorType(b->mBehaviors.last()->mTypeId))
        return false;
    return true;
}

int SwapFieldController::checkLineAt(Chip* chip, bool destroy)
{
    if (!mInputEnabled || !chip || chip->mDestroyed)
        return 0;
    const int count = searchLine(chip);
    if (count == 0 || !destroy)
        return count;
    // Destruction runs actions that may search again: work on a copy of the line.
    const std::vector<Chip*> line(mLine);
    return destroyLine(line, canBecomeBonus(line));
}

int SwapFieldController::searchLine(Chip* chip)
{
    const int column = cellOf(chip->mPosition.x);
    const int row = cellOf(chip->mPosition.y);
    // Row 0 never takes part in a line.
    if (row < 1)
        return 0;

    std::array<int, 4> counts{};
    std::array<bool, 4> stopped{};
    while (!std::all_of(stopped.begin(), stopped.end(), [](bool s) { return s; }))
        for (int d = 0; d < 4; ++d)
        {
            if (stopped[d])
                continue;
            const Cell* cell = mField->getCell(column + kStepX[d] * (counts[d] + 1), row + kStepY[d] * (counts[d] + 1));
            if (!cell || cell->y == 0 || !cell->chip || !chipsMatch(chip, cell->chip))
                stopped[d] = true;
            else
                ++counts[d];
        }
    const bool horizontal = counts[0] + 1 + counts[1] >= 3;
    const bool vertical = counts[2] + 1 + counts[3] >= 3;
    if (!horizontal && !vertical)
        return 0;
    if (!horizontal)
        counts[0] = counts[1] = 0;
    if (!vertical)
        counts[2] = counts[3] = 0;

    // The searched chip, then one chip per direction in turn, each direction from its far end in.
    mLine.clear();
    mLine.push_back(chip);
    std::array<int, 4> left = counts;
    while (std::any_of(left.begin(), left.end(), [](int n) { return n > 0; }))
        for (int d = 0; d < 4; ++d)
            if (left[d] > 0)
            {
                mLine.push_back(mField->getCell(column + kStepX[d] * left[d], row + kStepY[d] * left[d])->chip);
                --left[d];
            }
    return int(mLine.size());
}

// A swap's lines, one rule for every board:
// 1. the search from the first chip; its line goes in place or becomes a bonus group;
// 2. the search from the second chip on the board that leaves: a chip the first line took is
//    searched from its cell in its colour, a layered chip is found with the layers it has left, and
//    the bonus is judged by the chips as they are now (a taken chip has no plain layer left);
// 3. every run of three or more crossing a chip of those lines, then of those runs, until no new
//    run turns up, goes in place without a bonus; a chip an earlier line hit is not hit again.
int SwapFieldController::checkSwapLines(Chip* first, Chip* second)
{
    if (!mInputEnabled)
        return 0;
    // A taken chip's record may be handed out again by a destroy action making a chip.
    struct Taken
    {
        Chip* chip;
        std::uint32_t generation;
        bool live() const { return chip->mGeneration == generation; }
    };
    std::vector<Taken> taken;
    auto isTaken = [&taken](const Chip* chip) {
        return std::any_of(taken.begin(), taken.end(), [chip](const Taken& t) { return t.chip == chip && t.live(); });
    };
    auto take = [&](const std::vector<Chip*>& chips) {
        for (Chip* chip : chips)
            if (!isTaken(chip))
                taken.push_back({chip, chip->mGeneration});
    };

    int found = 0;
    for (const Taken from : {Taken{first, first->mGeneration}, Taken{second, second->mGeneration}})
    {
        if (!from.live() || searchLine(from.chip) == 0)
            continue;
        const std::vector<Chip*> line(mLine);
        take(line);
        found += destroyLine(line, canBecomeBonus(line));
    }
    for (std::size_t i = 0; i < taken.size(); ++i)
    {
        if (!taken[i].live() || searchLine(taken[i].chip) == 0)
            continue;
        const std::vector<Chip*> run(mLine);
        std::vector<Chip*> hit;
        for (Chip* chip : run)
            if (isTaken(chip))
                hit.push_back(chip);
        if (hit.size() == run.size())
            continue;
        take(run);
        found += destroyLine(run, false, hit);
    }
    return found;
}

bool SwapFieldController::canBecomeBonus(const std::vector<Chip*>& line) const
{
    return line.size() >= 4 && FieldProfileLink::bonusLevel() >= 1 &&
           std::all_of(line.begin(), line.end(), [](const Chip* c) {
               return !c->mBehaviors.isSpecial() && c->mBehaviors.canFall() && c->hasBehaviorType(BehaviorPlain);
           });
}

int SwapFieldController::destroyLine(const std::vector<Chip*>& line, bool bonus, const std::vector<Chip*>& spared)
{
    const int count = int(line.size());
    if (bonus)
    {
        mBonusGroups.push_back(std::make_unique<BonusGroup>(this));
        mBonusGroups.back()->start(line);
        return count;
    }

    const bool rush = mComboSystem->isRushMode();
    if (auto* sounds = VX::SoundManager::getSingletonPtr())
        sounds->playSound(rush ? "rush_chips_destroying_sound" : "simple_chip_destroyed_sound");
    // The text shows the points this line earns: a chip already gone earns none.
    std::uint32_t points = 0;
    VX::Vector2<float> sum;
    for (Chip* member : line)
    {
        sum += member->mPosition;
        if (member->mDestroyed || std::find(spared.begin(), spared.end(), member) != spared.end())
            continue;
        points += member->mPoints;
        mField->destroyChip(member, false, false);
    }
    const VX::Vector2<float> at = mField->toScreen(sum * (1.0f / float(count)));
    mField->mGameFieldRenderer->addScoreText(at.x, at.y, rush ? points * 2 : points, line.back()->mGroup);
    return count;
}

void SwapFieldController::checkChipsGriops()
{
    FieldRandom::reseed();
    VX::logMessage("Starting checkChipsGriops...");
    const ChipManager& chips = *mField->chipManager();
    bool anyGroup = false;
    for (int group = 1; group <= 6; ++group)
        anyGroup = anyGroup || availableGroup(chips, group);
    if (!anyGroup)
    {
        VX::logMessage("checkChipsGriops skipped: no available prototype has a colour group 1 to 6");
        return;
    }
    for (int iteration = 1; iteration <= kMaxRecolourIterations; ++iteration)
    {
        VX::logMessage("------- iteration %i", iteration);
        bool changed = false;
        for (int column = 0; column < mField->gridWidth; ++column)
            for (int row = 1; row <= mField->gridHeight; ++row)
            {
                const Cell* cell = mField->getCell(column, row);
                Chip* chip = cell ? cell->chip : nullptr;
                if (!chip || !chip->hasBehaviorType(BehaviorPlain) || checkLineAt(chip, false) <= 2)
                    continue;
                int group = chip->mGroup;
                for (int draw = 0; draw < kMaxRecolourDraws; ++draw)
                {
                    const int k = int(float(VX::rand15()) / 32767.0f * 10.0f);
                    group = ((k + group) % 6) + 1;
                    if (availableGroup(chips, group))
                        break;
                }
                std::int32_t plainColours = 0;
                for (std::size_t i = chip->mBehaviors.getCount(); i-- > 0;)
                    if (chip->mBehaviors.at(i)->mTypeId == BehaviorPlain)
                    {
                        plainColours = chip->mBehaviors.at(i)->mMultipleColors;
                        break;
                    }
                VX::logMessage("%i %i new group %i / %i", column, row, group, int(plainColours));
                chip->mBehaviors.removeFirstPlainBehavior();
                chip->mBehaviors.insertAt(Behavior::create(BehaviorPlain, std::uint8_t(group)), 0);
                chip->mGroup = std::uint8_t(group);
                changed = true;
            }
        if (!changed)
        {
            VX::logMessage("checkChipsGriops Finished with %i iterations", iteration);
            return;
        }
    }
    VX::logMessage("WARNING: checkChipsGriops left lines after %i iterations: the level's colours cannot break them",
                   kMaxRecolourIterations);
}
