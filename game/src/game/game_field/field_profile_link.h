#pragma once
// What the field reads and counts in the current player's profile and achievements: the bonus
// level that limits bonus groups, whether the fire rush is available, the counters of destroyed
// chips, destroyed bonus chips and started rushes, and the achievement events of chips.
// Everything goes through here so that the field names the profile in one place.
// Thread: main thread (level loads reset the level counters on the loading thread).
#include <cstdint>

namespace FieldProfileLink {

// The values the field keeps for the profile until the profile record carries them.
struct Values
{
    std::int32_t bonusLevel = 0; // 0 to 3: the highest bonus type a line may make
    bool fireRushAvailable = false;
    std::uint64_t totalChips = 0;
    std::uint64_t totalBonuses = 0;
    std::uint64_t totalCombos = 0;
    std::uint64_t gatheredChips = 0;
};
Values& values();

std::int32_t bonusLevel();
bool fireRushAvailable();
// A destroyed chip that carried a bonus behaviour of type 1, 2 or 3; a chip that left the field.
void countDestroyedBonus();
void countDestroyedChip();
// Achievement events.
void chipGathered();
void addAchievementProgress(const char* name, int amount);
void resetLevelCounters();

} // namespace FieldProfileLink
