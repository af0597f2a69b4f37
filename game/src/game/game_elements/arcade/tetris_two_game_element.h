#pragma once
// The falling blocks of an ordinary level ("TetrisTwoGameElement"): the level sets how many rows to
// clear ("target"); its progress is the share cleared (0 without a target, above 1 past it). The
// warning shows only while the element is active.
// Saves the blocks' members (falling_blocks.h); after a load its trigger is switched on again.
// Thread: as FallingBlocks.
#include "game/game_elements/arcade/falling_blocks.h"
#include "game/game_elements/core/element_parameters.h"

class TetrisTwoGameElement : public FallingBlocks
{
public:
    TetrisTwoGameElement(GameElementsManager* manager, ElementHost* owner) : FallingBlocks(manager, owner, false) {}

    float getProgress() override
    {
        return mTarget == 0 ? 0.0f : static_cast<float>(mCurrentLinesCount) / static_cast<float>(mTarget);
    }
    std::string getTypeName() const override { return "TetrisTwoGameElement"; }

protected:
    void loadGoal(const pugi::xml_node& node) override { mTarget = ElementParameters::count(node, "target", ElementParameters::kTally); }
};
