// The way a new player opens every mode: the quest's levels won in order, then the puzzle's, each
// through the mode's own completion. Every locked mode's menu hint names the level that opens it;
// the walk sees each mode open exactly there, never before, and every mode open at the end.
#include "quest/quest_mode_fixture.h"

#include "core/string_utils.h"
#include "game/game_modes/puzzle/puzzle_game_mode_state.h"
#include "game/game_modes/puzzle/puzzle_properties.h"
#include "game/profiles_system/profile_stats.h"
#include "text/text_manager.h"

#include <regex>
#include <string>
#include <vector>

namespace {

// A won level: the quest's (episode, level) or the puzzle's (stage, level), 0-based.
struct Win
{
    bool puzzle = false;
    int group = 0;
    int level = 0;
    bool operator==(const Win&) const = default;
};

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

    for (const auto& episode : quest().getEpisodes()) {
        for (int level = 0; quest().getLevel(episode->mIndex, level); ++level) {
            ASSERT_TRUE(quest().getLevel(episode->mIndex, level)->mEnabled)
                << "episode " << episode->mIndex + 1 << ", level " << level + 1 << " is open to a player who won the levels before";
            quest().completeLevel(episode->mIndex, level);
            check({false, episode->mIndex, level});
        }
    }
    ASSERT_TRUE(data.mAvailablePuzzleMode);
    for (int stage = 0; stage < puzzle.getStageCount(); ++stage) {
        ASSERT_TRUE(puzzle.mStages[std::size_t(stage)].available) << "stage " << stage + 1 << " opened by play";
        // The seven levels open from the start; the eighth needs stars this walk does not give.
        for (int level = 0; level < 7; ++level) {
            ASSERT_TRUE(puzzle.mStages[std::size_t(stage)].levels[std::size_t(level)].available);
            puzzle.completeLevel(stage, level);
            check({true, stage, level});
        }
    }
    for (std::size_t i = 0; i < std::size(kUnlocks); ++i)
        EXPECT_TRUE(data.*kUnlocks[i].flag) << kUnlocks[i].hint << " never opens";
}

} // namespace
