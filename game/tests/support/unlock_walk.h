#pragma once
// A new player's way to every mode: the quest's levels won in order, then the puzzle's stages in
// order, each through the mode's own completion (which sets the unlock flags; the puzzle's also
// saves the profile). In each stage the seven levels open from the start are won; the eighth
// needs stars the walk does not give.
#include "game/game_modes/puzzle/puzzle_properties.h"
#include "game/game_modes/quest/quest_properties.h"

#include <gtest/gtest.h>

#include <functional>

namespace game_test {

// A won level: the quest's (episode, level) or the puzzle's (stage, level), 0-based.
struct Win
{
    bool puzzle = false;
    int group = 0;
    int level = 0;
    bool operator==(const Win&) const = default;
};

// Calls `after` after each win. A level not open to the player when its turn comes fails the
// test: call under ASSERT_NO_FATAL_FAILURE.
inline void walkUnlockPath(QuestProperties& quest, PuzzleProperties& puzzle,
                           const std::function<void(const Win&)>& after = {})
{
    for (const auto& episode : quest.getEpisodes()) {
        for (int level = 0; quest.getLevel(episode->mIndex, level); ++level) {
            ASSERT_TRUE(quest.getLevel(episode->mIndex, level)->mEnabled)
                << "episode " << episode->mIndex + 1 << ", level " << level + 1
                << " is open to a player who won the levels before";
            quest.completeLevel(episode->mIndex, level);
            if (after)
                after({false, episode->mIndex, level});
        }
    }
    for (int stage = 0; stage < puzzle.getStageCount(); ++stage) {
        PuzzleProperties::Stage& record = puzzle.mStages[std::size_t(stage)];
        ASSERT_TRUE(record.available) << "stage " << stage + 1 << " opened by play";
        for (int level = 0; level < PuzzleProperties::kLevelsPerStage - 1; ++level) {
            ASSERT_TRUE(record.levels[std::size_t(level)].available) << "stage " << stage + 1 << ", level " << level + 1;
            puzzle.completeLevel(stage, level);
            if (after)
                after({true, stage, level});
        }
    }
}

} // namespace game_test
