// The puzzle levels that bring in the parking, the wandering boss and the crystal, one kind each:
// the plain player (the hint's move, or where the kind asks for its own action, the aimed move of
// aimed_actions.h) wins each within its moves on two boards, needing at least half of them and
// earning the first star but not the third; a save in the middle is loaded and played on to the
// win; and running out of moves loses the level.
#include "game/game_elements/field_objects/boss2_game_element.h"
#include "game/game_elements/field_objects/boss_crystal_game_element.h"
#include "game/game_elements/field_objects/cars_game_element.h"
#include "game/game_elements/field_objects/moving_chip_game_element.h"
#include "game/game_elements/field_objects/spider_game_element.h"
#include "game/game_elements/core/game_trigger.h"
#include "game/game_elements/goals/scene_progressive_chip_counter.h"
#include "game/game_field/scenes/progressive_scene.h"
#include "game/game_field/behavior.h"
#include "game/game_field/cell.h"
#include "game/profiles_system/game_properties.h"

#include "core/file_system.h"

#include "field_object_levels.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using field_object_test::Cell2;

struct Slot
{
    const char* level;
    const char* kind;
    const char* hint;
};

const Slot kSlots[] = {
    {"level_puzzle_5_1_xml", "MovingChipGameElement", "level_hint_moving_chip_xml"},
    {"level_puzzle_5_2_xml", "SpiderGameElement", "level_hint_spiders_xml"},
    {"level_puzzle_5_3_xml", "CarsGameElement", "level_hint_parking_xml"},
    {"level_puzzle_5_8_xml", "Boss2GameElement", "level_hint_boss_xml"},
    {"level_puzzle_6_8_xml", "BossCrystalGameElement", "level_hint_crystal_xml"},
};

// The level file's star scores ("stars"@bronze, @silver, @gold).
pugi::xml_node starsOf(const std::string& level)
{
    static pugi::xml_document document;
    const std::string path = VX::FileSystem::getSingleton()->getFilePath("default", level);
    EXPECT_TRUE(!path.empty() && document.load_file((goal_test::kMedia + path.substr(1)).c_str())) << level;
    return document.child("GameField").child("stars");
}

class ElementSlotLevel : public field_object_test::FieldObjectLevel
{
public:
    void SetUp() override
    {
        field_object_test::FieldObjectLevel::SetUp();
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
        field_object_test::FieldObjectLevel::TearDown();
    }

protected:
    MovingChipGameElement* fish() const { return element<MovingChipGameElement>("MovingChipGameElement"); }
    SpiderGameElement* spiders() const { return element<SpiderGameElement>("SpiderGameElement"); }
    CarsGameElement* cars() const { return element<CarsGameElement>("CarsGameElement"); }
    Boss2GameElement* boss() const { return element<Boss2GameElement>("Boss2GameElement"); }
    BossCrystalGameElement* crystal() const { return element<BossCrystalGameElement>("BossCrystalGameElement"); }
    SceneProgressiveChipCounter* chips() const
    {
        return element<SceneProgressiveChipCounter>("SceneProgressiveChipCounter");
    }
    int movesLeft() const
    {
        auto* limit = element<ActionsCounterGameElement>("ActionsCounterGameElement");
        return limit ? limit->mActionsCount : -1;
    }
    // Plays until the level ends (or `most` moves); the number of moves made.
    int playPlain(int most = 100)
    {
        int moves = 0;
        for (; moves < most && !field->isLevelCompleted(); ++moves)
        {
            plainMove();
            if (HasFatalFailure())
                break;
        }
        return moves;
    }
    bool won() const { return field->isLevelCompleted() && !mode->mLevelFailed; }
    // The player as far on as the shipped level: the bonus chips the tutorials before it taught,
    // as the plain player of every shipped level has them.
    void reach(const char* level) { mProfile->getStats().mData.mMaxBonusTypeAvailable = goal_test::bonusLevelOnReaching(level); }

    std::unique_ptr<GameProperties> mProfile;
};

TEST_F(ElementSlotLevel, ThePlainPlayerWinsEachLevelWithAtLeastHalfOfItsMovesAndTheFirstStar)
{
    // The goal levels' boards: one in the sanitizer build, which plays for faults, not verdicts.
    for (const Slot& slot : kSlots)
        for (const std::uint32_t seed : field_object_test::kLevelSeeds)
        {
            SCOPED_TRACE(std::string(slot.level) + ", seed " + std::to_string(seed));
            FieldRandom::useFixedSeed(seed);
            reach(slot.level);
            ASSERT_NO_FATAL_FAILURE(start(slot.level));
            goal->progress = 1.0f; // the level's own elements decide
            EXPECT_EQ(mode->mHintSceneName, slot.hint);
            ASSERT_NE(element<IGameElement>(slot.kind), nullptr) << "built, not skipped";
            const int limit = movesLeft();
            ASSERT_GT(limit, 0);
            const int moves = playPlain();
            EXPECT_TRUE(won()) << moves << " moves, chips " << chips()->getProgress() << ", kind "
                               << element<IGameElement>(slot.kind)->getProgress();
            EXPECT_GE(2 * moves, limit) << "won in " << moves << " of " << limit << " moves";
            const pugi::xml_node stars = starsOf(slot.level);
            EXPECT_GE(field->mGamePoints, stars.attribute("bronze").as_uint());
            EXPECT_LT(field->mGamePoints, stars.attribute("gold").as_uint());
            EXPECT_FALSE(log.hasError());
        }
}

TEST_F(ElementSlotLevel, ASaveInTheMiddleComesBackAsItWasAndIsPlayedOnToTheWin)
{
    for (const Slot& slot : kSlots)
    {
        SCOPED_TRACE(slot.level);
        // The board is drawn from a fixed seed so the game played on after the load does not hang
        // on the draws the tests before it left.
        FieldRandom::useFixedSeed(20261215u);
        reach(slot.level);
        ASSERT_NO_FATAL_FAILURE(start(slot.level));
        goal->progress = 1.0f;
        for (int i = 0; i < 6; ++i)
            ASSERT_NO_FATAL_FAILURE(plainMove());
        ASSERT_FALSE(field->isLevelCompleted()) << "still in the middle";
        const int left = movesLeft();
        const float gathered = chips()->getProgress();
        std::vector<Cell2> spiderCells;
        if (spiders())
            for (const auto& spider : spiders()->mSpiders)
                if (!spider.dead && spider.cell)
                    spiderCells.push_back({static_cast<int>(spider.x), static_cast<int>(spider.y)});
        const int bossHits = boss() ? boss()->mTotalHits : 0;
        const float fog = crystal() ? crystal()->mFogProgress->mTargetValue : 0.0f;

        ASSERT_NO_FATAL_FAILURE(reloadWithSavedElements(slot.level));
        goal->progress = 1.0f;
        run(1.0f);
        EXPECT_EQ(movesLeft(), left);
        EXPECT_FLOAT_EQ(chips()->getProgress(), gathered);
        if (fish())
        {
            // Only the elements are reloaded here, over a new board: the chip is found where that
            // board holds it (its road's start).
            const Cell* at = field->getCell(fish()->mChipCell.x, fish()->mChipCell.y);
            ASSERT_TRUE(at && at->chip);
            EXPECT_EQ(at->chip->mPrototypeName, "DontFall_1");
            EXPECT_TRUE(fish()->mTrigger->mActive) << "the loaded chip still hears the moves";
        }
        if (spiders())
        {
            std::vector<Cell2> loaded;
            for (const auto& spider : spiders()->mSpiders)
                if (!spider.dead && spider.cell)
                    loaded.push_back({static_cast<int>(spider.x), static_cast<int>(spider.y)});
            EXPECT_EQ(loaded, spiderCells);
            EXPECT_TRUE(spiders()->mTrigger->mActive);
        }
        if (cars())
        {
            EXPECT_TRUE(cars()->mTrigger->mActive);
        }
        if (boss())
        {
            EXPECT_EQ(boss()->mTotalHits, bossHits);
            EXPECT_TRUE(boss()->mTrigger->mActive);
        }
        if (crystal())
        {
            // The shown fog still eases towards its goal after the load; the goal is what the save holds.
            EXPECT_FLOAT_EQ(crystal()->mFogProgress->mTargetValue, fog);
            EXPECT_TRUE(crystal()->mTrigger->mActive);
        }
        const int moves = playPlain(left);
        EXPECT_TRUE(won()) << "after " << moves << " more moves";
    }
}

TEST_F(ElementSlotLevel, RunningOutOfMovesLosesEachLevel)
{
    for (const Slot& slot : kSlots)
    {
        SCOPED_TRACE(slot.level);
        reach(slot.level);
        ASSERT_NO_FATAL_FAILURE(playOutTheMoves(slot.level, 2));
        EXPECT_LT(chips()->getProgress(), 1.0f);
    }
}

// The levels of ours: the boss hit three times by bonus chips laid and set off in its block, the
// crystal taken behind its fog by matches in its columns; each lost when its moves run out.
TEST_F(ElementSlotLevel, TheBossAndTheCrystalLevelsOfOursArePlayedToTheirEndOrLost)
{
    for (const std::string kind : {"Boss2GameElement", "BossCrystalGameElement"})
    {
        const std::string level = kind == "Boss2GameElement" ? "level_boss_xml" : "level_crystal_xml";
        SCOPED_TRACE(level);
        ASSERT_NO_FATAL_FAILURE(start(level));
        goal->progress = 1.0f;
        ASSERT_NE(element<IGameElement>(kind.c_str()), nullptr);
        const int moves = playPlain(40);
        run(3.0f);
        EXPECT_TRUE(won()) << moves << " moves, progress " << element<IGameElement>(kind.c_str())->getProgress();
        if (boss())
        {
            EXPECT_EQ(boss()->mTotalHits, 3);
            EXPECT_NEAR(boss()->mProgressiveScene->mValue, 1.0f, 0.05f) << "every hit reached the meter";
        }
        if (crystal())
        {
            EXPECT_TRUE(crystal()->mCompleted);
            for (const Cell2& at : crystal()->mTrigger->mZone.mCells)
                EXPECT_TRUE(field->getCell(at.x, at.y)->mClickable) << at.x << "," << at.y;
        }
        EXPECT_FALSE(log.hasError());

        ASSERT_NO_FATAL_FAILURE(playOutTheMoves(level, 2));
        EXPECT_LT(element<IGameElement>(kind.c_str())->getProgress(), 1.0f);
    }
}

} // namespace
