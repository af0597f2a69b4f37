#pragma once
// A trigger of a quest level: a numbered zone of the level's background that the player clicks
// (item slot 0), drops an item on (1) or that fires by itself (-1); while active it runs the
// level's hooks "beforeDelay_<e>_<level>_<id>" when it fires and "afterDelay_<e>_<level>_<id>"
// once its delay has passed. Scripts switch triggers on and off by number
// (gQuest.setTriggerActive), at once or through the task queue. The quest data reads the fields
// from the episode documents.
// Thread: main thread.
#include <string>

class GameLuaState;
class QuestLevel;

class QuestTrigger
{
public:
    explicit QuestTrigger(int id, bool active = false) : mId(id), mActive(active), mInitialActive(active) {}
    virtual ~QuestTrigger() = default;

    virtual void setActive(bool active) { mActive = active; }
    bool isActive() const { return mActive; }
    int getId() const { return mId; }

    // The queued form of setActive (gQuest.setTriggerDelayActive).
    static void setTriggerActivate(QuestTrigger* trigger, bool active) { trigger->setActive(active); }

    int mId;
    bool mActive;
    bool mInitialActive;
    int mItemSlotId = 0;
    int mRelativeTriggerId = 0;
    std::string mParticleName;
    // The zone: centre, size and turn in degrees.
    float mZoneX = 0.0f;
    float mZoneY = 0.0f;
    float mZoneWidth = 0.0f;
    float mZoneHeight = 0.0f;
    float mZoneAngle = 0.0f;
    std::string mViewExtensionName;
    std::string mViewExtensionConfig;
    float mDelay = 0.0f;
    int mEpisode = 0;
    // The level number within the episode, from 1; 0 belongs to no level.
    int mLevelNumber = 0;
    GameLuaState* mScripts = nullptr;
    QuestLevel* mLevel = nullptr;
};
