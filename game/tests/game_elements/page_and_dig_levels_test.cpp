// The clearing-page and archeology levels of ours played headless: aimed moves break the bottles
// until the page is clean enough, and dig the earth off the bottom rows, until each level is won;
// saves in the middle keep the clean cells and the dug ones; levels whose moves run out are lost;
// and the puzzle's stage 4 levels build and play every kind of the hidden things.
#include "game/game_elements/field_objects/archeology_clusters.h"
#include "game/game_elements/field_objects/clearing_page_game_element.h"
#include "game/game_elements/field_objects/hidden_object_game_element.h"
#include "game/game_elements/field_objects/pick_object.h"
#include "game/game_elements/field_objects/small_hidden_object_game_element.h"
#include "game/game_elements/core/cell_counter_trigger.h"

#include "field_object_levels.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

using field_object_test::around;
using field_object_test::Cell2;

// Fixture that plays whole levels and reads the page, the earth and the bottles from the live
// field. playToTheEnd() drives a level with a list of aims in order of preference, and the small
// predicates here supply those aims. The tests then compare the elements' progress and remaining
// cells with the level's outcome.
class PageAndDigLevel : public field_object_test::FieldObjectLevel
{
protected:
    // Looked up anew on each call, so after a level is started or reloaded the same call gives the
    // new element. Pointers kept from before should not be used.
    ClearingPageGameElement* page() const { return element<ClearingPageGameElement>("ClearingPageGameElement"); }
    SpecClusterArcheologyGameElement* dig() const
    {
        return element<SpecClusterArcheologyGameElement>("SpecClusterArcheologyGameElement");
    }
    bool bottleAt(const Cell2& at) const { return field_object_test::bottleAt(*field, at); }
    // A bottle whose block still holds a dirty cell of the page.
    bool usefulBottle(const Cell2& at) const
    {
        if (!bottleAt(at))
            return false;
        // A bottle reaches the three by three block around it: one at (4, 5) is useful while any
        // cell from (3, 4) to (5, 6) is dirty.
        const auto& dirty = page()->mDirtyZone.mCells;
        return std::any_of(dirty.begin(), dirty.end(),
                           [&](const Cell2& cell) { return std::abs(cell.x - at.x) <= 1 && std::abs(cell.y - at.y) <= 1; });
    }
    bool covered(const Cell2& cell) const { return field_object_test::holds(dig()->mClustersZone.mCells, cell); }
    int bottlesOnTheField() const
    {
        int count = 0;
        // Board rows run from 1 to gridHeight while columns start at 0; row 0 lies above the board
        // and is not counted.
        for (int row = 1; row <= field->gridHeight; ++row)
            for (int column = 0; column < field->gridWidth; ++column)
                count += bottleAt({column, row}) ? 1 : 0;
        return count;
    }
    // Aimed moves until the level is won, lost or `limit` moves are made; the moves made. The player
    // aims at the first of `aims` that some line would reach, else takes the hint's move.
    int playToTheEnd(int limit, const std::vector<field_object_test::Wanted>& aims)
    {
        int moves = 0;
        // Three things end the loop: a win, a loss or the limit. The caller tells them apart by
        // the completed and failed flags, since the return value is only the number of moves.
        for (; moves < limit && !field->isLevelCompleted() && !mode->mLevelFailed; ++moves)
        {
            // The search stops at the first aim that yields a swap, so a turn makes one swap at
            // most and the order of the aims is their priority.
            const bool aimed = std::any_of(aims.begin(), aims.end(), [&](const field_object_test::Wanted& wanted) {
                return field_object_test::AimedSwap(*field)(wanted);
            });
            if (aimed)
                run(4.0f);
            else
                move();
            // A fatal assertion inside a helper returns from that helper only, so the loop has to
            // look for it and stop by itself.
            if (HasFatalFailure())
                break;
        }
        // Extra time after the last move lets effects still under way finish; the dig test expects
        // no clod to be fading any more.
        run(2.0f);
        return moves;
    }
};

TEST_F(PageAndDigLevel, BrokenBottlesCleanThePageUntilTheLevelIsWon)
{
    ASSERT_NO_FATAL_FAILURE(start("level_page_xml"));
    goal->progress = 1.0f; // the level's own elements decide
    ASSERT_NE(page(), nullptr);
    ASSERT_NE(page()->mPageScene, nullptr);
    EXPECT_NE(page()->mDirtyPageNode, nullptr);
    EXPECT_NE(page()->mClearPageNode, nullptr);
    EXPECT_NE(page()->mSmallPageNode, nullptr);
    EXPECT_EQ(page()->mIdleSplashes.size(), 6u);
    // The save test relies on the same 49: cleared and dirty cells must still add up to it after a
    // load.
    EXPECT_EQ(page()->mInitialDirtyCount, 49u);
    EXPECT_GE(bottlesOnTheField(), 4) << "the bottles' minimum holds on the filled field";
    EXPECT_LE(bottlesOnTheField(), 8);

    // This lambda is a named object because it serves twice, as an aim of its own and as the
    // centre for around().
    const field_object_test::Wanted anyBottle = [&](const Cell2& cell) { return bottleAt(cell); };
    // Useless bottles go too, making room for new ones; with none in reach, the chips around them stir.
    const int moves = playToTheEnd(200, {[&](const Cell2& cell) { return usefulBottle(cell); }, anyBottle, around(anyBottle)});
    EXPECT_FALSE(mode->mLevelFailed);
    EXPECT_TRUE(field->isLevelCompleted()) << "after " << moves << " moves, page " << page()->getProgress()
                                           << ", first dirty " << page()->mDirtyZone.mCells.front().x << ","
                                           << page()->mDirtyZone.mCells.front().y << ", bottles "
                                           << bottlesOnTheField() << ", counted "
                                           << field->chipManager()->mLimiters.back().count;
    EXPECT_GT(page()->getProgress(), 0.999f);
    EXPECT_LE(bottlesOnTheField(), 8) << "never more bottles than the maximum";
}

TEST_F(PageAndDigLevel, DestroyedChipsDigTheEarthAwayUntilTheLevelIsWon)
{
    ASSERT_NO_FATAL_FAILURE(start("level_dig_xml"));
    goal->progress = 1.0f;
    ASSERT_NE(dig(), nullptr);
    ASSERT_NE(dig()->mScene, nullptr);
    EXPECT_TRUE(dig()->mOwnScene);
    EXPECT_EQ(dig()->mInitialClusterCount, 18u);
    // Nine columns by ten rows, with row 0 included.
    EXPECT_EQ(dig()->mTrigger->mZone.mCells.size(), 90u) << "every cell of the board and the row above";

    // Despite its name this picks cells still under earth, so the set of targets shrinks as the
    // level goes on.
    const field_object_test::Wanted dug = [&](const Cell2& cell) { return covered(cell); };
    // When no line reaches a covered cell, a match beside one is tried, which shifts the chips
    // there and may open a line for a later turn.
    const int moves = playToTheEnd(90, {dug, around(dug)});
    EXPECT_FALSE(mode->mLevelFailed) << "after " << moves << " moves";
    EXPECT_TRUE(field->isLevelCompleted()) << "after " << moves << " moves, dig " << dig()->getProgress() << ", first left "
                                           << dig()->mClustersZone.mCells.front().x << ","
                                           << dig()->mClustersZone.mCells.front().y;
    // The remaining cells are gathered as text so that a failure below names them.
    std::string left;
    for (const Cell2& cell : dig()->mClustersZone.mCells)
        left += " " + std::to_string(cell.x) + "," + std::to_string(cell.y);
    EXPECT_FLOAT_EQ(dig()->getProgress(), 1.0f) << "left:" << left;
    EXPECT_TRUE(dig()->mHidingClusters.empty()) << "every clod faded";
    // The node's name carries column and row, here cell (4, 9). A dug clod stays in the scene and
    // is only made fully transparent.
    EXPECT_EQ(dig()->mScene->findByPath("/cluster_4_9")->getColor().a(), 0);
}

TEST_F(PageAndDigLevel, SavesInTheMiddleKeepTheCleanAndTheDugCells)
{
    ASSERT_NO_FATAL_FAILURE(start("level_page_xml"));
    // Any bottle will do as the aim, and the loop ends with the first cleaned cells. Fifteen moves
    // without one leave the list empty, which the assertion after the loop reports.
    for (int i = 0; i < 15 && page()->mClearedClusters.empty(); ++i)
        ASSERT_NO_FATAL_FAILURE(aimedMove([&](const Cell2& cell) { return bottleAt(cell); }));
    // A copy, not a reference, because the reload replaces the element that holds the list.
    const auto cleared = page()->mClearedClusters;
    ASSERT_FALSE(cleared.empty());
    ASSERT_NO_FATAL_FAILURE(reloadWithSavedElements("level_page_xml"));
    EXPECT_EQ(page()->mClearedClusters, cleared);
    EXPECT_EQ(page()->mDirtyZone.mCells.size(), 49u - cleared.size());
    EXPECT_TRUE(page()->mChipDestroyingInspector->mActive) << "the loaded page still hears its bottles";

    ASSERT_NO_FATAL_FAILURE(start("level_dig_xml"));
    // Four moves aimed at covered cells have to dig at least one of the 18, or the comparison
    // after the load would prove nothing.
    for (int i = 0; i < 4; ++i)
        ASSERT_NO_FATAL_FAILURE(aimedMove([&](const Cell2& cell) { return covered(cell); }));
    const auto left = dig()->mClustersZone.mCells;
    ASSERT_LT(left.size(), 18u);
    ASSERT_NO_FATAL_FAILURE(reloadWithSavedElements("level_dig_xml"));
    EXPECT_EQ(dig()->mClustersZone.mCells, left);
    EXPECT_TRUE(dig()->mTrigger->mActive);
    // Play decides whether (0, 9) was dug, so the expected alpha follows the saved list: 0 when
    // the cell is gone from it, 255 when the earth is still there.
    EXPECT_EQ(dig()->mScene->findByPath("/cluster_0_9")->getColor().a(),
              std::find(left.begin(), left.end(), Cell2{0, 9}) == left.end() ? 0 : 255)
        << "a dug clod stays hidden after the load";
}

// Each level has its moves played out and must end with its own element short of full progress, so
// the loss does not coincide with a finished task.
TEST_F(PageAndDigLevel, RunningOutOfMovesLosesTheLevels)
{
    ASSERT_NO_FATAL_FAILURE(playOutTheMoves("level_page_xml", 2));
    EXPECT_LT(page()->getProgress(), 1.0f);
    ASSERT_NO_FATAL_FAILURE(playOutTheMoves("level_dig_xml", 2));
    EXPECT_LT(dig()->getProgress(), 1.0f);
}

// The puzzle's stage 4 levels of the hidden things: built, not skipped, and open to play.
TEST_F(PageAndDigLevel, ThePuzzleLevelsOfStageFourPlayTheHiddenThings)
{
    ASSERT_NO_FATAL_FAILURE(start("level_puzzle_4_1_xml"));
    auto* medallion = element<HiddenObjectGameElement>("HiddenObjectGameElement");
    auto* key = element<SmallHiddenObjectGameElement>("SmallHiddenObjectGameElement");
    ASSERT_NE(medallion, nullptr);
    ASSERT_NE(key, nullptr);
    EXPECT_NE(medallion->mObjectScene, nullptr);
    EXPECT_EQ(medallion->mFullZone.size(), 9u);
    EXPECT_NE(key->mFoundScene, nullptr);
    // One ordinary move is enough to show that the level is open to play.
    ASSERT_NO_FATAL_FAILURE(move());

    ASSERT_NO_FATAL_FAILURE(start("level_puzzle_4_2_xml"));
    ASSERT_NE(page(), nullptr);
    ASSERT_NE(dig(), nullptr);
    auto* crystals = element<PickObject>("PickObject");
    ASSERT_NE(crystals, nullptr);
    EXPECT_NE(crystals->mTrigger->mScene, nullptr);
    EXPECT_GE(bottlesOnTheField(), 2);
    // Either target counts, earth or a bottle, so the three moves may all go to one of the two
    // elements.
    for (int i = 0; i < 3; ++i)
        ASSERT_NO_FATAL_FAILURE(aimedMove([&](const Cell2& cell) { return covered(cell) || bottleAt(cell); }));
    // The three shares are added because the test cannot know which element the moves advanced.
    // Their sum has to be more than 0.02, so a trace of progress up to that amount does not pass.
    EXPECT_GT(dig()->getProgress() + page()->getProgress() - 0.02f + crystals->getProgress(), 0.0f);
    EXPECT_FALSE(log.hasError());
}

} // namespace
