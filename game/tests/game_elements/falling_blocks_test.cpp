// The falling-block game of both elements on a 9 x 9 field built in code: chips a swap destroys in
// the top three rows become a block whose segments fall on their own, bonus chips drop ghost blocks,
// full rows clear a second later, the stack rises every few swaps and fails the level at the top;
// the unlimited game's speed-up, help rows, glass, achievement and save.
#include "older_save.h"
#include "game/game_elements/arcade/tetris_two_game_element.h"
#include "game/game_elements/arcade/unlimited_tetris_two.h"
#include "game/game_field/game_field.h"
#include "game/game_field/scenes/progressive_scene.h"
#include "game/game_field/swap_field_controller.h"
#include "game/profiles_system/game_properties.h"

#include "core/random.h"

#include "element_harness.h"

#include <algorithm>
#include <regex>

namespace {

using Cells = std::vector<VX::Vector2<int>>;
using Block = FallingBlocks::Block;

// The scale: "bar" carries the gauge's marker, "s_whiteQuad" one mark per column.
std::string scaleScene()
{
    // The marks are named el1 to el9, counted from one, while field columns run from 0 to 8, so
    // column x belongs to the node "el" followed by x + 1; scaleMarks relies on the same shift.
    std::string marks;
    for (int i = 1; i <= 9; ++i)
        marks += R"(<Object type="Node" name="el)" + std::to_string(i) +
                 R"("><Parameters X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" Enable="1"/></Object>)";
    const std::string node = R"(<Parameters X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" Enable="1"/>)";
    return R"(<Scene><Object type="Node" name="scale">)" + node + R"(<Childs><Object type="Node" name="bar">)" + node +
           R"(</Object><Object type="Node" name="s_whiteQuad">)" + node + "<Childs>" + marks +
           "</Childs></Object></Childs></Object></Scene>";
}

// Fixture for both games. Tests place blocks straight into mBlocksList, drive time through update
// or settle, and report swaps and destroyed chips through the harness. The waiting row made with
// the game takes index 0, so the first block a test adds has index 1.
class FallingBlocksTest : public element_test::ElementHarness
{
protected:
    void SetUp() override
    {
        // The harness is set up first; the scale scene and the achievement table then go into its
        // data before any test builds an element or reads a counter.
        ElementHarness::SetUp();
        data.add("shkala_tetris_xml", scaleScene());
        data.add("achievements_lua", R"(Achievements = {
            { id = 21, name = "AC_TETRIS_COMPLETE", achievementType = 0, title = "T", levelThresholds = { 1, 5, 20 } },
        })");
        // Comes after the Lua table is added, since tetrisAchievement and the save test look
        // AC_TETRIS_COMPLETE up by name and use the result at once.
        profile.getStats().createAchievements();
        // A fixed seed makes the random waiting row the same on every run; the first test's count
        // of 7 cells depends on it.
        VX::seedRand15(11);
    }

    TetrisTwoGameElement* ordinary(const std::string& body = "")
    {
        auto* element = build<TetrisTwoGameElement>("TetrisTwoGameElement", body);
        switchOn(*element);
        return element;
    }
    UnlimitedTetrisTwo* unlimited(const std::string& body = "")
    {
        auto* element = build<UnlimitedTetrisTwo>("UnlimitedTetrisTwo", body);
        switchOn(*element);
        return element;
    }
    // A resting block over the cells (solid, no longer just made).
    static Block& stack(FallingBlocks& game, const Cells& cells)
    {
        // The list owns each block through a unique_ptr, so the returned reference stays good
        // while the list grows and ends when the game drops that block. Segments keep the order of
        // the cells given, which lets a test take back() as the top of a tower listed from the
        // bottom up.
        auto block = std::make_unique<Block>();
        for (const auto& cell : cells)
        {
            FallingBlocks::Segment segment;
            segment.mCell = cell;
            block->mCellsList.push_back(segment);
        }
        game.mBlocksList.push_back(std::move(block));
        return *game.mBlocksList.back();
    }
    // Both ends are included: row(0, 8, 9) is the full bottom row of nine cells, and row(0, 7, 9)
    // leaves a gap in column 8.
    static Cells row(int first, int last, int y)
    {
        Cells cells;
        for (int x = first; x <= last; ++x)
            cells.emplace_back(x, y);
        return cells;
    }
    // The columns the scale marks for the waiting row, as cells of that row.
    static Cells scaleMarks(const FallingBlocks& game)
    {
        // Row 10 lies just under the field, where the waiting row sits, so the result compares
        // directly with that block's cells. Marks come out from left to right, and a scene without
        // "s_whiteQuad" gives an empty list.
        Cells marks;
        AE::ISceneNode* quad = AE::findNode(game.mScaleGauge->getScene(), "s_whiteQuad");
        for (int x = 0; quad && x < 9; ++x)
            if (AE::findNode(quad, ("el" + std::to_string(x + 1)).c_str())->isEnabled())
                marks.emplace_back(x, 10);
        return marks;
    }
    static Cells cellsOf(const Block& block)
    {
        Cells cells;
        for (const auto& segment : block.mCellsList)
            cells.push_back(segment.mCell);
        return cells;
    }
    // Blocks made since the waiting row (index 0 after loading).
    static std::vector<Block*> made(const FallingBlocks& game, std::size_t from)
    {
        std::vector<Block*> blocks;
        for (std::size_t i = from; i < game.mBlocksList.size(); ++i)
            blocks.push_back(game.mBlocksList[i].get());
        return blocks;
    }
    // The player's swap destroying the chips; `newMove` false: a later report of the same move.
    void swapDestroying(const std::vector<Chip*>& chips, bool newMove = true)
    {
        // The swap has to be reported before the destruction, because destroyed chips make a block
        // only as part of a fresh move. The first chip stands in for the swapped one, so the list
        // must not be empty.
        if (newMove)
            swapped(chips.front(), nullptr);
        destroy(chips);
    }
    std::vector<Chip*> plain(const Cells& cells, std::uint8_t group = 1)
    {
        std::vector<Chip*> chips;
        for (const auto& cell : cells)
            chips.push_back(&chip(cell.x, cell.y, group));
        return chips;
    }
    void settle(FallingBlocks& game, float seconds)
    {
        // Time goes by in steps of 0.05 seconds, so falls, delays and row clears follow one
        // another over many updates as in play, not in one long jump. Only whole steps are run, so
        // the total can pass the asked time by about one step.
        for (float t = 0.0f; t < seconds; t += 0.05f)
            game.update(0.05f);
    }
    std::uint32_t tetrisAchievement()
    {
        return profile.getStats().mData.mAchievements.find("AC_TETRIS_COMPLETE")->mCounter;
    }
};

// Covers which destroyed chips turn into a block, and that its segments part company while
// falling.
TEST_F(FallingBlocksTest, ChipsASwapDestroysInTheTopRowsBecomeABlockWhoseSegmentsFallOnTheirOwn)
{
    TetrisTwoGameElement* game = ordinary();
    ASSERT_EQ(game->mBlocksList.size(), 1u) << "the waiting row";
    EXPECT_EQ(game->mBlocksList[0]->mCellsList.size(), 7u);
    // A single resting cell at the foot of column 4: the middle segment must stop on it at row 8
    // while its neighbours reach row 9.
    stack(*game, {{4, 9}});
    swapDestroying(plain(row(3, 5, 2)));
    ASSERT_EQ(game->mBlocksList.size(), 3u);
    const Block& block = *game->mBlocksList[2];
    EXPECT_EQ(cellsOf(block), row(3, 5, 2));
    EXPECT_TRUE(block.mJustCreated);
    settle(*game, 2.0f);
    EXPECT_EQ(cellsOf(block), (Cells{{3, 9}, {4, 8}, {5, 9}})) << "each column to its own obstacle";
    EXPECT_FALSE(block.mJustCreated);

    // Cascades of the same move, chips below row 3 and chips that carried a bonus mark make none.
    swapDestroying(plain({{0, 1}}), false);
    // This chip lies in the top rows and goes in a fresh move, so only its bonus mark can keep it
    // from making a block; the chip at (2, 5) has no mark and is ruled out by its row.
    chip(1, 1, 2, {}, {"BonusMark"});
    swapDestroying({chipAt(1, 1), &chip(2, 5, 2)});
    EXPECT_EQ(game->mBlocksList.size(), 3u);
}

TEST_F(FallingBlocksTest, BonusChipsMarkTheirPatternAndDropItAsAGhostBlockAfterTheirDelay)
{
    // One destroyed bonus chip: where it stood, the layers it lost, and the delay and cells the
    // game must then hold. The marked cells are compared in order, so they are listed in the order
    // the game collects them.
    struct Case
    {
        const char* what;
        VX::Vector2<int> cell;
        std::vector<std::string> lostLayers;
        float delay;
        Cells marked;
    };
    // The larger cross reaches three cells each way and keeps only what lies in rows 1 to 3. From
    // (0, 1) that leaves three cells to the right and two below; from (2, 5) the upward arm covers
    // rows 4, 3 and 2, of which 3 and 2 remain.
    const Case cases[] = {
        {"BonusStage1: a small cross", {4, 2}, {"BonusStage1"}, 0.2f, {{4, 2}, {5, 2}, {3, 2}, {4, 3}, {4, 1}}},
        {"BonusStage2 at the edge: the cross inside rows 1..3", {0, 1}, {"BonusStage2"}, 0.2f,
         {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {0, 2}, {0, 3}}},
        {"BonusStage2 below the top rows", {2, 5}, {"BonusStage2"}, 0.2f, {{2, 3}, {2, 2}}},
        {"a lost BonusMark2 in the top rows: its cell", {6, 3}, {"BonusMark2"}, 0.5f, {{6, 3}}},
        {"a lost BonusMark2 lower down: nothing", {6, 6}, {"BonusMark2"}, 0.0f, {}},
        {"a lost BonusStage3: every chip of its colour in the top rows", {7, 7}, {"BonusStage3"}, 2.0f,
         {{1, 1}, {5, 3}, {7, 2}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Removes the game of the previous case, so that just one game reacts to the chip
        // destroyed below.
        elements().clear();
        // The chips earlier cases destroyed are gone from their cells.
        for (int x = 0; x < 9; ++x)
            for (int y = 1; y <= 9; ++y)
                if (Chip* standing = chipAt(x, y))
                    standing->mGroup = 1;
        // Colour 4 is kept for these cells after everything else was set to 1. The last case must
        // find the three in rows 1 to 3 and pass over the one at (7, 7), which is its own bonus
        // chip's cell.
        for (const auto& cell : Cells{{1, 1}, {5, 3}, {7, 2}, {7, 7}})
            chip(cell.x, cell.y, 4);
        TetrisTwoGameElement* game = ordinary();
        Chip& bonus = chip(c.cell.x, c.cell.y, 4, {}, c.lostLayers);
        destroy({&bonus}); // no swap: only the bonus rule acts
        EXPECT_EQ(game->mBonusCells, c.marked);
        EXPECT_FLOAT_EQ(game->mBonusDelay, c.delay);
        // With nothing marked there is no block to wait for, so the timing checks below do not
        // apply.
        if (c.marked.empty())
            continue;
        // The two updates add up to 1.1 times the delay: for 0.2 seconds, 0.18 is still too early
        // and 0.22 is past it.
        game->update(c.delay * 0.9f);
        EXPECT_EQ(game->mBlocksList.size(), 1u) << "still waiting";
        game->update(c.delay * 0.2f);
        ASSERT_EQ(game->mBlocksList.size(), 2u);
        const Block& ghost = *game->mBlocksList[1];
        EXPECT_EQ(cellsOf(ghost), c.marked);
        for (const auto& segment : ghost.mCellsList)
        {
            EXPECT_TRUE(segment.mGhost);
            // mFallSteps holds the rows still to fall, so a segment in row 2 has 7 of them. The
            // sum is 9 whatever the starting row, since a ghost does not stop on resting segments.
            EXPECT_EQ(segment.mCell.y + segment.mFallSteps, 9) << "a ghost falls to the bottom row";
        }
        EXPECT_TRUE(game->mBonusCells.empty());
    }
}

TEST_F(FallingBlocksTest, AFullRowClearsASecondLaterForItsPointsAndTheRowsAboveSink)
{
    TetrisTwoGameElement* game = ordinary(parameter("target", "2"));
    // Rows 9 and 8 are both full from the start, which shows that they are cleared one after the
    // other and not together.
    stack(*game, row(0, 8, 9));
    stack(*game, row(0, 8, 8));
    Block& above = stack(*game, {{4, 7}});
    // Points are measured as a difference, so the total the field starts with does not matter.
    // Each row is worth 200.
    const std::uint32_t points = field->mGamePoints;
    game->update(0.5f);
    EXPECT_EQ(game->mRowsToDelete, std::vector<int>{8}) << "the scan from the top takes the upper full row first";
    game->update(0.5f);
    EXPECT_EQ(field->mGamePoints - points, 200u);
    // One of the two target rows is done, which makes the progress 1 / 2 = 0.5.
    EXPECT_EQ(game->mCurrentLinesCount, 1);
    EXPECT_FLOAT_EQ(game->getProgress(), 0.5f);
    settle(*game, 0.3f);
    EXPECT_EQ(cellsOf(above), (Cells{{4, 8}})) << "sunk one row";
    settle(*game, 1.2f);
    EXPECT_EQ(game->mCurrentLinesCount, 2) << "then the other one";
    EXPECT_EQ(field->mGamePoints - points, 400u);
    settle(*game, 0.3f);
    EXPECT_EQ(cellsOf(above), (Cells{{4, 9}}));
    // Progress is not capped at 1: three rows against a target of two give 1.5.
    game->mCurrentLinesCount = 3;
    EXPECT_FLOAT_EQ(game->getProgress(), 1.5f);
}

TEST_F(FallingBlocksTest, TheStackRisesAfterStepsPlusOneSwapsShowsTheNextRowAndFailsAtTheTop)
{
    TetrisTwoGameElement* game = ordinary(parameter("stepsForCreate", "2"));
    ASSERT_NE(AE::findNode(game->mScaleGauge->getScene(), "s_whiteQuad"), nullptr);
    const auto shown = [&] { return scaleMarks(*game); };
    Cells waiting = cellsOf(*game->mBlocksList[0]);
    // scaleMarks lists columns from left to right, while the block keeps its cells in its own
    // order, so they are sorted before the comparison.
    std::sort(waiting.begin(), waiting.end(), [](auto a, auto b) { return a.x < b.x; });
    EXPECT_EQ(shown(), waiting) << "the scale shows the waiting row";

    // A waiting row under the tower, so that it rests as it rises.
    game->mBlocksList[0]->mCellsList.clear();
    // Columns 0 to 6 give the tower in column 4 something to stand on once the row has moved up.
    // Columns 7 and 8 stay empty, so the row is not full and does not clear in row 9.
    for (const auto& cell : row(0, 6, 10))
        game->mBlocksList[0]->mCellsList.push_back({cell});
    Block& tower = stack(*game, {{4, 9}, {4, 8}, {4, 7}, {4, 6}, {4, 5}});
    // Each pass checks first and swaps afterwards, so the checks see 0, 1 and 2 counted swaps. The
    // chips taken are in rows 8, 7 and 6, below the top three, so they add no block of their own
    // to the count of 2.
    for (int swap = 0; swap < 3; ++swap)
    {
        game->update(0.2f);
        EXPECT_EQ(game->mBlocksList.size(), 2u) << "no rise after " << swap << " swaps";
        swapDestroying(plain({{8, 8 - swap}}));
    }
    settle(*game, 0.3f);
    // The third block is the new waiting row; the old one is now part of the stack in the field.
    ASSERT_EQ(game->mBlocksList.size(), 3u) << "the third counted swap raises the stack";
    EXPECT_EQ(cellsOf(tower).back(), (VX::Vector2<int>(4, 4)));
    EXPECT_EQ(game->mBlocksList[0]->mCellsList[0].mCell.y, 9) << "the waiting row entered the field";
    EXPECT_FALSE(extension->mLevelFailed) << "the stack top at row 4 is allowed";

    // Three more swaps, again below the top rows, cause a second rise. It brings the tower's top
    // from row 4 to row 3, the first row that counts as too high.
    for (int swap = 0; swap < 3; ++swap)
        swapDestroying(plain({{7, 5 + swap}}));
    settle(*game, 0.3f);
    EXPECT_EQ(cellsOf(tower).back(), (VX::Vector2<int>(4, 3)));
    EXPECT_TRUE(extension->mLevelFailed);
    EXPECT_EQ(extension->mLevelFailReason, 0);
}

TEST_F(FallingBlocksTest, AMissingZeroOrNegativeStepsCountRisesAfterEverySixthSwap)
{
    // The empty string stands for a level that leaves the parameter out, as the build below passes
    // no parameter at all for it.
    for (const char* steps : {"", "0", "-3"})
    {
        SCOPED_TRACE(steps);
        elements().clear();
        TetrisTwoGameElement* game = ordinary(*steps ? parameter("stepsForCreate", steps) : std::string());
        EXPECT_EQ(game->mStepsForCreating, 5);
        // The counter is set directly instead of making swaps. A rise needs it to be greater than
        // the cycle length: 5 is not above 5, 6 is.
        game->mCurrentSteps = 5;
        game->update(0.01f);
        EXPECT_EQ(game->mBlocksList.size(), 1u) << "five counted swaps raise nothing";
        game->mCurrentSteps = 6;
        game->update(0.01f);
        EXPECT_EQ(game->mBlocksList.size(), 2u);
    }
}

TEST_F(FallingBlocksTest, AGhostLandingOnARestingSegmentSharesItsCellAndTheRowTakesBoth)
{
    TetrisTwoGameElement* game = ordinary();
    // Only (8, 9) is left open in the bottom row.
    stack(*game, row(0, 7, 9));
    // The segment from column 8 fills the gap, while the one from column 3 comes down on the
    // occupied cell (3, 9). The time below covers both the fall and the second a full row waits
    // before it clears.
    game->createBlock({{8, 2}, {3, 2}}, true);
    settle(*game, 2.5f);
    EXPECT_EQ(game->mCurrentLinesCount, 1) << "the ghost filled the gap in row 9 and the row cleared";
    // No swap was counted, so the waiting row is still in row 10, and any segment found in row 9
    // would be left over from the cleared row.
    for (const auto& block : game->mBlocksList)
        for (const auto& segment : block->mCellsList)
            EXPECT_NE(segment.mCell.y, 9) << "both segments of the shared cell went with the row";
}

TEST_F(FallingBlocksTest, TheOrdinaryGameStillHearsItsChipsAfterALoad)
{
    TetrisTwoGameElement* game = ordinary();
    const std::string saved = saveElements();
    // The reload builds new elements, so the lambda must point game at the new one; the old
    // pointer may not be used afterwards.
    ASSERT_NO_FATAL_FAILURE(reloadElements(saved, [&] {
        elements().addElement(new element_test::HeldGoal());
        game = build<TetrisTwoGameElement>("TetrisTwoGameElement", "");
    }));
    ASSERT_TRUE(game->mActive);
    // A block made from this chip joins the loaded waiting row, which shows that reports of swaps
    // and destroyed chips reach the rebuilt game.
    swapDestroying(plain({{2, 2}}));
    EXPECT_EQ(game->mBlocksList.size(), 2u);
}

TEST_F(FallingBlocksTest, ClearedRowsSpeedTheRisesUpOncePerRiseNeverBelowFiveSwaps)
{
    UnlimitedTetrisTwo* game = unlimited(parameter("stepsForCreate", "10") + parameter("stepsDec", "2"));
    EXPECT_FLOAT_EQ(game->getProgress(), 0.0f);
    stack(*game, row(0, 8, 9));
    stack(*game, row(0, 8, 8));
    // Long enough for both rows, which clear about a second apart, within a single cycle as no
    // swap is made.
    settle(*game, 2.5f);
    EXPECT_EQ(tetrisAchievement(), 2u);
    EXPECT_EQ(game->mStepsForCreating, 10) << "the cycle under way keeps its length";
    EXPECT_EQ(game->mNextSteps, 8) << "two rows in one cycle take off 2 once";
    // 11 is above the current length of 10, so the stack rises, and only then does the waiting
    // value of 8 become the cycle length.
    game->mCurrentSteps = 11;
    game->update(0.01f);
    EXPECT_EQ(game->mStepsForCreating, 8);

    // Taking 2 from 6 would give 4, so this cleared row meets the lower limit and leaves 5.
    game->mStepsForCreating = 6;
    stack(*game, row(0, 8, 7));
    settle(*game, 1.5f);
    EXPECT_EQ(game->mNextSteps, 5) << "never below 5";
}

// A load keeps the next cycle the save holds: a level's own cycle below 5 stays, and a damaged
// count is raised only to the least the level or the cleared rows can make.
TEST_F(FallingBlocksTest, ALoadKeepsTheNextCycleEvenBelowFiveWhenTheLevelStartsThere)
{
    // The least value allowed on loading is the smaller of the level's own count and 5. A level of
    // 3 lifts a saved 1 to 3, and a level of 10 lifts a saved 2 to 5 but keeps a saved 8.
    const struct
    {
        const char* levelSteps;
        int savedNext;
        int loadedNext;
    } kCases[] = {{"3", 3, 3}, {"3", 1, 3}, {"10", 8, 8}, {"10", 2, 5}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.levelSteps) + " saved " + std::to_string(c.savedNext));
        elements().clear();
        elements().addElement(new element_test::HeldGoal());
        UnlimitedTetrisTwo* game = unlimited(parameter("stepsForCreate", c.levelSteps));
        game->mNextSteps = c.savedNext;
        const std::string saved = saveElements();
        ASSERT_NO_FATAL_FAILURE(reloadElements(saved, [&] {
            elements().addElement(new element_test::HeldGoal());
            game = build<UnlimitedTetrisTwo>("UnlimitedTetrisTwo", parameter("stepsForCreate", c.levelSteps));
        }));
        EXPECT_EQ(game->mNextSteps, c.loadedNext);
    }
}

TEST_F(FallingBlocksTest, AHelpRowDropsPastTheThresholdClearsTheBottomRowAndEmptiesTheGlass)
{
    UnlimitedTetrisTwo* game = unlimited(parameter("helpLines", "7") + parameter("dHelpLines", "1"));
    // Starts the count at the threshold, so the next cleared row, the 8th, is the first one past
    // 7.
    game->mCurrentLinesCount = 7;
    // The bottom row lacks column 8 and cannot clear by itself; the full row 5 is the one that
    // sets off the help.
    stack(*game, row(0, 7, 9));
    stack(*game, row(0, 8, 5));
    game->update(0.5f);
    game->update(0.5f);
    // The count restarts at -1 and not at 0, so the row the help itself completes brings it to 0
    // and does not count toward the next help. The threshold also grows by dHelpLines, from 7 to
    // 8.
    EXPECT_EQ(game->mCurrentLinesCount, -1) << "the 8th row dropped the help row";
    EXPECT_EQ(game->mLinesForHelp, 8);
    // The gauge gets its target in a later update than the one that cleared the row, so one more
    // step is needed before the negative share shows.
    game->update(0.05f);
    EXPECT_LT(game->mGlassGauge->mTargetValue, 0.0f) << "the glass briefly shows a negative share";
    ASSERT_FALSE(game->mBlocksList.empty());
    const Block& help = *game->mBlocksList.back();
    EXPECT_EQ(help.mCellsList.size(), 9u);
    EXPECT_TRUE(help.mCellsList[0].mGhost);
    settle(*game, 3.0f);
    EXPECT_EQ(game->mCurrentLinesCount, 0) << "the help row completed the bottom row, which cleared";
    // The achievement counts both cleared rows, the full one and the one the help completed,
    // whatever happens to the help count.
    EXPECT_EQ(tetrisAchievement(), 2u);
}

TEST_F(FallingBlocksTest, TheUnlimitedGameIsSavedWithItsFallsInProgressAndTheAchievement)
{
    UnlimitedTetrisTwo* game = unlimited(parameter("stepsForCreate", "7") + parameter("stepsDec", "1"));
    stack(*game, row(0, 3, 9));
    swapDestroying(plain(row(5, 6, 2)));
    game->update(0.2f); // mid-fall
    // These values differ from what a newly built level has, so finding them after the load proves
    // that they came from the save.
    game->mCurrentSteps = 3;
    game->mStepsForCreating = 6;
    game->mCurrentLinesCount = 4;
    profile.getStats().mData.mAchievements.find("AC_TETRIS_COMPLETE")->mCounter = 9;
    std::vector<Cells> shownCells;
    std::vector<std::vector<int>> shownSteps;
    for (const auto& block : game->mBlocksList)
    {
        shownCells.push_back(cellsOf(*block));
        std::vector<int> steps;
        for (const auto& segment : block->mCellsList)
            steps.push_back(segment.mFallSteps);
        shownSteps.push_back(steps);
    }
    // An offset above zero means the block was caught between two cells, so the save has to hold
    // the part of a step as well as the cell and the steps left.
    const float offset = game->mBlocksList.back()->mCellsList[0].mYOffset;
    ASSERT_GT(offset, 0.0f);

    const std::string saved = saveElements();
    // Cleared after saving, so the 9 expected later can only come from the saved text.
    profile.getStats().mData.mAchievements.find("AC_TETRIS_COMPLETE")->mCounter = 0;
    ASSERT_NO_FATAL_FAILURE(reloadElements(saved, [&] {
        elements().addElement(new element_test::HeldGoal());
        game = build<UnlimitedTetrisTwo>("UnlimitedTetrisTwo", parameter("stepsForCreate", "7") + parameter("stepsDec", "1"));
    }));
    // Saving the loaded game must give the same text again, which covers saved members that the
    // checks below do not name.
    EXPECT_EQ(saveElements(), saved);
    ASSERT_EQ(game->mBlocksList.size(), shownCells.size());
    for (std::size_t i = 0; i < shownCells.size(); ++i)
    {
        EXPECT_EQ(cellsOf(*game->mBlocksList[i]), shownCells[i]);
        std::vector<int> steps;
        for (const auto& segment : game->mBlocksList[i]->mCellsList)
            steps.push_back(segment.mFallSteps);
        EXPECT_EQ(steps, shownSteps[i]);
    }
    EXPECT_FLOAT_EQ(game->mBlocksList.back()->mCellsList[0].mYOffset, offset);
    EXPECT_EQ(tetrisAchievement(), 9u);
    EXPECT_EQ(game->mCurrentSteps, 3);
    EXPECT_EQ(game->mCurrentLinesCount, 4);

    // The fall goes on, the game still hears its chips, and the next rise takes the level's length.
    settle(*game, 1.5f);
    EXPECT_EQ(cellsOf(*game->mBlocksList.back()), (Cells{{5, 9}, {6, 9}}));
    // The swap below makes this 8, above both the saved length of 6 and the level's 7, so a rise
    // is certain. No row was cleared, so the next cycle is still 7.
    game->mCurrentSteps = 7;
    swapDestroying(plain({{1, 1}}));
    settle(*game, 0.2f);
    EXPECT_EQ(game->mStepsForCreating, 7) << "a load resets the next cycle to the level's value";
}

// A load shows the scale as it stood, in both games: the marks of the waiting row the save holds
// (not the row the level's making drew) and the gauge part way to the steps' share. An older save,
// without the gauge, shows it at the share at once.
TEST_F(FallingBlocksTest, ALoadShowsTheScaleWithTheWaitingRowAndTheGaugeAsTheyStood)
{
    // shownValue is the gauge right after the load: 0.1 where it stood when saved, or the full
    // share of 0.5 when the save has no gauge.
    const struct
    {
        bool unlimitedGame;
        bool older;
        float shownValue;
    } kCases[] = {{false, false, 0.1f}, {false, true, 0.5f}, {true, false, 0.1f}, {true, true, 0.5f}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.unlimitedGame ? "unlimited" : "ordinary") + (c.older ? ", older save" : ""));
        const std::string steps = parameter("stepsForCreate", "4");
        // Used for the first build and again for the reload, so both games get the same elements
        // and parameters.
        const auto make = [&]() -> FallingBlocks* {
            elements().addElement(new element_test::HeldGoal());
            if (c.unlimitedGame)
                return build<UnlimitedTetrisTwo>("UnlimitedTetrisTwo", steps);
            return build<TetrisTwoGameElement>("TetrisTwoGameElement", steps);
        };
        elements().clear();
        VX::seedRand15(11);
        FallingBlocks* game = make();
        switchOn(*game);
        ASSERT_EQ(game->mBlocksList.size(), 1u);
        Block& waiting = *game->mBlocksList[0];
        // The reload uses the same seed and draws this same row again. If it equalled the saved
        // row, the marks would look right even if the load did not restore them.
        ASSERT_NE(cellsOf(waiting), row(2, 8, 10)) << "the level's making must draw another row than the saved one";
        waiting.mCellsList.clear();
        for (const auto& cell : row(2, 8, 10))
            waiting.mCellsList.push_back({cell});
        // The cells were replaced by hand, so the scale has to be told to mark the new row.
        game->showNextRow(waiting);
        // Two of the level's four steps give the share of 0.5 that the gauge moves toward.
        game->mCurrentSteps = 2;
        game->update(0.5f); // the gauge eases from 0 toward a half at 0.2 a second
        ASSERT_NEAR(game->mScaleGauge->mValue, 0.1f, 1e-4f);

        std::string saved = saveElements();
        if (c.older) {
            const std::string newer = saved;
            saved = withoutMember(saved, "mScaleGauge");
            // Makes sure the member was really cut out; otherwise the older-save case would only
            // repeat the newer one.
            ASSERT_NE(saved, newer);
        }
        VX::seedRand15(11);
        ASSERT_NO_FATAL_FAILURE(reloadElements(saved, [&] { game = make(); }));
        EXPECT_EQ(scaleMarks(*game), row(2, 8, 10));
        EXPECT_NEAR(game->mScaleGauge->mValue, c.shownValue, 1e-4f);
        // The target is the same in all four cases, since it follows from the steps and not from
        // the saved gauge.
        EXPECT_NEAR(game->mScaleGauge->mTargetValue, 0.5f, 1e-4f);
    }
}

} // namespace
