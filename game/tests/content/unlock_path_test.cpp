// The way a new player opens every mode: the quest's levels won in order, then the puzzle's, each
// through the mode's own completion. Every locked mode's menu hint names the level that opens it;
// the walk sees each mode open exactly there, never before, and every mode open at the end. The
// profile such a player leaves behind comes back whole at the program's next start.
#include "main_menu/menu_fixture.h"
#include "quest/quest_mode_fixture.h"
#include "support/unlock_walk.h"

#include "core/string_utils.h"
#include "game/game_modes/puzzle/puzzle_game_mode_state.h"
#include "game/game_modes/puzzle/puzzle_properties.h"
#include "game/main_menu/profiles_window.h"
#include "game/profiles_system/profile_stats.h"
#include "text/text_manager.h"

#include <regex>
#include <string>
#include <vector>

namespace {

using game_test::Win;

struct Unlock
{
    const char* hint; // the main menu's hint key before "_hint_disable"
    bool ProfileStats::Data::*flag;
};

constexpr Unlock kUnlocks[] = {
    {"relax", &ProfileStats::Data::mAvailableRelaxMode},
    {"puzzle", &ProfileStats::Data::mAvailablePuzzleMode},
    {"svet", &ProfileStats::Data::mAvailableFireFliesMode},
    {"queue", &ProfileStats::Data::mAvailableQueueMode},
    {"lines", &ProfileStats::Data::mAvailableLinesMode},
    {"timer", &ProfileStats::Data::mAvailableTetrisMode},
};

// The win the hint names: "quest episode E, level L" or "N levels of puzzle stage S" (levels won in
// order, so the N-th is level N - 1).
bool namedWin(const std::string& hint, Win& win)
{
    std::smatch found;
    if (std::regex_search(hint, found, std::regex("quest episode (\\d+), level (\\d+)"))) {
        win = {false, std::stoi(found[1]) - 1, std::stoi(found[2]) - 1};
        return true;
    }
    if (std::regex_search(hint, found, std::regex("(\\d+) levels of puzzle stage (\\d+)"))) {
        win = {true, std::stoi(found[2]) - 1, std::stoi(found[1]) - 1};
        return true;
    }
    return false;
}

using UnlockPath = quest_test::QuestMode;

TEST_F(UnlockPath, EveryModeOpensAtTheLevelItsMenuHintNames)
{
    std::vector<Win> named;
    for (const Unlock& unlock : kUnlocks) {
        const std::string key = std::string(unlock.hint) + "_hint_disable";
        const std::string hint = VX::toNarrow(VX::TextManager::getSingleton()->getText(key));
        Win win;
        ASSERT_TRUE(namedWin(hint, win)) << key << " names no level: \"" << hint << "\"";
        named.push_back(win);
    }

    auto* puzzleState = static_cast<PuzzleGameModeState*>(mStates->getState("PuzzleGameModeState"));
    ASSERT_NE(puzzleState, nullptr);
    PuzzleProperties& puzzle = puzzleState->getProperties();
    puzzle.resetProgress();
    const ProfileStats::Data& data = mProperties->getStats().mData;
    std::vector<bool> seen(std::size(kUnlocks), false);
    // After each win every mode is open exactly when its named win is behind.
    auto check = [&](const Win& won) {
        for (std::size_t i = 0; i < std::size(kUnlocks); ++i) {
            seen[i] = seen[i] || won == named[i];
            EXPECT_EQ(data.*kUnlocks[i].flag, bool(seen[i]))
                << kUnlocks[i].hint << " after " << (won.puzzle ? "puzzle stage " : "quest episode ") << won.group + 1
                << ", level " << won.level + 1;
        }
    };
    check({false, -1, -1});
    ASSERT_NO_FATAL_FAILURE(game_test::walkUnlockPath(quest(), puzzle, check));
    for (std::size_t i = 0; i < std::size(kUnlocks); ++i)
        EXPECT_TRUE(data.*kUnlocks[i].flag) << kUnlocks[i].hint << " never opens";
}

// A player who named themselves at the first start and walked the path, as the game keeps them:
// the modes' own saves and the one at the program's end; then the program starts again on the
// same folder, in the order the game's start keeps.
class ReturningPlayer : public menu_test::MenuFixture
{
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        if (!IsSkipped())
            startAsTheGame();
    }
    // The program's own start after its entry read the profiles: the states, then the achievements
    // and the profiles again (which the unlocks and the modes' records need).
    void startAsTheGame()
    {
        mProperties->createAchievements();
        mProperties->load(true);
    }
    QuestProperties& quest() const
    {
        return *static_cast<QuestGameModeState*>(mStates->getState("QuestGameMode"))->getProperties();
    }
    PuzzleProperties& puzzle() const
    {
        return static_cast<PuzzleGameModeState*>(mStates->getState("PuzzleGameModeState"))->getProperties();
    }
    void restart()
    {
        mGame->onApplicationQuit();
        VX::JobManager::getSingleton()->destroyAllJobs();
        mStates.reset();
        mProperties.reset();
        mProperties = std::make_unique<GameProperties>();
        mProperties->load(false);
        mStates = std::make_unique<GameStateManager>();
        startAsTheGame();
        mMenu = static_cast<MainMenu*>(mStates->getState("MainMenu"));
    }
    // The state a mode tile's click asked for, the menu opened again after it.
    std::string startedBy(const char* tile)
    {
        openMenu();
        click(mMenu->getMainMenuWidget(), "menu_play");
        click(mMenu->getGameModesWidget()->findChild(tile), "btn");
        IGameState* state = mStates->getRequestedState();
        return state && mStates->getPhase() != GameStateManager::kRunning ? state->getName() : "";
    }
};

TEST_F(ReturningPlayer, TheWalkedProfileComesBackWithEveryModeOpen)
{
    openMenu();
    VX::UIWidget* editor = mMenu->getProfilesWindow()->getFirstNameEditor();
    ASSERT_TRUE(shown(editor));
    ProfilesWindow::setEditorText(editor, u"Walker");
    click(editor, "first_name_edit_ok");
    ASSERT_NO_FATAL_FAILURE(game_test::walkUnlockPath(quest(), puzzle()));

    restart();
    openMenu();
    EXPECT_FALSE(shown(mMenu->getProfilesWindow()->getFirstNameEditor())) << "a named player is not asked again";
    EXPECT_EQ(mMenu->getPlayerName(), u"Walker");
    for (const auto& episode : quest().getEpisodes())
        for (int level = 0; quest().getLevel(episode->mIndex, level); ++level)
            EXPECT_TRUE(quest().getLevel(episode->mIndex, level)->mCompleted)
                << "quest episode " << episode->mIndex + 1 << ", level " << level + 1;
    for (int stage = 0; stage < puzzle().getStageCount(); ++stage) {
        EXPECT_TRUE(puzzle().mStages[std::size_t(stage)].available) << "puzzle stage " << stage + 1;
        for (int level = 0; level < PuzzleProperties::kLevelsPerStage - 1; ++level)
            EXPECT_TRUE(puzzle().mStages[std::size_t(stage)].levels[std::size_t(level)].complete)
                << "puzzle stage " << stage + 1 << ", level " << level + 1;
    }

    struct Tile
    {
        const char* tile;
        const char* state;
    };
    const Tile tiles[] = {
        {"button_campaign", "QuestGameMode"},
        {"button_relax", "RelaxGameMode"},
        {"button_puzzle", "PuzzleGameModeState"},
        {"button_unlimited_svetlyaki", "UnlimitedGameMode"},
        {"button_unlimited_queue", "UnlimitedGameMode"},
        {"button_unlimited_lines", "UnlimitedGameMode"},
        {"button_unlimited_timer", "UnlimitedGameMode"},
    };
    for (const Tile& t : tiles)
        EXPECT_EQ(startedBy(t.tile), t.state) << t.tile;
}

} // namespace
