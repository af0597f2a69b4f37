#include "game/game_field/field_profile_link.h"

namespace FieldProfileLink {

Values& values()
{
    static Values current;
    return current;
}

std::int32_t bonusLevel() { return values().bonusLevel; }
bool fireRushAvailable() { return values().fireRushAvailable; }
void countDestroyedBonus() { values().totalBonuses += 1; }
void countDestroyedChip() { values().totalChips += 1; }
void chipGathered() { values().gatheredChips += 1; }
void addAchievementProgress(const char*, int) {}
void resetLevelCounters() {}

} // namespace FieldProfileLink
