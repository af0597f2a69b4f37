// The shipped quest's first episode as a new player meets it: long enough to open the other modes
// by playing, and every level starting with its goal still to play for (a board whose refill
// cascades at the start could win a level before the first move).
#include "quest_mode_fixture.h"

#include "game/game_field/game_elements/game_element.h"
#include "game/profiles_system/profile_stats.h"

#include <string>

namespace {

using quest_test::QuestMode;

class QuestEpisodeContent : public QuestMode
{
protected:
    int firstEpisodeLevels() const
    {
        int count = 0;
        while (quest().getLevel(0, count))
            ++count;
        return count;
    }
    // A new quest state, as the next start of the mode makes it.
    void restartMode()
    {
        VX::JobManager::getSingleton()->destroyAllJobs();
        mStates.reset();
        mStates = std::make_unique<GameStateManager>();
        mState = static_cast<QuestGameModeState*>(mStates->getState("QuestGameMode"));
        quest().resetProgress();
    }
};

TEST_F(QuestEpisodeContent, PlayingTheFirstEpisodeUnlocksRelaxThenThePuzzles)
{
    ASSERT_GE(firstEpisodeLevels(), 10) << "its levels with index 6 and 9 open the other modes";
    const ProfileStats::Data& data = mProperties->getStats().mData;
    ASSERT_FALSE(data.mAvailableRelaxMode) << "a new player";
    ASSERT_FALSE(data.mAvailablePuzzleMode);
    for (int level = 0; level < 10; ++level) {
        SCOPED_TRACE(level);
        quest().completeLevel(0, level);
        EXPECT_EQ(data.mAvailableRelaxMode, level >= 6);
        EXPECT_EQ(data.mAvailablePuzzleMode, level >= 9);
    }
}

TEST_F(QuestEpisodeContent, EveryLevelStartsWithNothingGatheredBeforeTheFirstMove)
{
    const int levels = firstEpisodeLevels();
    ASSERT_GT(levels, 0);
    for (int level = 0; level < levels; ++level) {
        SCOPED_TRACE("level index " + std::to_string(level));
        if (level > 0)
            restartMode();
        ASSERT_NO_FATAL_FAILURE(enterAt(0, level));
        ASSERT_NO_FATAL_FAILURE(fieldRuns());
        run(4.0f); // filled from above and settled
        EXPECT_FALSE(extension().isLevelGoalReached());
        int counters = 0;
        for (const auto& element : field().elementsManager()->elements())
            if (element->getTypeName() == "SceneProgressiveChipCounter") {
                ++counters;
                EXPECT_EQ(element->getProgress(), 0.0f) << "no chip counted without a move";
            }
        EXPECT_GT(counters, 0) << "a goal the player sees counting";
        SwapFieldController& controller = *field().mFieldController;
        controller.findHint();
        EXPECT_NE(controller.mHintFirst, nullptr) << "a move to make";
    }
}

} // namespace
