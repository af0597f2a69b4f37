#pragma once
// What the field asks of the program around it, which lives in the top layer: the player's
// profile and achievements (through FieldProfileLink) and the screen (the fire lines). The shell
// implements it once and installs it when it builds the profile, the achievements, the state
// manager or the blur renderer; its answers follow whichever of them exist at the time, so it is
// never removed. Without it the field plays with no profile, no achievements, nothing blurred,
// and releases its render targets itself.
// Thread: main thread.
#include <cstdint>

namespace VX {
class RenderTarget;
}

class FieldShell
{
public:
    // ---- the profile and the achievements (see field_profile_link.h) ----
    virtual std::int32_t bonusLevel() const = 0;
    virtual bool fireRushAvailable() const = 0;
    virtual void setBonusLevel(std::int32_t level) = 0;
    virtual void setFireRushAvailable(bool available) = 0;
    virtual void countDestroyedBonus() = 0;
    virtual void countDestroyedChip() = 0;
    virtual void chipGathered() = 0;
    virtual void addAchievementProgress(const char* name, std::uint32_t amount) = 0;
    // A record's counter (0 without it); setting it raises the pop-up when its level changes.
    virtual std::uint32_t achievementCounter(const char* name) const = 0;
    virtual void setAchievementCounter(const char* name, std::uint32_t value) = 0;
    virtual void resetLevelCounters() = 0;
    virtual void countComboChip() = 0;
    virtual void fireHelperSummoned() = 0;
    virtual void levelWonWithoutFireHelper() = 0;
    virtual void resetComboChips() = 0;
    virtual void rushModeStarted() = 0;

    // ---- the screen ----
    // A blurred window covers the field at more than the smallest strength.
    virtual bool screenBlurred() const = 0;
    // Takes the target to release after this frame's drawing; false when nobody can queue it.
    virtual bool queueRenderTargetRelease(VX::RenderTarget* target) = 0;

protected:
    ~FieldShell() = default;
};

void setFieldShell(FieldShell* shell);
// The installed shell, or null.
FieldShell* getFieldShell();
