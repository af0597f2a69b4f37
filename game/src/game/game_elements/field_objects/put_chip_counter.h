#pragma once
// "Put Chip Counter": a chip counter (SceneProgressiveChipCounter) and then the chip it puts
// (PutChipGameElement), run one after the other as a GameElementsQueue over the same block.
// Unlike a plain queue it saves where it stands and both children ("mActive", "mCurrentIndex",
// "mChipCounter", "mPutChip"), so that a game loaded in the middle neither restarts the count
// nor puts a second chip.
// Thread: as every element.
#include "game/game_elements/core/game_elements_queue.h"

class PutChipGameElement;
class SceneProgressiveChipCounter;

class PutChipCounter : public GameElementsQueue
{
public:
    PutChipCounter(GameElementsManager* manager, ElementHost* owner);

    // The current child as it was saved: switched on again, or brought back into play.
    void restoreAfterLoad() override;
    std::string getTypeName() const override { return "PutChipCounter"; }
    int save(SaveGameOutputSerializer& out) override;
    int load(SaveGameInputSerializer& in) override;

    SceneProgressiveChipCounter* counter() const;
    PutChipGameElement* putChip() const;
};
