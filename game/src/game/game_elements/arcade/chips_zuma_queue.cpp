#include "game/game_elements/arcade/chips_zuma_queue.h"

#include "animationeditor/scene_node.h"
#include "game/game_elements/core/goal_trigger.h"

ChipsZumaQueue::ChipsZumaQueue(GameElementsManager* manager, ElementHost* owner)
    : ZumaQueue(manager, owner, "QueuedStep")
{
}

void ChipsZumaQueue::update(float dt)
{
    updateStartScene(dt);
    updateIntro(dt);
    updateRemovalEffects(dt);
    // The queue stands still while the fire helper flies.
    if (fireHelperFlying())
        return;
    const bool playing = !mIntro && mActive;
    if (playing)
        moveQueue(dt);
    if (mScale)
        mScale->update(dt);
    if (!playing)
        return;
    updateNodes(dt);
    removeDestroyedChips(dt);
    updateSideLight();
    if (!hasChipNearEnd(kEndDistance))
        return;
    flashTheEnd();
    failLevel();
}

void ChipsZumaQueue::restoreAfterLoad()
{
    // The trigger is switched on by activate, which a load does not run.
    goal_trigger::switchOn(mTrigger);
}
