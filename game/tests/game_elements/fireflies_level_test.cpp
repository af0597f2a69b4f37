// The fireflies level of ours played headless on the shipped content: fireflies are caught by
// destroying their chips, fill the lantern, buy moves when the moves run out, and the game ends
// once nothing is left to buy with; a save in the middle brings them back on their chips. The
// picture shows fireflies on the board's chips and the lantern.
#include "animationeditor/text_scene_node.h"
#include "game/game_elements/arcade/unlimited_fire_array.h"
#include "game/game_elements/goals/actions_counter_game_element.h"
#include "game/game_field/cell.h"
#include "sound_system/sound_manager.h"

#include "goal_level_support.h"

namespace {

constexpr const char* kLevel = "level_arcade_fireflies_xml";

class FirefliesLevel : public goal_test::GoalLevel
{
protected:
    UnlimitedFireArray* fires() const { return element<UnlimitedFireArray>("UnlimitedFireArray"); }
    ActionsCounterGameElement* moves() const { return element<ActionsCounterGameElement>("ActionsCounterGameElement"); }
    FireOnChip* sitting() const
    {
        for (const auto& fire : fires()->mFlock.mFireOnChipList)
            if (fire->mActive && fire->mChip && !fire->mChip->mDestroyed)
                return fire.get();
        return nullptr;
    }
    // A bomb's worth: the chip under a firefly goes, as a player's blast would take it.
    void catchOne()
    {
        FireOnChip* fire = sitting();
        ASSERT_NE(fire, nullptr);
        field->destroyChip(fire->mChip, true, false);
        run(1.0f);
    }
    VX::WString lanternCount() const
    {
        auto* count = dynamic_cast<AE::TextSceneNode*>(AE::findNode(fires()->mLanternScene.get(), "count"));
        return count ? count->getText() : u"?";
    }
};

TEST_F(FirefliesLevel, CaughtFirefliesFillTheLanternBuyMovesAndTheGameEndsWhenNoneAreLeft)
{
    ASSERT_NO_FATAL_FAILURE(start(kLevel));
    ASSERT_NE(fires(), nullptr);
    ASSERT_NE(moves(), nullptr);
    EXPECT_EQ(fires()->mFlock.mFireOnChipList.size(), 4u);
    int covered = 0;
    for (int y = 1; y <= 9; ++y)
        for (int x = 0; x < 9; ++x)
            covered += !field->getCell(x, y)->mClickable;
    EXPECT_EQ(covered, 3) << "the three fireflies' cells cannot be clicked";

    // Two fireflies caught, three moves made: the moves run out with two in the lantern.
    const std::uint32_t points = field->mGamePoints;
    ASSERT_NO_FATAL_FAILURE(catchOne());
    ASSERT_NO_FATAL_FAILURE(catchOne());
    EXPECT_EQ(fires()->mDeletedChipsCount, 2);
    EXPECT_TRUE(lanternCount() == u"2");
    EXPECT_GE(field->mGamePoints, points + 20);
    for (int i = 0; i < 3 && moves()->mActionsCount > 0; ++i)
        ASSERT_NO_FATAL_FAILURE(move());
    EXPECT_FALSE(mode->mLevelFailed);
    EXPECT_GE(moves()->mActionsCount, 2) << "each caught firefly bought a move";
    EXPECT_FALSE(fires()->mFliesConverting);
    // A chain reaction since may have caught another one.
    EXPECT_TRUE(lanternCount() == VX::WString(1, char16_t(u'0' + fires()->mDeletedChipsCount)));
    EXPECT_TRUE(mode->mPlaying) << "input came back after the buying";
    EXPECT_EQ(fires()->mMaxFireChipsOnGamefield, 2);

    // Nothing caught any more: the bought moves run out and the game ends with "no more moves".
    for (int i = 0; i < 40 && !mode->mLevelFailed; ++i)
        ASSERT_NO_FATAL_FAILURE(move());
    EXPECT_TRUE(mode->mLevelFailed);
    EXPECT_EQ(mode->mLevelFailReason, 1);
}

TEST_F(FirefliesLevel, ASaveMidGameBringsTheFirefliesBackOnTheirChipsAndTheLanternCount)
{
    ASSERT_NO_FATAL_FAILURE(start(kLevel));
    ASSERT_NO_FATAL_FAILURE(catchOne());
    ASSERT_NO_FATAL_FAILURE(move());
    std::vector<VX::Vector2<int>> cells;
    for (const auto& fire : fires()->mFlock.mFireOnChipList)
        if (fire->mActive)
            cells.push_back({static_cast<int>(fire->mChip->mPosition.x), static_cast<int>(fire->mChip->mPosition.y)});
    ASSERT_FALSE(cells.empty());

    ASSERT_NO_FATAL_FAILURE(reloadWithSavedElements(kLevel));
    EXPECT_EQ(fires()->mDeletedChipsCount, 1);
    std::size_t i = 0;
    for (const auto& fire : fires()->mFlock.mFireOnChipList)
        if (fire->mActive)
        {
            ASSERT_LT(i, cells.size());
            ASSERT_NE(fire->mChip, nullptr);
            EXPECT_EQ(fire->mChip, field->getCell(cells[i].x, cells[i].y)->chip);
            ++i;
        }
    EXPECT_EQ(i, cells.size());
}

class FirefliesPixels : public goal_test::GoalPixels
{
};

TEST_F(FirefliesPixels, FirefliesSitOnTheBoardsChipsAndTheLanternCountsTheCaughtOnes)
{
    ASSERT_NO_FATAL_FAILURE(start(kLevel));
    auto* fireArray = element<UnlimitedFireArray>("UnlimitedFireArray");
    ASSERT_NE(fireArray, nullptr);
    for (const auto& fire : fireArray->mFlock.mFireOnChipList)
        if (fire->mActive && fire->mChip)
        {
            field->destroyChip(fire->mChip, true, false);
            break;
        }
    run(3.0f); // the replacement has landed and the comets are home
    ASSERT_EQ(fireArray->mDeletedChipsCount, 1);
    EXPECT_TRUE(VX::test::matchesReference("fireflies_on_chips", drawnQuarter([&] {
        field->draw();
        field->drawMiddle();
        field->drawTop();
    }), 320, 240, 3));
}

// In the game, with its sounds and effects: the bursts of five lights bought into moves sound once
// each, so they leave the effect sounds' five places to the other sounds.
class FirefliesInTheGame : public goal_test::GoalPixels
{
};

TEST_F(FirefliesInTheGame, EachBoughtLightsBurstSoundsOnce)
{
    ASSERT_NO_FATAL_FAILURE(start(kLevel));
    auto* fireArray = element<UnlimitedFireArray>("UnlimitedFireArray");
    auto* moves = element<ActionsCounterGameElement>("ActionsCounterGameElement");
    ASSERT_NE(fireArray, nullptr);
    ASSERT_NE(moves, nullptr);
    for (int caught = 0; caught < 5;)
    {
        for (const auto& fire : fireArray->mFlock.mFireOnChipList)
            if (fire->mActive && fire->mChip && !fire->mChip->mDestroyed)
            {
                field->destroyChip(fire->mChip, true, false);
                ++caught;
                break;
            }
        run(1.0f);
    }
    ASSERT_GE(fireArray->mDeletedChipsCount, 5);
    run(2.0f); // the comets land and their sounds end
    VX::SoundManager& sounds = *VX::SoundManager::getSingleton();
    sounds.stopAllSounds();
    for (int i = 0; i < 10; ++i)
        sounds.update(); // stopped sounds are reaped a few updates later
    const auto refused = [&] {
        const auto lines = mDrawLog->lines();
        return std::count_if(lines.begin(), lines.end(),
                             [](const std::string& line) { return line.find("Sound can not be queued") != std::string::npos; });
    };
    const auto before = refused();
    moves->mActionsCount = 0;
    run(0.5f);
    ASSERT_TRUE(fireArray->mFliesConverting);
    run(2.0f);
    EXPECT_FALSE(fireArray->mFliesConverting);
    EXPECT_EQ(refused(), before);
}

} // namespace
