// The shipped quest's first episode as a new player meets it: long enough to open the other modes
// by playing, a level's start hint opening at its first start only, every level starting with its
// goal still to play for (a board whose refill cascades at the start could win a level before the
// first move), and every action part's hint pointing at what that level wants done.
#include "quest_mode_fixture.h"

#include "animationeditor/text_scene_node.h"
#include "core/string_utils.h"
#include "game/game_elements/core/game_element.h"
#include "game/game_modes/basic_gamefield_extension/hint_window.h"
#include "game/game_modes/quest/quest_trigger.h"
#include "game/profiles_system/profile_stats.h"
#include "text/text_manager.h"
#include "text/ui_font.h"
#include "ui/ui_widget.h"

#include <algorithm>
#include <cmath>
#include <iterator>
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

// A level's start hint opens as the level's board comes into view: the player does not wait on a
// board that only settles its light.
TEST_F(QuestEpisodeContent, ALevelsStartHintOpensAsItsBoardFirstShows)
{
    ASSERT_NO_FATAL_FAILURE(enterAt(0, 2, true));
    ASSERT_TRUE(runUntil([&] { return extension().mGamefieldAlpha >= 0.999f; }, 10.0f)) << "the board shows";
    run(0.1f);
    const HintWindow* hint = extension().mHintWindow.get();
    ASSERT_TRUE(hint && hint->getSmallWindow());
    EXPECT_TRUE(hint->getSmallWindow()->mShown) << "the board waits for its hint";
}

// A level's start hint opens the first time the level starts only: not when it is played again
// (its restart, a tenth start) nor in the player's next game.
TEST_F(QuestEpisodeContent, ALevelsStartHintOpensAtItsFirstStartOnly)
{
    const auto hintOpens = [&](float seconds) {
        return runUntil(
            [&] {
                const HintWindow* hint = extension().mHintWindow.get();
                return hint && hint->getSmallWindow() && hint->getSmallWindow()->mShown;
            },
            seconds);
    };
    ASSERT_NO_FATAL_FAILURE(enterAt(0, 0, true));
    ASSERT_TRUE(hintOpens(10.0f)) << "the first start opens the hint";
    // Closed, it fades out as the interface animates it, and the goal starts.
    extension().mHintWindow->closeSmallHelpWndBtnPressed();
    for (int i = 0; i < 600 && extension().mHintWindow->getSmallWindow()->mShown; ++i) {
        extension().mHintWindow->getSmallWindow()->update(quest_test::kFrame);
        frame();
    }
    ASSERT_NO_FATAL_FAILURE(fieldRuns());
    for (int start = 2; start <= 10; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        mState->restartLevel();
        EXPECT_FALSE(hintOpens(4.0f)) << "played again";
        EXPECT_TRUE(extension().mPlaying) << "nothing waits for a hint";
    }
    // The player's next game: the profile written and read back by a new game's state.
    EXPECT_EQ(mProperties->saveProfileList(), 0);
    EXPECT_EQ(mProperties->saveProfileData(), 0);
    VX::JobManager::getSingleton()->destroyAllJobs();
    mStates.reset();
    mProperties.reset();
    mProperties = std::make_unique<GameProperties>();
    mProperties->createAchievements();
    mProperties->load(false);
    mStates = std::make_unique<GameStateManager>();
    mState = static_cast<QuestGameModeState*>(mStates->getState("QuestGameMode"));
    // As the application reads the profiles again once its states exist.
    mProperties->load(false);
    ASSERT_TRUE(quest().getLevel(0, 0)->mHintShown) << "kept with the profile";
    ASSERT_NO_FATAL_FAILURE(enterAt(0, 0, true));
    EXPECT_FALSE(hintOpens(6.0f)) << "the next game";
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
        for (const auto& element : levelElements(&field())->elements())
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

// Each level's action part, once its hints have come: the ring stands on the trigger the level
// wants, the line of text (shown in the first four levels) says what it wants, the pulse at the
// key's slot shows only where there is a key to carry, and acting where the ring stands fires it.
TEST_F(QuestEpisodeContent, EveryActionPartsHintNamesAndRingsTheTriggerTheLevelWants)
{
    constexpr const char* kLantern = "Click the lantern";
    constexpr const char* kDoor = "Click the door";
    const struct
    {
        int trigger;
        const char* says;
        bool key;
    } levels[] = {
        {1, kLantern, false}, {2, "Take the key and carry it to the door", true},
        {4, kLantern, false}, {5, kDoor, false},
        {6, kLantern, false}, {7, kDoor, false},
        {8, kLantern, false}, {9, kDoor, false},
        {10, kLantern, false}, {11, kLantern, false},
    };
    const auto centreOf = [](const AE::ISceneNode* node) {
        const VX::Vector2<float> size = node->getSize();
        return node->getWorldPosition() +
               VX::Vector2<float>(size.x * node->getScaleX(), size.y * node->getScaleY()) * 0.5f;
    };
    ASSERT_EQ(firstEpisodeLevels(), int(std::size(levels)));
    for (int level = 0; level < int(std::size(levels)); ++level) {
        const auto& expected = levels[level];
        SCOPED_TRACE("level index " + std::to_string(level));
        if (level > 0)
            restartMode();
        ASSERT_NO_FATAL_FAILURE(enterAt(0, level));
        ASSERT_NO_FATAL_FAILURE(fieldRuns());
        ASSERT_NO_FATAL_FAILURE(winField());
        ASSERT_NO_FATAL_FAILURE(continueFromStats());
        ASSERT_TRUE(runUntil([&] { return action().mObjectHintShown && action().mTriggerHintShown; }, 16.0f));
        QuestTrigger* wanted = mState->findTrigger(expected.trigger);
        ASSERT_NE(wanted, nullptr);
        ASSERT_TRUE(wanted->isActive());

        auto* text = dynamic_cast<AE::TextSceneNode*>(action().mHintOnObjectScene->findByPath("/root/hint_text"));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(VX::toNarrow(VX::localizedText(VX::toNarrow(text->getText()))), expected.says);
        EXPECT_EQ(text->isEnabled(), level <= 3);
        AE::ISceneNode* pulse = action().mHintOnObjectScene->findByPath("/root/pulse");
        ASSERT_NE(pulse, nullptr);
        EXPECT_EQ(pulse->isEnabled(), expected.key);

        AE::ISceneNode* ring = action().mHintOnTriggerScene->findByPath("/root/ring");
        ASSERT_NE(ring, nullptr);
        EXPECT_TRUE(ring->isEnabled());
        const VX::Vector2<float> centre = centreOf(ring);
        EXPECT_TRUE(wanted->mZone.containsPoint(centre)) << "ring at " << centre.x << "," << centre.y;
        if (level <= 3) {
            // The line stands beside the ring whose object it names, clear of it, inside the screen.
            const VX::WString& line = VX::localizedText(VX::toNarrow(text->getText()));
            ASSERT_NE(text->getFont(), nullptr);
            const float width = text->getFont()->measureString(line.data(), line.data() + line.size(),
                                                               text->getXCoeff()) * text->getScaleX();
            const float height = text->getSize().y * text->getScaleY();
            const VX::Vector2<float> at = text->getWorldPosition();
            EXPECT_TRUE(at.x >= 40.0f && at.y >= 40.0f && at.x + width <= 1240.0f && at.y + height <= 920.0f)
                << "line at " << at.x << "," << at.y << " of " << width << " x " << height;
            const float dx = std::max({at.x - centre.x, 0.0f, centre.x - (at.x + width)});
            const float dy = std::max({at.y - centre.y, 0.0f, centre.y - (at.y + height)});
            EXPECT_GE(std::hypot(dx, dy), 64.0f) << "the line covers the ring";
            EXPECT_LE(std::hypot(dx, dy), 100.0f) << "the line stands away from the ring";
        }

        if (expected.key) {
            ASSERT_NE(action().mItemNode, nullptr);
            drag(centreOf(action().mItemNode), centre);
        } else {
            click(centre.x, centre.y);
        }
        EXPECT_TRUE(wanted->mFired || !wanted->isActive()) << "acting at the ring does what the level wants";
    }
}

} // namespace
