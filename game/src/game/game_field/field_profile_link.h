#pragma once
// What the field reads and counts in the current player's profile and achievements: the bonus
// level that limits bonus groups, whether the fire rush is available, the counters of destroyed
// chips and destroyed bonus chips, and the achievement events of chips. Everything goes through
// here so that the field names the profile in one place; the shell answers (field_shell.h). Only
// the tutorials write the bonus level and the fire rush.
// Without a profile the bonus level is 0, the fire rush unavailable and nothing is counted;
// without the achievements no event is counted.
// Thread: main thread (a level load resets the level counters on the loading thread).
#include <cstdint>

class GameField;

namespace FieldProfileLink {

std::int32_t bonusLevel();
bool fireRushAvailable();
// A tutorial that introduced a bonus type or the fire rush records it in the profile (without a
// profile nothing is kept).
void setBonusLevel(std::int32_t level);
void setFireRushAvailable(bool available);
// A destroyed chip that carried a bonus behaviour of type 1, 2 or 3; a chip that left the field.
void countDestroyedBonus();
void countDestroyedChip();
// Achievement events: a gathered chip, progress of a record named in the achievement list.
void chipGathered();
void addAchievementProgress(const char* name, std::uint32_t amount);
// The per-level counters of the achievements, at each level load.
void resetLevelCounters();
// The combo system's events: a chip destroyed during a combo, a combo that ended, a rush mode that
// started (counted in the profile and its achievement; the combo chips start again from 0).
void countComboChip();
// The player launched the fire helper.
void fireHelperSummoned();
// A won level (the puzzle and quest level ends): counted as won without the fire helper when the
// player had it and did not launch it in this level (GameField::mFireHelperUsed).
void levelWon(const GameField& field);
void resetComboChips();
void rushModeStarted();

} // namespace FieldProfileLink
