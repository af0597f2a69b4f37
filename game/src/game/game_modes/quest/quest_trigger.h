#pragma once
// A trigger of a quest level: a numbered zone of the level's background that fires on a click
// (item slot 0), when the held item is dropped on it (1), or by itself while active (-1). Firing
// runs the level's hook "beforeDelay_<episode>_<level>_<id>"; once its delay has passed the trigger
// runs "afterDelay_<episode>_<level>_<id>" and switches itself off, which switches on its related
// trigger when that one is off. Scripts switch triggers by number (gQuest.setTriggerActive), at
// once or through the task queue. The quest data reads the fields from the episode documents.
// A trigger may have a particle effect at its zone's centre (shown while it is active, its
// emitters stopped when it fires) and a mini-game layer of its action part that takes over once
// its delay has passed.
// Ownership: the trigger hands its effect back to the particle system. Thread: main thread.
#include "game/game_modes/quest/quest_zone.h"

#include <string>

namespace VX {
class ParticleFX;
}
class GameLuaState;
class IViewExtension;
class QuestAction;
class QuestLevel;

class QuestTrigger
{
public:
    enum ItemSlot
    {
        kTimed = -1,
        kClick = 0,
        kItem = 1,
    };

    explicit QuestTrigger(int id, bool active = false) : mId(id), mActive(active), mInitialActive(active) {}
    virtual ~QuestTrigger();
    QuestTrigger(const QuestTrigger&) = delete;
    QuestTrigger& operator=(const QuestTrigger&) = delete;

    // Switched off, it switches on the level's related trigger when that one is off (and so on).
    virtual void setActive(bool active);
    bool isActive() const { return mActive; }
    int getId() const { return mId; }

    // A timed trigger runs its before hook once and its after hook each time its delay passes
    // while it is active; a fired trigger counts its delay, then runs its after hook and goes off.
    void update(float dt);
    // A release inside the zone: a click trigger fires (active or not); an item trigger fires only
    // when the player holds the item, which the action then uses up; a timed one never.
    void fire(bool holding);
    // As read: active as in the document, no delay running.
    void reset();
    // The zone from the centre, size and angle read.
    void initZone();
    // The named effect (not shown) at the zone's centre; nothing without a name or a description.
    void createEffect();
    // The effect, and the zone's outline while the application shows its debug display.
    void draw();

    // The queued form of setActive (gQuest.setTriggerDelayActive).
    static void setTriggerActivate(QuestTrigger* trigger, bool active) { trigger->setActive(active); }

    int mId;
    bool mActive;
    bool mInitialActive;
    int mItemSlotId = kClick;
    int mRelativeTriggerId = 0;
    std::string mParticleName;
    // The localized text key of the action part's hint when this trigger is the one it points at.
    std::string mHintText;
    // The zone: centre, size and turn in degrees.
    float mZoneX = 0.0f;
    float mZoneY = 0.0f;
    float mZoneWidth = 0.0f;
    float mZoneHeight = 0.0f;
    float mZoneAngle = 0.0f;
    QuestZone mZone;
    std::string mViewExtensionName;
    std::string mViewExtensionConfig;
    float mDelay = 0.0f;
    // Time since the trigger fired, and whether its delay is running.
    float mTimer = 0.0f;
    bool mFired = false;
    int mEpisode = 0;
    // The level number within the episode, from 1; 0 belongs to no level.
    int mLevelNumber = 0;
    GameLuaState* mScripts = nullptr;
    QuestLevel* mLevel = nullptr;
    IViewExtension* mViewExtension = nullptr;
    QuestAction* mAction = nullptr;
    VX::ParticleFX* mEffect = nullptr;

private:
    void runHook(const char* stem);
    // The effect from its start, emitting, shown or not.
    void restartEffect(bool shown);
    void stopEmitting();
    // The delay has passed: the action's layer of this trigger takes over.
    void activateViewExtension();
};
