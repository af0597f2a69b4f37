// The field cover on the harness field: a block per board cell placed once, a block taken down by
// a chip resting in its cell (played again later, silently), the sound once per batch, no goal of
// its own, one user of its sound, and a save in the middle of the level.
#include "game/game_elements/field_objects/gamefield_filler.h"

#include "sound_system/sound_resource.h"

#include "element_harness.h"
#include "loose_chips.h"

#include <algorithm>
#include <string>

namespace {

using element_test::HeldGoal;
using element_test::LooseChips;

const std::string kCoverScene = fieldtest::plainScene("cover");

class FieldFiller : public element_test::ElementHarness
{
protected:
    void SetUp() override
    {
        ElementHarness::SetUp();
        // Registered under the name that cover() passes as blockName, so this has to come before a
        // test builds its element.
        data.add("cover_xml", kCoverScene);
        // The baseline for soundsStarted(), taken before any cover exists.
        mFreeRecords = sounds->getFreeRecordCount();
    }
    GamefieldFiller* cover()
    {
        // The offsets differ in size and sign, so a swapped or dropped one shows up in the
        // position check of the first test.
        return build<GamefieldFiller>("GamefieldFiller", parameter("blockName", "cover_xml") +
                                                             parameter("soundName", "cover_sound") +
                                                             parameter("offsetX", "5") + parameter("offsetY", "-7"));
    }
    static SceneZoneCell& block(GamefieldFiller& element, int column, int row)
    {
        // Looks a block up by its board cell, so the tests don't depend on the order of the list.
        auto found = std::find_if(element.mBlocksList.begin(), element.mBlocksList.end(),
                                  [&](const SceneZoneCell& b) { return b.mCell == VX::Vector2<int>{column, row}; });
        EXPECT_NE(found, element.mBlocksList.end()) << column << "," << row;
        return *found;
    }
    static int down(const GamefieldFiller& element)
    {
        return static_cast<int>(std::count_if(element.mBlocksList.begin(), element.mBlocksList.end(),
                                              [](const SceneZoneCell& b) { return b.mDestroy; }));
    }
    // A started sound takes a record from the free ones, so the drop since SetUp is the number
    // started. This holds only while no record has been given back.
    std::int32_t soundsStarted() const { return mFreeRecords - sounds->getFreeRecordCount(); }

    LooseChips loose;
    std::int32_t mFreeRecords = 0;
};

TEST_F(FieldFiller, EveryBoardCellGetsItsOwnBlockPlacedOnceAtItsCorner)
{
    GamefieldFiller* element = cover();
    // Nine columns by rows 1 to 9 make 81; row 0 lies above the board and gets no block.
    ASSERT_EQ(element->mBlocksList.size(), 81u) << "none in the row above the board";
    for (const SceneZoneCell& b : element->mBlocksList)
    {
        EXPECT_GE(b.mCell.y, 1);
        ASSERT_NE(b.mNode, nullptr);
    }
    // Separate nodes let one block play without its neighbours.
    EXPECT_NE(element->mBlocksList[0].mNode, element->mBlocksList[1].mNode);
    const GameFieldProperties& grid = *field->workingGrid();
    // Cells are 90 apart, so cell (3, 2) starts at 270, 180 before the grid's own offset and the
    // cover's 5, -7 are added.
    const VX::Vector2<float> at = block(*element, 3, 2).mNode->getWorldPosition();
    EXPECT_FLOAT_EQ(at.x, 3 * 90.0f + static_cast<float>(grid.mInitialGridOffsetX) + 5.0f);
    EXPECT_FLOAT_EQ(at.y, 2 * 90.0f + static_cast<float>(grid.mInitialGridOffsetY) - 7.0f);
    EXPECT_FLOAT_EQ(element->getProgress(), 1.0f) << "a cover never holds a level back";
}

TEST_F(FieldFiller, ARestingChipTakesItsBlockDownAndTheSoundPlaysOncePerBatch)
{
    GamefieldFiller* element = cover();
    switchOn(*element);
    struct Step
    {
        const char* what;
        std::vector<VX::Vector2<float>> at;
        int down;   // blocks down after the batch
        int sounds; // sounds started so far
    };
    // The steps share one cover and their counts are running totals, so their order matters. A
    // chip at 2.5, 3.5 rests in the middle of cell (2, 3). One at 5.1 is in row 5 but off its
    // middle, so it takes nothing down. The third step repeats a cell of the first, and both
    // totals stay as they were.
    const Step steps[] = {
        {"two cells in one batch", {{2.5f, 3.5f}, {6.5f, 8.5f}}, 2, 1},
        {"a chip falling between two cells", {{4.5f, 5.1f}}, 2, 1},
        {"a chip again in a cell that is down", {{2.5f, 3.5f}}, 2, 1},
        {"one new cell", {{0.5f, 9.5f}}, 3, 2},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        std::vector<Chip*> chips;
        for (const auto& at : step.at)
            chips.push_back(loose.at(at.x, at.y));
        // All chips of a step go in one call, which makes them one batch: the first step takes two
        // blocks down but starts one sound.
        LooseChips::destroyed(elements(), chips);
        EXPECT_EQ(down(*element), step.down);
        EXPECT_EQ(soundsStarted(), step.sounds);
    }
    EXPECT_TRUE(block(*element, 2, 3).mNode->isPlaying()) << "played again";
    // Cell (4, 5) is where the falling chip of the second step was.
    EXPECT_FALSE(block(*element, 4, 5).mNode->isPlaying());
    EXPECT_FLOAT_EQ(element->getProgress(), 1.0f);
}

TEST_F(FieldFiller, TheCoverHoldsOneUserOfItsSoundAndFadesWithTheField)
{
    VX::SoundDesc desc;
    desc.fileName = "cover_sound";
    // The test holds a use of its own, so the count is 2 with the cover and the resource can still
    // be read after the cover is gone.
    const std::int32_t table = sounds->loadSound(desc);
    GamefieldFiller* element = cover();
    EXPECT_EQ(element->mDestroySound.index(), table);
    EXPECT_EQ(sounds->getResource(table)->getUsers(), 2);

    extension->mGamefieldAlpha = 0.5f;
    // Several frames tell setting from multiplying: half of 255 is 127 however often it is set,
    // while halving on each frame would leave about 31 after three.
    for (int frame = 0; frame < 3; ++frame)
        element->update(0.0f);
    EXPECT_EQ(block(*element, 0, 1).mNode->getColor().a(), 127) << "the field's visibility, not a fraction of it";
    elements().clear();
    EXPECT_EQ(sounds->getResource(table)->getUsers(), 1);
    // Gives back the test's own use, the last one left.
    sounds->releaseSound(table);
}

TEST_F(FieldFiller, ASavedCoverKeepsItsBlocksDownAndShowsThemAtTheirEnd)
{
    GamefieldFiller* element = cover();
    switchOn(*element);
    // Takes down cells (1, 1) and (7, 4), the two blocks counted after the load.
    LooseChips::destroyed(elements(), {loose.at(1.5f, 1.5f), loose.at(7.5f, 4.5f)});
    const std::string saved = saveElements();
    // The callback captures element by reference and points it at the newly built cover, so the
    // checks below look at the loaded one.
    ASSERT_NO_FATAL_FAILURE(reloadElements(saved, [&] {
        goal = new HeldGoal();
        elements().addElement(goal);
        element = cover();
    }));
    EXPECT_TRUE(element->mActive);
    EXPECT_EQ(down(*element), 2);
    EXPECT_TRUE(block(*element, 7, 4).mDestroy);
    // A time past 0.4 puts the loaded block well into its scene rather than at the start; its
    // neighbour (7, 5), never taken down, stays at 0.
    EXPECT_GT(block(*element, 7, 4).mNode->getMaxCurrentTime(), 0.4f);
    EXPECT_FLOAT_EQ(block(*element, 7, 5).mNode->getMaxCurrentTime(), 0.0f);
    // Saving again gives the same text, so the load lost nothing that the save writes.
    EXPECT_EQ(saveElements(), saved);
    // Cell (7, 5) was still up, so a cover that listens goes from 2 down to 3.
    LooseChips::destroyed(elements(), {loose.at(7.5f, 5.5f)});
    EXPECT_EQ(down(*element), 3) << "it still hears its chips";
}

} // namespace
