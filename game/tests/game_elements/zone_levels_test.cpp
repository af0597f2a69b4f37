// The zone level of ours played headless: the blocks' cells stay empty while the level fills,
// aimed moves take the marked cells and open the blocks until the level is won, a save in the
// middle keeps the zones, and a level whose moves run out is lost.
#include "game/game_elements/field_objects/destroyable_zone.h"
#include "game/game_elements/field_objects/destroyable_zone_two.h"

#include "animationeditor/marker.h"

#include "field_object_levels.h"

#include <algorithm>
#include <cstdlib>

namespace {

using field_object_test::Cell2;

// Aims each move with wanted, which reads the live state of the zones and the blocks, so a move
// goes for what the moves before it left standing. zones() and blocks() look their element up at
// every call, so no pointer to one is held across a reload. start has to run first, since wanted
// and openBlocks use both elements without a null check.
class ZoneLevel : public field_object_test::FieldObjectLevel
{
protected:
    DestroyableZone* zones() const { return element<DestroyableZone>("DestroyableZone"); }
    DestroyableZoneTwo* blocks() const { return element<DestroyableZoneTwo>("DestroyableZoneTwo"); }
    // An intact zone, or a cell beside an intact block.
    bool wanted(const Cell2& cell) const
    {
        for (const ZoneCell& zone : zones()->mZonesList)
            if (!zone.mDestroy && zone.mCell == cell)
                return true;
        // A block's own cell holds no chip, so a move can only work on it from a cell that shares
        // a side: for a block at (3,4) the cell (2,4) is wanted, while the diagonal (2,3) is at
        // distance 2 and is not.
        for (const SceneZoneCell& block : blocks()->mZonesList)
            if (!block.mDestroy && std::abs(block.mCell.x - cell.x) + std::abs(block.mCell.y - cell.y) == 1)
                return true;
        return false;
    }
    int openBlocks() const
    {
        const auto& list = blocks()->mZonesList;
        return static_cast<int>(std::count_if(list.begin(), list.end(), [](const SceneZoneCell& b) { return b.mDestroy; }));
    }
};

TEST_F(ZoneLevel, AimedMovesTakeTheZonesAndOpenTheBlocksUntilTheLevelIsWon)
{
    // A fatal assertion inside a helper only leaves that helper; the wrapper ends the test as
    // well, before the lookups below.
    ASSERT_NO_FATAL_FAILURE(start("level_zones_xml"));
    goal->progress = 1.0f; // the level's own elements decide
    ASSERT_NE(zones(), nullptr);
    ASSERT_NE(blocks(), nullptr);
    ASSERT_EQ(zones()->mZonesList.size(), 8u);
    // Fixed sizes keep the loops over the lists from passing on an empty one, and 5 is the count
    // that openBlocks must reach at the end.
    ASSERT_EQ(blocks()->mZonesList.size(), 5u);
    for (const SceneZoneCell& block : blocks()->mZonesList)
    {
        const Cell* cell = field->getCell(block.mCell.x, block.mCell.y);
        ASSERT_NE(cell, nullptr);
        EXPECT_TRUE(cell->empty);
        EXPECT_EQ(cell->chip, nullptr) << "the field filled around the block";
        EXPECT_NE(block.mNode, nullptr);
    }
    EXPECT_FLOAT_EQ(zones()->getProgress(), 0.0f);

    int moves = 0;
    // The cap of 60 ends the loop even if the level is neither won nor lost, so both outcomes are
    // checked again after it. The counter lives outside the loop for the failure message.
    for (; moves < 60 && !field->isLevelCompleted() && !mode->mLevelFailed; ++moves)
        ASSERT_NO_FATAL_FAILURE(aimedMove([&](const Cell2& cell) { return wanted(cell); }));
    EXPECT_FALSE(mode->mLevelFailed);
    EXPECT_TRUE(field->isLevelCompleted()) << "after " << moves << " moves, zones "
                                           << zones()->getProgress() << ", blocks " << openBlocks();
    EXPECT_FLOAT_EQ(zones()->getProgress(), 1.0f);
    EXPECT_EQ(openBlocks(), 5);
    const AE::Marker* finish = zone_cells::markerHolder(zones()->mScene, true)->findMarker("finish");
    ASSERT_NE(finish, nullptr);
    EXPECT_NE(finish->getState(), AE::Marker::kStopped) << "the finish played";
    // These cells were flagged empty at the start, so opening a block must have cleared the flag.
    for (const SceneZoneCell& block : blocks()->mZonesList)
        EXPECT_FALSE(field->getCell(block.mCell.x, block.mCell.y)->empty) << "an open block's cell takes chips";
}

TEST_F(ZoneLevel, ASaveInTheMiddleKeepsTheZonesAndTheBlocks)
{
    ASSERT_NO_FATAL_FAILURE(start("level_zones_xml"));
    for (int i = 0; i < 4; ++i)
        ASSERT_NO_FATAL_FAILURE(aimedMove([&](const Cell2& cell) { return wanted(cell); }));
    const float zonesDone = zones()->getProgress();
    const int opened = openBlocks();
    // The save has to fall between start and end: with nothing taken, or with all zones done, a
    // load that reset or finished everything could go unnoticed.
    ASSERT_GT(zonesDone + static_cast<float>(opened), 0.0f);
    ASSERT_LT(zonesDone, 1.0f);
    // The flags are copied out, so the comparison after the load does not read the elements from
    // before it.
    std::vector<bool> taken;
    for (const ZoneCell& zone : zones()->mZonesList)
        taken.push_back(zone.mDestroy);

    ASSERT_NO_FATAL_FAILURE(reloadWithSavedElements("level_zones_xml"));
    EXPECT_TRUE(zones()->mActive);
    EXPECT_FLOAT_EQ(zones()->getProgress(), zonesDone);
    EXPECT_EQ(openBlocks(), opened);
    // Compared index by index, so the load must also keep the order of the zones.
    for (std::size_t i = 0; i < taken.size(); ++i)
        EXPECT_EQ(zones()->mZonesList[i].mDestroy, taken[i]) << i;
    EXPECT_TRUE(zones()->mTrigger->mActive) << "the loaded zones still hear their chips";
    for (const SceneZoneCell& block : blocks()->mZonesList)
    {
        if (!block.mDestroy)
            continue;
        // A load that set the flag but left the block's node at its beginning would fail here.
        EXPECT_GE(block.mNode->getMaxCurrentTime(), 0.4f) << "an open block shows its end";
    }
}

TEST_F(ZoneLevel, RunningOutOfMovesLosesTheLevel)
{
    ASSERT_NO_FATAL_FAILURE(playOutTheMoves("level_zones_xml", 2));
    // Shows that the moves ended with zones still left to take.
    EXPECT_LT(zones()->getProgress(), 1.0f);
}

// The puzzle's level with the zones: built, not skipped, and open to play.
TEST_F(ZoneLevel, ThePuzzleLevelWithZonesPlaysThem)
{
    ASSERT_NO_FATAL_FAILURE(start("level_puzzle_2_7_xml"));
    ASSERT_NE(zones(), nullptr);
    ASSERT_NE(blocks(), nullptr);
    EXPECT_EQ(zones()->mZonesList.size(), 8u);
    EXPECT_NE(zones()->mScene, nullptr);
    for (const SceneZoneCell& block : blocks()->mZonesList)
        EXPECT_EQ(field->getCell(block.mCell.x, block.mCell.y)->chip, nullptr);
    ASSERT_NO_FATAL_FAILURE(aimedMove([&](const Cell2& cell) { return wanted(cell); }));
    // One move may take a zone or open a block, so the sum of both is checked and not either
    // alone.
    EXPECT_GT(zones()->getProgress() + blocks()->getProgress(), 0.0f);
    EXPECT_FALSE(log.hasError());
}

} // namespace
