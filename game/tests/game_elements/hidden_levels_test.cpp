// The hidden-object level of ours played headless by a player who has bonus chips: the bonus
// chips a line of four would make are laid on the covered cells, aimed moves set them off, their
// marks uncover the medallion and find the key, and any chip picks the crystals, until the level
// is won; a save in the middle keeps what was uncovered, and a level whose moves run out is lost.
#include "game/game_elements/field_objects/hidden_object_game_element.h"
#include "game/game_elements/field_objects/pick_object.h"
#include "game/game_elements/field_objects/small_hidden_object_game_element.h"
#include "game/game_elements/core/cell_counter_trigger.h"
#include "game/profiles_system/game_properties.h"

#include "field_object_levels.h"

#include <algorithm>
#include <memory>

namespace {

using field_object_test::Cell2;

class HiddenLevel : public field_object_test::FieldObjectLevel
{
protected:
    void SetUp() override
    {
        FieldObjectLevel::SetUp();
        if (HasFatalFailure())
            return;
        // A player far enough on to make bonus chips.
        mProfile = std::make_unique<GameProperties>();
        mProfile->getStats().mData.mMaxBonusTypeAvailable = 3;
    }
    void TearDown() override
    {
        mode.reset();
        mProfile.reset();
        FieldObjectLevel::TearDown();
    }
    HiddenObjectGameElement* medallion() const { return element<HiddenObjectGameElement>("HiddenObjectGameElement"); }
    SmallHiddenObjectGameElement* key() const { return element<SmallHiddenObjectGameElement>("SmallHiddenObjectGameElement"); }
    PickObject* crystals() const { return element<PickObject>("PickObject"); }
    static bool holds(const std::vector<Cell2>& cells, const Cell2& cell) { return field_object_test::holds(cells, cell); }
    bool hasBonus(const Cell2& at) const { return field_object_test::hasBonus(*field, at); }
    // A cell still covered, a crystal still lying, the key's cell until found, or a bonus chip.
    bool wanted(const Cell2& cell) const
    {
        return holds(medallion()->coveredCells(), cell) || holds(crystals()->mTrigger->mZone.mCells, cell) ||
               (key()->mFoundTime < 0.0f && cell == key()->mTrigger->mZone.mCells.front()) || hasBonus(cell);
    }
    // The bomb a line of four leaves, on the key's cell until found, then the first covered cell.
    void layBonus()
    {
        std::vector<Cell2> targets = medallion()->coveredCells();
        if (key()->mFoundTime < 0.0f)
            targets.insert(targets.begin(), key()->mTrigger->mZone.mCells.front());
        field_object_test::layBonus(*field, targets);
    }
    void playerMove()
    {
        layBonus();
        ASSERT_NO_FATAL_FAILURE(aimedMove([&](const Cell2& cell) { return wanted(cell); }));
    }

    std::unique_ptr<GameProperties> mProfile;
};

TEST_F(HiddenLevel, BonusChipsUncoverTheMedallionAndFindTheKeyAndChipsPickTheCrystalsUntilTheLevelIsWon)
{
    ASSERT_NO_FATAL_FAILURE(start("level_hidden_xml"));
    goal->progress = 1.0f; // the level's own elements decide
    ASSERT_NE(medallion(), nullptr);
    ASSERT_NE(key(), nullptr);
    ASSERT_NE(crystals(), nullptr);
    ASSERT_NE(medallion()->mObjectScene, nullptr);
    ASSERT_NE(key()->mFoundScene, nullptr);
    ASSERT_NE(crystals()->mTrigger->mScene, nullptr);
    EXPECT_EQ(medallion()->mFullZone.size(), 9u);
    EXPECT_FLOAT_EQ(medallion()->getProgress(), 0.0f);
    EXPECT_FLOAT_EQ(key()->getProgress(), 0.0f);

    int moves = 0;
    for (; moves < 60 && !field->isLevelCompleted() && !mode->mLevelFailed; ++moves)
        ASSERT_NO_FATAL_FAILURE(playerMove());
    run(8.0f); // the key's found scene runs its seven seconds
    EXPECT_FALSE(mode->mLevelFailed);
    EXPECT_TRUE(field->isLevelCompleted()) << "after " << moves << " moves: medallion " << medallion()->getProgress()
                                           << ", key " << key()->getProgress() << ", crystals "
                                           << crystals()->getProgress();
    EXPECT_FLOAT_EQ(medallion()->getProgress(), 1.0f);
    EXPECT_TRUE(medallion()->mAppeared);
    EXPECT_FLOAT_EQ(key()->getProgress(), 1.0f);
    EXPECT_FLOAT_EQ(crystals()->getProgress(), 1.0f);
    const Cell2 keyCell = key()->mTrigger->mZone.mCells.front();
    EXPECT_FALSE(field->getCell(keyCell.x, keyCell.y)->reserved) << "the key's cell takes chips again";
}

TEST_F(HiddenLevel, ASaveInTheMiddleKeepsWhatWasUncoveredAndPicked)
{
    ASSERT_NO_FATAL_FAILURE(start("level_hidden_xml"));
    for (int i = 0; i < 12 && (medallion()->getProgress() == 0.0f || crystals()->getProgress() == 0.0f); ++i)
        ASSERT_NO_FATAL_FAILURE(playerMove());
    const std::vector<Cell2> covered = medallion()->coveredCells();
    const std::vector<Cell2> lying = crystals()->mTrigger->mZone.mCells;
    ASSERT_LT(covered.size(), 9u);
    ASSERT_LT(lying.size(), 4u);
    ASSERT_FALSE(covered.empty());

    ASSERT_NO_FATAL_FAILURE(reloadWithSavedElements("level_hidden_xml"));
    EXPECT_TRUE(medallion()->mActive);
    EXPECT_EQ(medallion()->coveredCells(), covered);
    EXPECT_EQ(crystals()->mTrigger->mZone.mCells, lying);
    EXPECT_TRUE(medallion()->mTrigger->mActive) << "the loaded medallion still hears its chips";
    EXPECT_TRUE(crystals()->mTrigger->mActive);
    EXPECT_TRUE(key()->mTrigger->mActive);
}

TEST_F(HiddenLevel, RunningOutOfMovesLosesTheLevel)
{
    ASSERT_NO_FATAL_FAILURE(playOutTheMoves("level_hidden_xml", 2));
    EXPECT_LT(medallion()->getProgress(), 1.0f);
}

} // namespace
