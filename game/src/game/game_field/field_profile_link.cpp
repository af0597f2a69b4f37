/*
 * Forwards the field's queries and events to one process-wide shell. While none is set, queries
 * answer 0 or false and events are dropped, so the field can call at any time.
 */
#include "game/game_field/field_profile_link.h"

#include "game/game_field/field_shell.h"
#include "game/game_field/game_field.h"

namespace {

// Not owned, and tested only for null: it has to be cleared through setFieldShell(nullptr) before
// the shell is destroyed.
FieldShell* gShell = nullptr;

} // namespace

void setFieldShell(FieldShell* shell) { gShell = shell; }

FieldShell* getFieldShell() { return gShell; }

namespace FieldProfileLink {

std::int32_t bonusLevel() { return gShell ? gShell->bonusLevel() : 0; }

bool fireRushAvailable() { return gShell && gShell->fireRushAvailable(); }

void setBonusLevel(std::int32_t level)
{
    if (gShell)
        gShell->setBonusLevel(level);
}

void setFireRushAvailable(bool available)
{
    if (gShell)
        gShell->setFireRushAvailable(available);
}

void countDestroyedBonus()
{
    if (gShell)
        gShell->countDestroyedBonus();
}

void countDestroyedChip()
{
    if (gShell)
        gShell->countDestroyedChip();
}

void chipGathered()
{
    if (gShell)
        gShell->chipGathered();
}

void addAchievementProgress(const char* name, std::uint32_t amount)
{
    if (gShell)
        gShell->addAchievementProgress(name, amount);
}

void resetLevelCounters()
{
    if (gShell)
        gShell->resetLevelCounters();
}

void countComboChip()
{
    if (gShell)
        gShell->countComboChip();
}

void fireHelperSummoned()
{
    if (gShell)
        gShell->fireHelperSummoned();
}

void levelWon(const GameField& field)
{
    // Availability is read at the moment of the win, so a fire rush unlocked during the level
    // counts as available. Without a shell it is false and the function ends here.
    if (field.mFireHelperUsed || !fireRushAvailable())
        return;
    if (gShell)
        gShell->levelWonWithoutFireHelper();
}

void resetComboChips()
{
    if (gShell)
        gShell->resetComboChips();
}

void rushModeStarted()
{
    if (gShell)
        gShell->rushModeStarted();
}

} // namespace FieldProfileLink
