#pragma once
// A mini-game layer a quest trigger hands the action part to: once activated it takes the
// action's update, draw and input until it reports done. The only kind the quest documents name is
// "Test" (TestMinigame), a layer that does nothing and never reports done.
// Ownership: the QuestAction owns its layers. Thread: main thread.
#include <string>

class QuestAction;
struct InputSnapshot;

class IViewExtension
{
public:
    virtual ~IViewExtension() = default;
    virtual void draw() = 0;
    virtual void update(float dt) = 0;
    virtual void start() = 0;
    // Before deletion.
    virtual void close() = 0;
    // True when it took the input.
    virtual bool handleInput(const InputSnapshot&) { return false; }
    virtual void configure(const std::string& config) = 0;

    bool mDone = false;
    int mTriggerId = -1;
    QuestAction* mAction = nullptr;
};

class TestMinigame : public IViewExtension
{
public:
    void draw() override {}
    void update(float) override {}
    void start() override {}
    void close() override {}
    void configure(const std::string&) override {}
};
