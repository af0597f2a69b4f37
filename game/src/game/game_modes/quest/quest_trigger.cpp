#include "game/game_modes/quest/quest_trigger.h"

#include "game/game_modes/quest/game_lua_state.h"
#include "game/game_modes/quest/quest_properties.h"

#include <string>

void QuestTrigger::setActive(bool active)
{
    mActive = active;
    if (active || !mLevel)
        return;
    for (const auto& other : mLevel->mTriggers)
        if (other.get() != this && other->mId == mRelativeTriggerId && !other->mActive)
            other->setActive(true);
}

void QuestTrigger::update(float dt)
{
    if (!mActive)
        return;
    if (mItemSlotId == kTimed) {
        if (!mFired)
            runHook("beforeDelay_");
        mTimer += dt;
        if (mTimer >= mDelay) {
            mTimer = 0.0f;
            runHook("afterDelay_");
            setActive(false);
        }
        // Switched on again later, it does not run its before hook again.
        mFired = true;
        return;
    }
    if (!mFired)
        return;
    mTimer += dt;
    if (mTimer >= mDelay) {
        mTimer = 0.0f;
        mFired = false;
        setActive(false);
        runHook("afterDelay_");
    }
}

void QuestTrigger::fire(bool holding)
{
    if (mItemSlotId == kClick || (mItemSlotId == kItem && holding)) {
        mFired = true;
        runHook("beforeDelay_");
    }
}

void QuestTrigger::reset()
{
    mTimer = 0.0f;
    mActive = mInitialActive;
    mFired = false;
}

void QuestTrigger::initZone()
{
    const VX::Vector2<float> centre(mZoneX, mZoneY);
    mZone.set(centre, mZoneWidth, mZoneHeight);
    mZone.rotate(mZoneAngle, centre);
}

void QuestTrigger::runHook(const char* stem)
{
    if (mScripts)
        mScripts->callFunction(stem + std::to_string(mEpisode) + "_" + std::to_string(mLevelNumber) + "_" +
                               std::to_string(mId));
}
