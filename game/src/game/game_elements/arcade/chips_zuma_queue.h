#pragma once
// The chip queue of a level ("ChipsZumaQueue"): the queue of zuma_queue.h with a goal of "target"
// removed chips; it speeds up by "QueuedStep" per removal and per second of forward movement, and
// a chip within 20 pixels of the scale's left end loses the level ("level_failed_xml").
// Saves the queue's members (zuma_queue.h); a loaded queue that was running hears its chips again
// (restoreAfterLoad).
// Thread: loadParameters while the level loads; the rest on the main thread.
#include "game/game_elements/arcade/zuma_queue.h"

class ChipsZumaQueue : public ZumaQueue
{
public:
    ChipsZumaQueue(GameElementsManager* manager, ElementHost* owner);

    void update(float dt) override;
    void restoreAfterLoad() override;
    std::string getTypeName() const override { return "ChipsZumaQueue"; }
};
