// The way a new player opens every mode: the quest's levels won in order, then the puzzle's, each
// through the mode's own completion. Every locked mode's menu hint names the level that opens it;
// the walk sees each mode open exactly there, never before, and every mode open at the end. The
// profile such a player leaves behind comes back whole at the program's next start. Such a player,
// who never earns three stars and so never opens a puzzle stage's eighth level, meets every element
// kind, each first on the level the table below names, whose hint introduces it.
#include "main_menu/menu_fixture.h"
#include "quest/quest_mode_fixture.h"
#include "support/unlock_walk.h"

#include "core/string_utils.h"
#include "game/game_elements/core/game_element_factory.h"
#include "game/game_modes/puzzle/puzzle_game_mode_state.h"
#include "game/game_modes/puzzle/puzzle_properties.h"
#include "game/game_modes/quest/quest_game_mode_state.h"
#include "game/game_modes/unlimited_mode/unlimited_game_mode_state.h"
#include "game/main_menu/profiles_window.h"
#include "game/profiles_system/profile_stats.h"
#include "text/text_manager.h"

#include <pugixml.hpp>

#include <map>
#include <regex>
#include <set>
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


// Where a player on the path first meets each kind the factory builds: the level (the walk's wins in
// order, then the endless levels of the modes it opened) and the hint that level shows.
struct KindMet
{
    const char* kind;
    const char* level;
    const char* hint;
};

constexpr KindMet kKindsMet[] = {
    {"Scene Progressive Chip Counter", "level_quest_1_1_xml", "level_hint_goal_xml"},
    {"ActionsCounterGameElement", "level_quest_1_1_xml", "level_hint_goal_xml"},
    {"ScriptRunnerGameElement", "level_quest_1_2_xml", "level_hint_goal_xml"},
    {"TimeCounterGameElement", "level_quest_1_7_xml", "level_hint_goal_xml"},
    {"BehaviorCounter", "level_quest_2_3_xml", "level_hint_quest_bottles_xml"},
    {"PathTwoGameElement", "level_quest_2_4_xml", "level_hint_walked_xml"},
    {"RisingFlurnGameElement", "level_quest_2_5_xml", "level_hint_quest_water_xml"},
    {"PuzzleChipPaires", "level_quest_2_6_xml", "level_hint_pairs_race_xml"},
    {"ChipPairProgressGameElement", "level_quest_2_7_xml", "level_hint_quest_fish_xml"},
    {"DarknessGameElement", "level_quest_2_8_xml", "level_hint_darkness_xml"},
    {"VataGameElement", "level_quest_2_9_xml", "level_hint_drifting_xml"},
    {"HitElemets2", "level_quest_3_1_xml", "level_hint_ice_blocks_xml"},
    {"AmuletProgressBarGameElement", "level_quest_3_3_xml", "level_hint_quest_amulet_xml"},
    {"FlurnBankGameElement", "level_quest_3_4_xml", "level_hint_flurn_window_xml"},
    {"ClosingWindowGameElement", "level_quest_3_4_xml", "level_hint_flurn_window_xml"},
    {"AdditionProgressiveSceneGameElement", "level_quest_3_5_xml", "level_hint_quest_together_xml"},
    {"ChipsZumaQueue", "level_quest_3_6_xml", "level_hint_chip_queue_xml"},
    {"BossCrystalGameElement", "level_quest_3_9_xml", "level_hint_crystal_xml"},
    {"HitElemets3", "level_quest_3_7_xml", "level_hint_ice_blocks_xml"},
    {"GamefieldFiller", "level_puzzle_1_6_xml", "level_hint_frost_xml"},
    {"ZoneCircleGameElement", "level_puzzle_2_1_xml", "level_hint_turning_picture_xml"},
    {"PuzzleGameElement", "level_puzzle_2_2_xml", "level_hint_picture_tiles_xml"},
    {"RotationGameElement", "level_puzzle_2_3_xml", "level_hint_rings_xml"},
    {"BoltGameElement", "level_puzzle_2_4_xml", "level_hint_bolt_xml"},
    {"PairesGameElement", "level_puzzle_2_5_xml", "level_hint_cards_xml"},
    {"CirclePuzzle", "level_puzzle_2_6_xml", "level_hint_compass_xml"},
    {"DestroyableZone", "level_puzzle_2_7_xml", "level_hint_blocks_cells_xml"},
    {"DestroyableZoneTwo", "level_puzzle_2_7_xml", "level_hint_blocks_cells_xml"},
    {"ElementsProgress", "level_puzzle_3_6_xml", "level_hint_all_goals_xml"},
    {"Put Chip Counter", "level_puzzle_3_7_xml", "level_hint_put_chip_xml"},
    {"HiddenObject", "level_puzzle_4_1_xml", "level_hint_hidden_xml"},
    {"SmallHiddenObject", "level_puzzle_4_1_xml", "level_hint_hidden_xml"},
    {"ClearingPageGameElement", "level_puzzle_4_2_xml", "level_hint_page_xml"},
    {"Pick Object", "level_puzzle_4_2_xml", "level_hint_page_xml"},
    {"SpecClusterArcheologyGameElement", "level_puzzle_4_2_xml", "level_hint_page_xml"},
    {"BombGameElement", "level_puzzle_4_3_xml", "level_hint_bombs_xml"},
    {"LockedRopeGameElement", "level_puzzle_4_4_xml", "level_hint_ropes_xml"},
    {"CellReserver", "level_puzzle_4_4_xml", "level_hint_ropes_xml"},
    {"ChipDestroyerGameElement", "level_puzzle_4_4_xml", "level_hint_ropes_xml"},
    {"Laser", "level_puzzle_4_4_xml", "level_hint_ropes_xml"},
    {"CrossGameElement", "level_puzzle_4_4_xml", "level_hint_ropes_xml"},
    {"RowGameElement", "level_puzzle_4_4_xml", "level_hint_ropes_xml"},
    {"HitElemets1", "level_puzzle_4_4_xml", "level_hint_ropes_xml"},
    {"Fire on Chip", "level_puzzle_4_5_xml", "level_hint_fire_xml"},
    {"BurningChipsTrainingGameElement", "level_puzzle_4_5_xml", "level_hint_fire_xml"},
    {"PuzzleSvetlyak", "level_puzzle_4_6_xml", "level_hint_fireflies_xml"},
    {"ChipFireArray", "level_puzzle_4_6_xml", "level_hint_fireflies_xml"},
    {"Fire on Chip Countdown", "level_puzzle_4_6_xml", "level_hint_fireflies_xml"},
    {"Chip freezer", "level_puzzle_4_6_xml", "level_hint_fireflies_xml"},
    {"PathGameElement", "level_puzzle_4_7_xml", "level_hint_water_xml"},
    {"MovingChipGameElement", "level_puzzle_5_1_xml", "level_hint_moving_chip_xml"},
    {"SpiderGameElement", "level_puzzle_5_2_xml", "level_hint_spiders_xml"},
    {"CarsGameElement", "level_puzzle_5_3_xml", "level_hint_parking_xml"},
    {"RotorGameElement", "level_puzzle_5_4_xml", "level_hint_rotor_xml"},
    {"DingDongGameElement", "level_puzzle_5_5_xml", "level_hint_ding_dong_xml"},
    {"ColorPuzzleGameElement", "level_puzzle_5_6_xml", "level_hint_colour_zones_xml"},
    {"Boss2GameElement", "level_puzzle_5_7_xml", "level_hint_boss_xml"},
    {"ChangeZoneProgressiveSceneGameElement", "level_puzzle_6_1_xml", "level_hint_zone_xml"},
    {"AnimChipCounter", "level_puzzle_6_2_xml", "level_hint_absorb_xml"},
    {"ChipsQueueProgress", "level_puzzle_6_3_xml", "level_hint_queue_xml"},
    {"TetrisTwoGameElement", "level_puzzle_6_4_xml", "level_hint_blocks_xml"},
    {"TetrisGameElement", "level_puzzle_6_5_xml", "level_hint_lines_xml"},
    {"PuzzleTwoGameElement", "level_puzzle_6_6_xml", "level_hint_picture_xml"},
    {"CircleImages", "level_puzzle_6_7_xml", "level_hint_circle_images_xml"},
    {"UnlimitedFireArray", "unlimited_svetlyak_xml", "unlimited_hint_xml"},
    {"UnlimitedZumaQueue", "unlimited_queue_xml", "unlimited_hint_xml"},
    {"UnlimitedTetris", "unlimited_lines_xml", "unlimited_hint_xml"},
    {"UnlimitedTetrisTwo", "unlimited_timer_xml", "unlimited_hint_xml"},
};

// Kinds the path does not reach yet: only on an eighth level (the level named above) or on none (no
// level named). A listed kind the path meets fails too: take it off then.
const std::set<std::string> kBehindThreeStars = {};

// The goal hint tells a level's goals and limits: enough to bring these kinds in. Every other kind is
// brought in by a hint of its own where a player meets it first.
const std::set<std::string> kTheGoalHintIntroduces = {
    "Scene Progressive Chip Counter", "ActionsCounterGameElement", "TimeCounterGameElement", "ScriptRunnerGameElement",
};
// Kinds still brought in by the goal hint alone. A listed kind with a hint of its own fails too: take
// it off then.
const std::set<std::string> kWaitingForAHintOfItsOwn = {};
constexpr const char* kGoalHint = "level_hint_goal_xml";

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

// The walk's wins, then the endless levels of the modes it opened: every kind on the level and with
// the hint kKindsMet names, met there first.
TEST_F(UnlockPath, APlayerWithoutThreeStarsMeetsEveryKindFirstWhereTheTableSays)
{
    struct FirstMet
    {
        std::string level;
        std::string hint;
    };
    std::map<std::string, FirstMet> met;
    auto meet = [&](const std::string& level) {
        const std::string text = game_test::resourceText(level);
        pugi::xml_document document;
        ASSERT_TRUE(!text.empty() && document.load_string(text.c_str())) << level;
        const pugi::xml_node field = document.child("GameField");
        const std::string hint = field.child("hintScene").attribute("filename").value();
        for (const pugi::xml_node element : field.child("GameElements").children("GameElement"))
            met.insert({element.attribute("type").value(), {level, hint}});
    };

    auto* puzzleState = static_cast<PuzzleGameModeState*>(mStates->getState("PuzzleGameModeState"));
    ASSERT_NE(puzzleState, nullptr);
    PuzzleProperties& puzzle = puzzleState->getProperties();
    puzzle.resetProgress();
    ASSERT_NO_FATAL_FAILURE(game_test::walkUnlockPath(quest(), puzzle, [&](const Win& won) {
        meet(won.puzzle ? PuzzleGameModeState::levelResourceName(won.group, won.level)
                        : QuestGameModeState::levelResourceName(won.group, won.level));
    }));
    for (const auto& variant : UnlimitedGameModeState::kVariants)
        ASSERT_NO_FATAL_FAILURE(meet(variant.level));

    std::set<std::string> listed;
    for (const KindMet& row : kKindsMet) {
        SCOPED_TRACE(row.kind);
        listed.insert(row.kind);
        const auto found = met.find(row.kind);
        if (kBehindThreeStars.count(row.kind)) {
            EXPECT_TRUE(found == met.end()) << "met on " << found->second.level << ": take it off kBehindThreeStars";
            continue;
        }
        ASSERT_NE(found, met.end()) << "never met";
        EXPECT_EQ(found->second.level, row.level);
        EXPECT_EQ(found->second.hint, row.hint);
        const bool goalHint = found->second.hint == kGoalHint;
        if (kWaitingForAHintOfItsOwn.count(row.kind)) {
            EXPECT_TRUE(goalHint) << "has a hint of its own now: take it off kWaitingForAHintOfItsOwn";
        } else if (!kTheGoalHintIntroduces.count(row.kind)) {
            EXPECT_FALSE(goalHint) << "introduced by the goal hint alone";
        }
    }
    for (const GameElementType& row : gameElementTypes())
        EXPECT_TRUE(!row.create || listed.count(row.type)) << row.type << " is not in kKindsMet";
    for (const auto& [kind, first] : met)
        EXPECT_TRUE(listed.count(kind)) << kind << ", met on " << first.level << ", is not in kKindsMet";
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
    EXPECT_EQ(mMenu->getProfilesWindow(), nullptr) << "a named player is not asked again";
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
