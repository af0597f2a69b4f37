// The scene between two quest levels as the player meets it, driven by synthetic input through the
// mode: the hint that says what to do and the Menu button are there from the scene's first frames
// and stay; Escape opens and closes the game menu in the scene as in the field, and while the menu
// is up the scene waits and a click reaches none of its objects.
#include "quest_mode_fixture.h"

#include "animationeditor/marker.h"
#include "game/game_modes/quest/quest_trigger.h"
#include "platform/keyboard_table.h"
#include "ui/ui_widget.h"

namespace {

using quest_test::QuestMode;
using QS = QuestGameModeState;

// The first background's lantern, where the first level's trigger lies.
constexpr float kSceneLanternX = 1000.0f, kSceneLanternY = 250.0f;

bool sceneMarkerRuns(AE::ISceneNode* scene, const char* marker)
{
    AE::Marker* found = scene ? scene->findMarker(marker) : nullptr;
    return found && found->getState() != AE::Marker::kStopped;
}

class QuestScene : public QuestMode
{
protected:
    void toScene(int episode)
    {
        ASSERT_NO_FATAL_FAILURE(enterAt(episode, 0));
        ASSERT_NO_FATAL_FAILURE(fieldRuns());
        ASSERT_NO_FATAL_FAILURE(winField());
        ASSERT_NO_FATAL_FAILURE(continueFromStats());
    }
    void escape()
    {
        InputSnapshot input;
        input.x = mCursorX;
        input.y = mCursorY;
        input.keyPressed = input.keyDown = VX::VK_ESCAPE;
        input.anyInput = true;
        frame(input);
    }
    bool menuUp() const { return extension().mGameMenuWidget && extension().mGameMenuWidget->mShown; }
    bool menuButtonShows() const
    {
        const VX::UIWidget* button = extension().mMenuButtonWidget;
        return button && button->mShown;
    }
    bool hintsShow() const
    {
        return sceneMarkerRuns(action().mHintOnObjectScene.get(), "show") &&
               sceneMarkerRuns(action().mHintOnTriggerScene.get(), "show");
    }
};

// The first episode's lantern and the second's jar: scenes without an item to carry, which used to
// lose their Menu button at once and show their hint 15 s late.
TEST_F(QuestScene, TheHintAndTheMenuButtonShowFromTheScenesFirstFramesAndStay)
{
    for (int episode : {0, 1}) {
        SCOPED_TRACE("episode " + std::to_string(episode + 1));
        if (episode > 0) {
            VX::JobManager::getSingleton()->destroyAllJobs();
            mStates.reset();
            mStates = std::make_unique<GameStateManager>();
            mState = static_cast<QuestGameModeState*>(mStates->getState("QuestGameMode"));
            quest().resetProgress();
        }
        ASSERT_NO_FATAL_FAILURE(toScene(episode));
        run(0.25f);
        EXPECT_TRUE(hintsShow()) << "the hint says what to do at once";
        EXPECT_TRUE(action().mHintOnTriggerScene->findByPath("/root/ring")->isEnabled());
        EXPECT_TRUE(menuButtonShows()) << "the Menu button is there at once";
        run(12.0f);
        EXPECT_TRUE(hintsShow());
        EXPECT_TRUE(menuButtonShows()) << "and stays";
        EXPECT_EQ(state(), QS::kAction);
    }
}

TEST_F(QuestScene, EscapeOpensAndClosesTheGameMenuInTheFieldAndInTheSceneWhichWaitsMeanwhile)
{
    ASSERT_NO_FATAL_FAILURE(enterAt(0, 0));
    ASSERT_NO_FATAL_FAILURE(fieldRuns());
    escape();
    EXPECT_TRUE(menuUp()) << "Escape in the field";
    EXPECT_FALSE(extension().mPlaying);
    run(0.5f);
    escape();
    EXPECT_FALSE(menuUp()) << "Escape again resumes";
    EXPECT_TRUE(extension().mPlaying);
    run(0.5f);

    ASSERT_NO_FATAL_FAILURE(winField());
    ASSERT_NO_FATAL_FAILURE(continueFromStats());
    QuestTrigger* lantern = mState->findTrigger(1);
    ASSERT_NE(lantern, nullptr);
    ASSERT_TRUE(lantern->isActive());
    escape();
    EXPECT_TRUE(menuUp()) << "Escape in the scene";
    run(0.5f);
    click(kSceneLanternX, kSceneLanternY);
    run(2.0f);
    EXPECT_FALSE(sceneMarkerRuns(mState->getBackScene(), "lantern_lit")) << "a click under the menu reaches no object";
    EXPECT_TRUE(lantern->isActive());
    EXPECT_EQ(state(), QS::kAction);
    escape();
    EXPECT_FALSE(menuUp());
    run(0.5f);
    click(kSceneLanternX, kSceneLanternY);
    EXPECT_TRUE(sceneMarkerRuns(mState->getBackScene(), "lantern_lit")) << "with the menu closed the lantern answers";
    EXPECT_TRUE(runUntil([&] { return state() == QS::kGamefield && mState->mCurrentLevel == 1; }, 10.0f));
}

} // namespace
