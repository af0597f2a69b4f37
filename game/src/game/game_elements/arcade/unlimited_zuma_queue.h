#pragma once
// The unlimited queue game ("UnlimitedZumaQueue"): the queue of zuma_queue.h, speeding up by
// "dSpeed" per removal only, with a flask. Every chip that leaves the queue adds "timerInc" seconds
// to the flask (not while it drains); every hit sends three comets from the field chip to the flask
// and counts "AC_QUEUE_COMPLETE". A chip reaching the scale's end drains the flask: the whole queue
// but its last chip rolls back one chip width per second for as long as the flask held, the looped
// "kolba_timer_sound" fading over the last fifth; a chip at the end with the flask spent ends the
// game ("level_failed_xml").
//
// Level parameters: those of the queue ("dSpeed" as the speed step), "timerInc", "timerMax" (the
// flask time shown full). Scenes: "kolba_xml" (marker "progress" on its first child), effect
// "sliv_fx", sound "kolba_timer_sound" (looped), comets of the comet kit.
// Saves the queue's members (zuma_queue.h), "achievCount", then "mFlaskTime" (the time in the
// flask; a save without it loads an empty flask), then the push under way: "mPushing",
// "mPushLength", "mSpent" (a save without them has none), then the queue's standing; the comets
// start empty after a load, and a running game plays its start phase again.
// Ownership: as the queue, plus the flask gauge (with its scene), the comets and the drain effect.
// Thread: loadParameters while the level loads; the rest on the main thread.
#include "game/game_elements/arcade/zuma_queue.h"
#include "game/game_elements/core/ribbon_pool.h"

class ProgressiveScene;

class UnlimitedZumaQueue : public ZumaQueue
{
public:
    static constexpr int kTailCount = 32;

    UnlimitedZumaQueue(GameElementsManager* manager, ElementHost* owner);
    ~UnlimitedZumaQueue() override;

    void loadParameters(const pugi::xml_node& node) override;
    void update(float dt) override;
    void drawBottomLayers() override;
    void drawTopLayers() override;
    // The start phase restarts only while the queue runs.
    void resume() override;
    // A game taken up again greets the player and waits out the start phase before it runs on.
    bool greetsOnLoad() const override { return true; }
    std::string getTypeName() const override { return "UnlimitedZumaQueue"; }
    int save(SaveGameOutputSerializer& out) override;
    int load(SaveGameInputSerializer& in) override;

    // Three comets from the field chip to the flask and the flying sound; none with fewer free.
    void launchTails(const Chip& fieldChip);
    void updateFlask(float dt);
    std::size_t freeTails() const { return mTails.freeCount(); }
    std::size_t flyingTails() const { return mTails.flyingCount(); }

    float mFlaskTime = 0.0f;
    float mPushLength = 0.0f;
    float mTimerMax = 0.0f;
    float mTimerInc = 0.0f;
    bool mPushing = false;
    bool mSpent = false;
    std::unique_ptr<ProgressiveScene> mFlask;
    VX::ParticleFX* mDrain = nullptr;
    std::int32_t mTimerSoundHandle = 0; // 0 when none plays
    VX::Vector2<float> mTailTarget{399.0f, 426.0f};

protected:
    void onChipHit(const Chip& fieldChip) override;
    void onChipLeft() override;
    bool pushing() const override { return mPushing; }
    float gapTolerance() const override { return 1.0f; }
    bool acceleratesOverTime() const override { return false; }

private:
    void stopTimerSound();
    void setDrainEmission(float coefficient);

    ElementSound mTimerSound;
    ElementSound mFlyingSound;
    RibbonPool mTails;
};
