#pragma once
// The quest mode's state on the shipped content, without a window: the game's application, a
// profile in a private user folder, the state manager (whose own quest state plays), and frames
// of 1/60 s with the task queue. A scripted player wins a level's field by the field's hints and
// acts in the background with clicks and drags. Fails on any "ERROR" or "WARNING" line the game logs
// (game_test::expectNoComplaints).
// A derived fixture that draws opens its device in openDevice (before the states exist) and
// releases what it made for it in releaseDevice (after they are gone).
#include "animationeditor/scene_node.h"
#include "application/game_state_manager.h"
#include "game/services/task_manager.h"
#include "core/application_host.h"
#include "core/config_manager.h"
#include "core/job_manager.h"
#include "core_capture.h"
#include "game/states/input_snapshot.h"
#include "game/states/shadow_effect.h"
#include "game_field/hinted_move.h"
#include "game/game_field/chip.h"
#include "game/game_field/field_random.h"
#include "game/game_elements/core/game_elements_manager.h"
#include "game/game_field/game_field.h"
#include "game/game_field/swap_field_controller.h"
#include "game/game_modes/basic_gamefield_extension/stats_window.h"
#include "game/game_modes/quest/quest_action.h"
#include "game/game_modes/quest/quest_game_mode_state.h"
#include "game/game_modes/quest/quest_gamefield_extension.h"
#include "game/game_modes/quest/quest_properties.h"
#include "game/profiles_system/game_properties.h"
#include "support/failure_banner.h"
#include "support/quiet_log.h"
#include "support/scoped_user_folder.h"
#include "support/shipped_game.h"
#include "video/video_player.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quest_test {

constexpr float kFrame = 1.0f / 60.0f;

class QuestMode : public game_test::ShippedGameTest
{
protected:
    void SetUp() override
    {
        ShippedGameTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_NO_FATAL_FAILURE(openDevice());
        FieldRandom::useFixedSeed(20261214u);
        mProperties = std::make_unique<GameProperties>();
        mProperties->createAchievements();
        mProperties->load(false);
        mStates = std::make_unique<GameStateManager>();
        mState = static_cast<QuestGameModeState*>(mStates->getState("QuestGameMode"));
        ASSERT_NE(mState, nullptr);
        quest().resetProgress();
    }
    void TearDown() override
    {
        if (auto* jobs = VX::JobManager::getSingletonPtr())
            jobs->destroyAllJobs();
        mStates.reset();
        mProperties.reset();
        releaseDevice();
        ShippedGameTest::TearDown();
        FieldRandom::useFixedSeed(std::nullopt);
        // Lines about a file a test damaged on purpose are no complaint.
        std::vector<std::string> lines = mLog.lines();
        std::erase_if(lines, [&](const std::string& line) {
            return !mPlantedFile.empty() && line.find(mPlantedFile) != std::string::npos;
        });
        game_test::expectNoComplaints(lines, mExpectedLines);
    }

    // A save file the test damages on purpose; the lines naming it are expected.
    std::string mPlantedFile;

    virtual void openDevice() {}
    virtual void releaseDevice() {}

    QuestProperties& quest() const { return *mState->getProperties(); }
    QuestGamefieldExtension& extension() const { return *mState->getExtension(); }
    QuestAction& action() const { return *mState->getAction(); }
    GameField& field() const { return *extension().mGameField; }
    AE::ISceneNode* node(const char* path) const { return mState->getBackScene()->findByPath(path); }
    int state() const { return mState->getQuestState(); }

    // Enters the mode at (episode, level) with that episode's movie seen and, unless `hintsAsSaved`,
    // every level's hint.
    void enterAt(int episode, int level, bool hintsAsSaved = false)
    {
        // Hints seen: no level waits for its hint window.
        for (const auto& record : quest().getEpisodes())
            for (const auto& scene : record->mScenes)
                for (const auto& each : scene->mLevels)
                    each->mHintShown = each->mHintShown || !hintsAsSaved;
        quest().getLevel(episode, level)->mEnabled = true;
        for (const auto& record : quest().getEpisodes())
            record->mMoviePlayed = record->mIndex <= episode;
        quest().mCurrentEpisode = episode;
        quest().mCurrentLevel = level;
        mState->load();
        frame();
        ASSERT_EQ(state(), QuestGameModeState::kBook) << "the book opens at the current level";
        mState->startBookLevel(episode, level, false);
        settle();
    }
    // The jobs end on their own; waiting for them keeps the frames in order.
    void settle()
    {
        VX::JobManager::getSingleton()->destroyAllJobs();
        frame();
    }
    // A frame with the cursor where it was last, no button changing.
    void frame()
    {
        InputSnapshot still;
        still.x = mCursorX;
        still.y = mCursorY;
        frame(still);
    }
    void frame(const InputSnapshot& input)
    {
        mCursorX = input.x;
        mCursorY = input.y;
        mState->handleInput(input);
        mState->update(kFrame);
        mStates->getTaskManager()->update(kFrame);
    }
    void run(float seconds)
    {
        for (int i = 0; i < int(seconds * 60.0f + 0.5f); ++i)
            frame();
    }
    bool runUntil(const std::function<bool()>& done, float seconds = 60.0f)
    {
        for (int i = 0; i < int(seconds * 60.0f) && !done(); ++i) {
            frame();
            if (state() == QuestGameModeState::kLoading && !mState->isLevelStartPending())
                settle();
        }
        return done();
    }
    // The field has appeared and its goal runs.
    void fieldRuns()
    {
        ASSERT_EQ(state(), QuestGameModeState::kGamefield);
        ASSERT_TRUE(runUntil([&] { return levelElements(&field()) && levelElements(&field())->mActivated; }))
            << "the level's goal runs";
    }
    // Swaps the pair the field's hint finds.
    void hintSwap() { ASSERT_TRUE(game_test::swapHintedPair(field())) << "no move left on the board"; }
    // Swaps the pairs the field's hint finds until the goal is reached.
    void winField()
    {
        for (int moves = 0; moves < 80 && !extension().isLevelGoalReached(); ++moves) {
            ASSERT_NO_FATAL_FAILURE(hintSwap());
            for (int i = 0; i < 180 && !extension().isLevelGoalReached(); ++i)
                frame();
        }
        ASSERT_TRUE(extension().isLevelGoalReached()) << "the goal was reached";
    }
    // The finish delay has passed and the statistics window shows the result; its OK leads into the
    // action part (a second press as the window goes changes nothing).
    void continueFromStats()
    {
        ASSERT_TRUE(runUntil([&] { return mState->isStatsShown(); }, 10.0f));
        if (StatsWindow* window = extension().mStatsWindow.get()) {
            EXPECT_EQ(state(), QuestGameModeState::kGamefield) << "the window shows over the field";
            window->okBtnPressed();
            frame();
            window->okBtnPressed();
        }
        frame();
        ASSERT_EQ(state(), QuestGameModeState::kAction);
    }
    // The seconds the banners of a lost level's end showed: its reason's, then "Level failed".
    struct LostEnd
    {
        float why = 0.0f;
        float failed = 0.0f;
    };
    // Frames of the end of the lost level (episode, level) until the field part is left (at most
    // 10 s). Never the won level's end, its result, nor two banners at once; a save taken at any
    // moment keeps nothing that would resume the level.
    LostEnd watchLostEnd(int reason, int episode, int level)
    {
        LostEnd seen;
        const AE::ISceneNode* finish = extension().mFinishSequence.getScene();
        EXPECT_NE(finish, nullptr);
        for (int i = 0; i < 600 && state() == QuestGameModeState::kGamefield; ++i) {
            frame();
            const bool why = reason != 0 && game_test::failureBannerShows(extension(), reason);
            const bool failed = game_test::failureBannerShows(extension(), 0);
            seen.why += why ? kFrame : 0.0f;
            seen.failed += failed ? kFrame : 0.0f;
            EXPECT_FALSE(why && failed) << "one banner at a time";
            EXPECT_FALSE(finish && finish->isPlaying()) << "the won level's end plays for a lost level";
            EXPECT_FALSE(mState->isStatsShown()) << "a result for a lost level";
            if (i % 60 == 30) {
                mState->saveProgress();
                EXPECT_FALSE(mState->hasSavedProgress(episode, level)) << "a lost level to continue, frame " << i;
            }
        }
        return seen;
    }
    static InputSnapshot press(float x, float y)
    {
        InputSnapshot input;
        input.x = int(x);
        input.y = int(y);
        input.leftPressed = input.leftDown = true;
        return input;
    }
    static InputSnapshot release(float x, float y)
    {
        InputSnapshot input;
        input.x = int(x);
        input.y = int(y);
        input.leftReleased = true;
        return input;
    }
    // The player skips the movie the mode queued: a click on the player's skip label.
    void movieEnds()
    {
        auto* player = VX::VideoPlayer::getSingletonPtr();
        ASSERT_NE(player, nullptr);
        ASSERT_EQ(player->getCount(), 1u) << "a movie was queued";
        // Without a window the player would place its label by a client area of 0 x 0: the
        // virtual screen stands in for it (the next game installs its own host again).
        if (VX::getApplicationHost() != &mWindowless)
            mWindowless.application = VX::getApplicationHost();
        VX::setApplicationHost(&mWindowless);
        VX::PointerState& pointer = mWindowless.pointer;
        pointer = VX::PointerState{};
        VX::VideoPlayer::setHost(&mWindowless);
        // The first update starts the movie, the next places its label.
        player->update();
        player->update();
        const VX::MovieSlot& slot = player->getSlot(0);
        pointer.x = int(slot.labelPosition.x + slot.labelSize.x / 2.0f);
        pointer.y = int(slot.labelPosition.y + slot.labelSize.y / 2.0f);
        pointer.leftDown = true;
        player->update();
        VX::VideoPlayer::setHost(nullptr);
        ASSERT_EQ(player->getCount(), 0u) << "skipped";
    }
    // Presses at `from`, moves to `to` over a few frames with the button down, releases there.
    void drag(VX::Vector2<float> from, VX::Vector2<float> to)
    {
        frame(press(from.x, from.y));
        for (int i = 1; i <= 5; ++i) {
            InputSnapshot move;
            move.x = int(from.x + (to.x - from.x) * float(i) / 5.0f);
            move.y = int(from.y + (to.y - from.y) * float(i) / 5.0f);
            move.leftDown = true;
            frame(move);
        }
        frame(release(to.x, to.y));
    }
    void click(float x, float y)
    {
        frame(press(x, y));
        frame(release(x, y));
    }
    bool logged(const std::string& text) const
    {
        for (const std::string& line : mLog.lines())
            if (line == text)
                return true;
        return false;
    }

    // The application as movieEnds shows it to the engine: the virtual screen's size, the
    // application's activity, the test's pointer. Outlives the game, whose end removes it.
    struct WindowlessHost final : VX::ApplicationHost, VX::VideoHost
    {
        void getClientSize(std::uint32_t& width, std::uint32_t& height) const override
        {
            const VX::PlatformConfig* platform = VX::ConfigManager::getSingleton()->mCurrentPlatform;
            width = std::uint32_t(platform->width);
            height = std::uint32_t(platform->height);
        }
        bool isActive() const override { return application && application->isActive(); }
        bool getPointer(VX::PointerState& state) override
        {
            state = pointer;
            return true;
        }
        void storeVirtualMouse(std::int32_t, std::int32_t) override {}

        const VX::ApplicationHost* application = nullptr;
        VX::PointerState pointer;
    };

    VX::test::ScopedLogCapture mLog;
    std::vector<std::string> mExpectedLines; // a line holding one is the test's own to check
    game_test::ScopedUserFolder mFolder;
    WindowlessHost mWindowless;
    std::unique_ptr<GameProperties> mProperties;
    std::unique_ptr<GameStateManager> mStates;
    QuestGameModeState* mState = nullptr;
    int mCursorX = 0;
    int mCursorY = 0;
};

} // namespace quest_test
