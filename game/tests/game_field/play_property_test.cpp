// Many random valid swaps on seeded boards: after every cascade has settled, no chip hangs over
// a cell it could fall into, no chip is lost or doubled, the score never drops, and a field
// without a move shuffles itself.
#include "field_fixture.h"

#include "game/game_field/chip_appearence.h"
#include "core/random.h"
#include "game/game_field/field_hash.h"

#include <algorithm>
#include <set>

namespace {

using fieldtest::FieldTest;

// Plays a swap field on 9 x 9 boards and checks it at rest. The fixture loads a seeded level,
// steps frames until nothing moves and lists the swaps that would make a line. The tests pick one
// at random, hand it to the controller as presses at points in the field and wait for the cascade.
// One test compares the cells with the grid's chip list; the other plays one seed twice and
// compares board hashes. Both call settle() before reading the board, since chips in motion break
// the rules checked here.
constexpr float kFrame = 1.0f / 60.0f;

struct Move
{
    int column, row, toColumn, toRow;
};

class PlayProperty : public FieldTest
{
protected:
    // A 9 x 9 level of random chips.
    void start(std::uint32_t seed, int bonusLevel)
    {
        FieldRandom::useFixedSeed(seed);
        profileData().mMaxBonusTypeAvailable = bonusLevel;
        data.add("gamefield_lua", fieldtest::gamefieldScript(9, 9));
        std::vector<std::string> rows(9, std::string(9, '?'));
        // The field is made once per test; a later start() loads its level into the same field, so
        // counters may carry over from the round before.
        if (!field)
            makeField();
        ASSERT_TRUE(loadLevel(fieldtest::levelXml(rows)));
        appear();
    }
    // Queued work of several kinds counts as unrest, even when the chips themselves stand still.
    // After that, each chip not destroyed must be standing and past its second check.
    bool settled() const
    {
        const SwapFieldController& controller = *field->mFieldController;
        if (!controller.mSwaps.empty() || !controller.mBonusGroups.empty() || !field->reservedAfterDestroyingCells.empty() ||
            !field->mChipAppearenceManager->isFinished() || field->mEstimateSuspendTime > 0.0f || tasks.getCount() != 0)
            return false;
        for (const auto& chip : field->workingGrid()->mChips)
            if (!chip->mDestroyed && (chip->mState != STND || !chip->mSecondCheck))
                return false;
        return true;
    }
    // Runs frames until everything has rested for half a second (every chip past its second
    // check, so a chip freed to fall has started); false after 60 s.
    bool settle()
    {
        int resting = 0;
        for (float t = 0.0f; t < 60.0f; t += kFrame)
        {
            // One unsettled reading puts the count back to 0, so a short pause between two steps
            // of a cascade is not taken for its end.
            resting = settled() ? resting + 1 : 0;
            if (resting >= 30)
                return true;
            frame_(kFrame);
        }
        return false;
    }
    // The swaps that make a line, found the way the hint search finds them.
    std::vector<Move> validMoves()
    {
        std::vector<Move> moves;
        SwapFieldController& controller = *field->mFieldController;
        for (int column = 0; column < 9; ++column)
            for (int row = 1; row <= 9; ++row)
                for (const auto& [dx, dy] : {std::pair{1, 0}, {0, 1}})
                {
                    Cell* a = field->getCell(column, row);
                    Cell* b = field->getCell(column + dx, row + dy);
                    if (!b || !controller.canSwap(a, b))
                        continue;
                    // Used without a null test, so canSwap must have refused cells that hold no
                    // chip.
                    Chip* first = a->chip;
                    Chip* second = b->chip;
                    // A trial swap in place: the cells trade chips and the chips trade positions,
                    // so checkLineAt sees the board as after the move. Both trades are undone
                    // before the result is used, or later pairs would be tried on a changed board.
                    std::swap(a->chip, b->chip);
                    std::swap(first->mPosition, second->mPosition);
                    const int found = controller.checkLineAt(first, false) + controller.checkLineAt(second, false);
                    std::swap(a->chip, b->chip);
                    std::swap(first->mPosition, second->mPosition);
                    if (found > 0)
                        moves.push_back({column, row, column + dx, row + dy});
                }
        return moves;
    }
    std::string dump() const
    {
        std::string out = "\n";
        for (int row = 0; row <= 9; ++row)
        {
            for (int column = 0; column < 9; ++column)
            {
                const Cell* cell = field->getCell(column, row);
                const Chip* c = cell->chip;
                char buf[64];
                // Per cell: R if reserved, the chip's group or a dot, its state or 9, and its y. A
                // reserved cell without a chip prints as R.9/0.00.
                snprintf(buf, sizeof buf, "%c%c%d/%.2f ", cell->reserved ? 'R' : ' ', c ? char('0' + c->mGroup) : '.', c ? c->mState : 9, c ? c->mPosition.y : 0.0f);
                out += buf;
            }
            out += "\n";
        }
        int live = 0;
        for (const auto& chip : field->workingGrid()->mChips)
            if (!chip->mDestroyed) { ++live; char b[80]; snprintf(b, sizeof b, "[%.2f,%.2f s%d t%.2f]", chip->mPosition.x, chip->mPosition.y, chip->mState, chip->mTarget.y); out += b; }
        return out + " live " + std::to_string(live);
    }
    void checkInvariants(const std::string& when)
    {
        SCOPED_TRACE(when);
        std::set<const Chip*> inCells;
        for (int column = 0; column < 9; ++column)
        {
            EXPECT_EQ(chipAt(column, 0), nullptr) << "nothing rests above the field";
            // Rows are walked from the bottom up and the flag stays set once raised: with a free
            // cell in row 7, a chip able to fall in any of rows 1 to 6 is an error.
            bool freeBelow = false;
            for (int row = 9; row >= 1; --row)
            {
                const Cell* cell = field->getCell(column, row);
                const Chip* chip = cell->chip;
                if (!chip)
                {
                    freeBelow = freeBelow || (!cell->reserved && !cell->empty);
                    continue;
                }
                EXPECT_FALSE(freeBelow && chip->mBehaviors.canFall()) << "a chip hangs over a free cell at " << column << ", " << row << dump();
                EXPECT_TRUE(inCells.insert(chip).second) << "a chip in two cells";
                EXPECT_FALSE(chip->mDestroyed);
                EXPECT_EQ(chip->mPosition, VX::Vector2<float>(float(column) + 0.5f, float(row) + 0.5f));
                EXPECT_EQ(field->mFieldController->checkLineAt(const_cast<Chip*>(chip), false), 0) << "a line left standing";
            }
        }
        // The reverse check: the loop above finds a chip held twice, this one a live chip that no
        // cell holds.
        for (const auto& chip : field->workingGrid()->mChips)
            if (!chip->mDestroyed)
            {
                EXPECT_EQ(inCells.count(chip.get()), 1u) << "a live chip outside every cell";
            }
        EXPECT_EQ(inCells.size(), 81u) << "the field is full again";
    }
};

TEST_F(PlayProperty, RandomValidSwapsKeepTheFieldWhole)
{
    int shuffles = 0;
    for (std::uint32_t seed : {1u, 2u, 3u, 4u})
    {
        SCOPED_TRACE(seed);
        start(seed, int(seed % 4));
        // Read after loading and compared as a difference at the end, so that earlier rounds on
        // the same field do not count.
        const std::uint32_t counted = field->mFieldController->mMoveCounter;
        std::uint32_t moves = 0;
        ASSERT_TRUE(settle());
        checkInvariants("start");
        std::uint32_t score = field->mGamePoints;
        for (int turn = 0; turn < 25; ++turn)
        {
            const std::vector<Move> valid = validMoves();
            if (valid.empty())
            {
                // No move: the hint search finds none and the field shuffles.
                run(3.7f);
                EXPECT_TRUE(field->mFieldController->mNoMovesVisible);
                EXPECT_NE(field->mChipAppearenceManager->chosen(), nullptr);
                ++shuffles;
                ASSERT_TRUE(settle());
                checkInvariants("after a shuffle");
                continue;
            }
            const Move& move = valid[std::size_t(VX::rand15()) % valid.size()];
            const VX::Vector2<float> from = field->cellTopLeft(float(move.column), float(move.row)) + VX::Vector2<float>(45.0f, 45.0f);
            const VX::Vector2<float> to = field->cellTopLeft(float(move.toColumn), float(move.toRow)) + VX::Vector2<float>(45.0f, 45.0f);
            // The drag is played as a press on each of the two cells and a release, with no frame
            // between, so the one swap is still queued when it is counted.
            field->mFieldController->onPress(from);
            field->mFieldController->onPress(to);
            field->mFieldController->onRelease();
            ASSERT_EQ(field->mFieldController->mSwaps.size(), 1u);
            ASSERT_TRUE(settle()) << "turn " << turn;
            ++moves;
            EXPECT_GT(field->mGamePoints, score) << "a valid swap scores";
            score = field->mGamePoints;
            checkInvariants("turn " + std::to_string(turn));
        }
        EXPECT_EQ(field->mFieldController->mMoveCounter - counted, moves);
    }
    RecordProperty("shuffles", shuffles);
}

TEST_F(PlayProperty, TheSameSeedAndMovesGiveTheSameBoards)
{
    std::vector<std::uint64_t> hashes[2];
    for (auto& sequence : hashes)
    {
        start(99u, 3);
        for (int turn = 0; turn < 10; ++turn)
        {
            ASSERT_TRUE(settle());
            // Hashed before the move, so the list starts with the opening board and the outcome of
            // the tenth move is not in it.
            sequence.push_back(hashBoard(*field));
            const std::vector<Move> valid = validMoves();
            if (valid.empty())
                break;
            const Move& move = valid[std::size_t(VX::rand15()) % valid.size()];
            field->mFieldController->onPress(field->cellTopLeft(float(move.column), float(move.row)) + VX::Vector2<float>(45.0f, 45.0f));
            field->mFieldController->onPress(field->cellTopLeft(float(move.toColumn), float(move.toRow)) + VX::Vector2<float>(45.0f, 45.0f));
        }
    }
    EXPECT_EQ(hashes[0], hashes[1]);
    // Two lists cut short by a board without moves would also be equal; this asks for enough
    // boards to compare.
    EXPECT_GE(hashes[0].size(), 5u);
}

} // namespace
