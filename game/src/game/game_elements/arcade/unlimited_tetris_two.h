#pragma once
// The unlimited mode's falling blocks ("UnlimitedTetrisTwo"): every cleared row counts one
// AC_TETRIS_COMPLETE and shortens the cycles after the next rise by "stepsDec" (never below 5 swaps
// per rise); when more rows than "helpLines" are cleared since the last help row, a full row drops
// as a ghost block onto the bottom row and the threshold grows by "dHelpLines". A glass
// ("stakan_xml", marker "progress") fills toward the next help row. Progress is always 0: only the
// stack reaching the top ends the game.
// Level parameters: "stepsForCreate" (0: 5), "stepsDec", "helpLines" (0: 7), "dHelpLines".
// Saves the blocks' members (falling_blocks.h), then "mLinesForHelp", "mIncLinesForHelp",
// "achievCount" (the profile's AC_TETRIS_COMPLETE counter), the clearing and bonus pending
// (falling_blocks.h), "mNextSteps" (the next cycle's length), "mGlassGauge" (how full the glass is
// shown) and the scale (falling_blocks.h).
// Ownership: also owns the glass and its gauge.
// Thread: as FallingBlocks.
#include "game/game_elements/arcade/falling_blocks.h"

class UnlimitedTetrisTwo : public FallingBlocks
{
public:
    UnlimitedTetrisTwo(GameElementsManager* manager, ElementHost* owner);
    ~UnlimitedTetrisTwo() override;

    void update(float dt) override;
    void drawBottomLayers() override;
    float getProgress() override { return 0.0f; }
    std::string getTypeName() const override { return "UnlimitedTetrisTwo"; }
    int save(SaveGameOutputSerializer& out) override;
    int load(SaveGameInputSerializer& in) override;

    std::int32_t mNextSteps = 5;
    std::int32_t mStepsDec = 0;
    std::unique_ptr<AE::ISceneNode> mGlass;
    std::unique_ptr<ProgressiveScene> mGlassGauge;
    std::int32_t mLinesForHelp = 7;
    std::int32_t mIncLinesForHelp = 0;

protected:
    void loadGoal(const pugi::xml_node& node) override;
    void onRowCleared() override;
    void beforeRise() override { mStepsForCreating = mNextSteps; }
};
