#pragma once
// The pop-up that announces every new achievement level, one at a time: a level rise appends its
// record to the queue, and each entry waits until the one before it has played its 4 seconds.
// Created by the application's create step right after the achievements, deleted by its destroy
// step. Thread: main thread.
#include "core/singleton.h"

#include <vector>

class Achievement;

class PopupAchievements : public VX::Singleton<PopupAchievements>
{
public:
    struct Entry {
        Achievement* achievement = nullptr;
        float unused = 0.0f; // always 0, never read
    };

    PopupAchievements() = default;
    ~PopupAchievements() override = default;

    // Queues a level rise of the record.
    void addAchievement(Achievement& achievement) { mQueue.push_back(Entry{&achievement, 0.0f}); }
    const std::vector<Entry>& getQueue() const { return mQueue; }

private:
    std::vector<Entry> mQueue;
};
