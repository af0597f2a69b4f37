// The put-chip level of ours played headless: the amulet's cell is emptied while the level loads
// (no task is queued from the loading thread) and stays free while the counter runs; aimed moves
// fill the counter; a match set up under the amulet lets it down onto the floor, which takes it in
// the pick row, and the light flies to the panel before the level is won (also by the last move). A save with the amulet on the field is loaded
// without a second one, and a level whose moves run out is lost.
#include "game/game_elements/field_objects/put_chip_counter.h"
#include "game/game_elements/field_objects/put_chip_game_element.h"
#include "game/game_elements/goals/scene_progressive_chip_counter.h"

#include "field_object_levels.h"

namespace {

using field_object_test::Cell2;

class PutChipLevel : public field_object_test::FieldObjectLevel
{
protected:
    PutChipCounter* queue() const { return element<PutChipCounter>("PutChipCounter"); }
    PutChipGameElement* putChip() const { return queue()->putChip(); }
    std::vector<Cell2> amulets() const { return field_object_test::amulets(*field); }
    // Counted colours while the counter runs; then the chips under the amulet, so that it comes
    // down to the floor.
    bool wanted(const Cell2& cell) const
    {
        if (queue()->getCurrentIndex() == 0)
        {
            const Chip* chip = field->getCell(cell.x, cell.y)->chip;
            return chip && chip->mGroup >= 1 && chip->mGroup <= 3;
        }
        return field_object_test::underTheAmulet(*field, cell);
    }
    void playUntil(const std::function<bool()>& done, int limit = 40)
    {
        for (int i = 0; i < limit && !done() && !mode->mLevelFailed; ++i)
        {
            // A swap with the amulet is refused (no line takes it): then the hint's move.
            const std::uint32_t before = field->mFieldController->mMoveCounter;
            if (field_object_test::AimedSwap(*field)([&](const Cell2& cell) { return wanted(cell); }))
                run(4.0f);
            if (field->mFieldController->mMoveCounter == before)
            {
                ASSERT_NO_FATAL_FAILURE(move());
            }
        }
    }
};

TEST_F(PutChipLevel, TheAmuletIsPutCollectedAndFliesToThePanel)
{
    ASSERT_NO_FATAL_FAILURE(useBackScene("put_chip_back_xml"));
    ASSERT_NO_FATAL_FAILURE(start("level_put_chip_xml", false));
    ASSERT_NE(queue(), nullptr);
    EXPECT_EQ(field->getCell(4, 8)->chip, nullptr) << "emptied while the level loaded";
    EXPECT_TRUE(field->getCell(4, 8)->reserved);
    EXPECT_EQ(tasks.getCount(), 0u) << "nothing queued from the loading thread";
    // The collecting move made with moves to spare, and as the last move: the move limit's failure
    // waits for the amulet's flight, which wins the level.
    for (const bool lastMove : {false, true})
    {
        SCOPED_TRACE(lastMove ? "the last move" : "moves to spare");
        ASSERT_NO_FATAL_FAILURE(start("level_put_chip_xml"));
        goal->progress = 1.0f;
        EXPECT_EQ(field->getCell(4, 8)->chip, nullptr) << "kept free while the counter runs";
        EXPECT_TRUE(amulets().empty());

        ASSERT_NO_FATAL_FAILURE(playUntil([&] { return queue()->getCurrentIndex() == 1; }));
        ASSERT_EQ(queue()->getCurrentIndex(), 1);
        run(0.5f);
        ASSERT_EQ(amulets().size(), 1u);
        EXPECT_TRUE(putChip()->mChipPut);
        EXPECT_FALSE(field->isLevelCompleted());

        // The bottom row as a player would line it up: a swap of (5, 8) and (5, 9) makes a line of
        // three under the amulet.
        const int colour = field->getCell(4, 9)->chip->mGroup;
        field->getCell(3, 9)->chip->mGroup = colour;
        field->getCell(5, 8)->chip->mGroup = colour;
        if (lastMove)
            element<ActionsCounterGameElement>("ActionsCounterGameElement")->mActionsCount = 1;
        ASSERT_NO_FATAL_FAILURE(playUntil([&] { return putChip()->mCollected; }, 3));
        ASSERT_TRUE(putChip()->mCollected);
        const AE::ISceneNode* light = backScene->findByPath("/amulet_flight");
        ASSERT_NE(light, nullptr);
        run(3.0f);
        EXPECT_NEAR(light->getPosition().x, 200.0f, 0.5f);
        EXPECT_NEAR(light->getPosition().y, 520.0f, 0.5f);
        EXPECT_TRUE(field->isLevelCompleted());
        EXPECT_FALSE(mode->mLevelFailed);
    }
}

TEST_F(PutChipLevel, ASaveWithTheAmuletOnTheFieldKeepsIt)
{
    ASSERT_NO_FATAL_FAILURE(start("level_put_chip_xml"));
    ASSERT_NO_FATAL_FAILURE(playUntil([&] { return queue()->getCurrentIndex() == 1; }));
    run(0.5f);
    ASSERT_EQ(amulets().size(), 1u);

    ASSERT_NO_FATAL_FAILURE(reloadWithSavedElements("level_put_chip_xml"));
    // The board is not part of this save: the amulet is put back where it stood, as the field's own
    // save (loaded before the elements) would, and the element looks for it again.
    field->createChipInCell({4.5f, 8.5f}, "Amulet_1");
    queue()->restoreAfterLoad();
    run(0.5f);
    EXPECT_EQ(queue()->getCurrentIndex(), 1);
    EXPECT_EQ(amulets().size(), 1u) << "no second amulet";
    EXPECT_TRUE(putChip()->mTrigger->mActive) << "the loaded element still hears its chips";
    EXPECT_NE(putChip()->mChip, nullptr);
}

TEST_F(PutChipLevel, RunningOutOfMovesLosesTheLevel)
{
    ASSERT_NO_FATAL_FAILURE(playOutTheMoves("level_put_chip_xml", 2));
    EXPECT_LT(queue()->getProgress(), 1.0f);
}

// The puzzle's level with the amulet builds it, keeps its cell free and plays.
TEST_F(PutChipLevel, ThePuzzleLevelWithTheAmuletPlaysIt)
{
    ASSERT_NO_FATAL_FAILURE(start("level_puzzle_3_7_xml"));
    ASSERT_NE(queue(), nullptr);
    EXPECT_EQ(field->getCell(4, 4)->chip, nullptr);
    for (int i = 0; i < 4; ++i)
        ASSERT_NO_FATAL_FAILURE(move());
    EXPECT_GT(queue()->counter()->getProgress() + element<SceneProgressiveChipCounter>("SceneProgressiveChipCounter")->getProgress(), 0.0f);
}

} // namespace
