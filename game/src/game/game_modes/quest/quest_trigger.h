#pragma once
// A trigger of a quest level: a numbered place or moment of the level that, while active, runs the
// level's delay hooks. Scripts switch triggers on and off by number (gQuest.setTriggerActive), at
// once or through the task queue.
// Thread: main thread.
class QuestTrigger
{
public:
    explicit QuestTrigger(int id, bool active = false) : mId(id), mActive(active) {}
    virtual ~QuestTrigger() = default;

    virtual void setActive(bool active) { mActive = active; }
    bool isActive() const { return mActive; }
    int getId() const { return mId; }

    // The queued form of setActive (gQuest.setTriggerDelayActive).
    static void setTriggerActivate(QuestTrigger* trigger, bool active) { trigger->setActive(active); }

protected:
    int mId;
    bool mActive;
};
