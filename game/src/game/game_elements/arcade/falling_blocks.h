#pragma once
// The falling-block game over the match game, shared by the ordinary element
// (tetris_two_game_element.h) and the unlimited one (unlimited_tetris_two.h). Rows of blocks rise
// from below the field: every few counted swaps everything stacked moves up a row and a new row of
// seven blocks (two holes) waits below the field. Chips a swap destroys in the top three rows become
// a block whose segments fall down their columns onto the stack; bonus chips mark cells that become
// a "ghost" block after a short delay, which falls straight to the bottom row. A full row is cleared
// a second later for 200 points and the blocks above sink a row. A resting segment of a block that
// cannot drop, in row 3 or above, fails the level (once).
//
// Cells are (column, row): rows 1..9 are the field, row 10 the waiting row below it. The field is
// taken as nine by nine cells of the field's cell size. Two solid segments that come to rest in one
// cell share it (as a landed ghost does); clearing their row removes both.
// Level parameters: "stepsForCreate" (counted swaps per rise, exceeded; 0 or less: 5).
// Saves "mActive", "mTrigger", "mBlocksList" (segments with their falls in progress),
// "actionRectMin", "actionRectMax", "mCreateBlockDelay", "mCreateBlockTime", "mCurrentSteps",
// "mStepsForCreating" (0 or less: 5), "mCurrentLinesCount", then what is still to come: "mDeleting",
// "mDeleteTimer", "mRowsToDelete" (the clearing), "mBonusPending", "mBonusTimer", "mBonusDelay",
// "mBonusCells" (the ghost block a bonus marked), then "mScaleGauge" (how full the scale is shown; a
// save without it shows the scale at the saved steps at once). The scale's row pattern is the
// waiting row's, shown again from the loaded blocks.
// Ownership: owns its blocks, scenes, gauge, row effect and sounds; the whole-field trigger belongs
// to the trigger manager.
// Thread: loadParameters while the level loads; the rest on the main thread.
#include "game/game_elements/core/element_moves.h"
#include "game/game_elements/core/element_sound.h"
#include "game/game_elements/core/game_element.h"

#include "core/vector2.h"

#include <memory>
#include <vector>

namespace AE {
class ISceneNode;
}
namespace VX {
class ParticleFX;
}
class Chip;
class GameTrigger;
class ProgressiveScene;

class FallingBlocks : public IGameElement
{
public:
    struct Segment
    {
        VX::Vector2<int> mCell{0, 0}; // while it moves: the cell it left
        float mYOffset = 0.0f;        // pixels of the current move
        std::int32_t mFallSteps = 0;  // rows still to move: positive down, negative up
        float mFallTime = 0.0f;
        bool mGhost = false; // no obstacle, drawn red
        float mGhostChangingTime = 0.0f;
        int save(SaveGameOutputSerializer& out);
        int load(SaveGameInputSerializer& in);
    };
    struct Block
    {
        std::vector<Segment> mCellsList;
        // Made from chips, bonus cells or a help row and not yet at rest: no obstacle to others.
        bool mJustCreated = false;
        int save(SaveGameOutputSerializer& out);
        int load(SaveGameInputSerializer& in);
    };

    static constexpr float kMoveTime = 0.15f;
    static constexpr float kDeleteDelay = 1.0f;
    static constexpr int kRowPoints = 200;

    ~FallingBlocks() override;

    void loadParameters(const pugi::xml_node& node) override;
    void activate() override;
    void deactivate() override;
    void restoreAfterLoad() override;
    void update(float dt) override;
    int save(SaveGameOutputSerializer& out) override;
    int load(SaveGameInputSerializer& in) override;
    void drawBottomLayers() override;
    void drawMiddleLayers() override;

    void onChipsDestroyed(std::vector<Chip*>* chips);
    // kind 1..4: the bonus patterns of BonusStage1, BonusStage2, BonusStage3 and BonusMark2.
    void applyBonus(int kind, const Chip& chip);
    void markCell(int x, int y);
    void markGroupCells(int group);
    void createBlock(const std::vector<VX::Vector2<int>>& cells, bool ghost);
    int fallDistance(const Segment& segment, const Block& block) const;
    Block* findBlockAt(int x, int y) const;
    int rigidDrop(const Block& block) const;
    float stackTop() const;
    bool isRowFull(int row) const;
    void deleteRow(int row);
    void dropAboveRow(int row);
    void createRandomBlock();
    void showNextRow(const Block& block);
    void updateRise(float dt);
    void updateFall(float dt);
    void updateGhosts(float dt);
    VX::Vector2<float> cellPoint(const VX::Vector2<int>& cell) const;

    GameTrigger* mTrigger = nullptr;
    std::vector<std::unique_ptr<Block>> mBlocksList; // oldest first
    MoveGate mSwapGate;
    VX::Vector2<float> actionRectMin{0.0f, 1.0f};
    VX::Vector2<float> actionRectMax{9.0f, 4.0f};
    std::unique_ptr<AE::ISceneNode> mPlate;
    std::unique_ptr<AE::ISceneNode> mZone;
    bool mDeleting = false;
    float mDeleteTimer = 0.0f;
    VX::ParticleFX* mRowEffect = nullptr;
    std::vector<int> mRowsToDelete;
    float mCreateBlockDelay = 20.0f; // the time mode's, which nothing switches on
    float mCreateBlockTime = 0.0f;
    std::unique_ptr<ProgressiveScene> mScaleGauge; // owns the scale scene when it loaded
    std::int32_t mCurrentSteps = 0;
    std::int32_t mStepsForCreating = 5;
    std::int32_t mTarget = 0;
    std::int32_t mCurrentLinesCount = 0;
    std::unique_ptr<AE::ISceneNode> mWarning;
    std::vector<VX::Vector2<int>> mBonusCells;
    float mBonusDelay = 0.0f;
    bool mBonusPending = false;
    float mBonusTimer = 0.0f;
    ElementSound mCreateSound;
    ElementSound mDeleteSound;

protected:
    // The unlimited game's warning plays whatever mActive says and is never switched off at load.
    FallingBlocks(GameElementsManager* manager, ElementHost* owner, bool unlimited);

    // Reads the goal or the unlimited game's own parameters, after the steps per rise.
    virtual void loadGoal(const pugi::xml_node& node) = 0;
    // A full row was cleared (after its points).
    virtual void onRowCleared() { mCurrentLinesCount += 1; }
    // A rise is about to happen.
    virtual void beforeRise() {}
    // The members above, the clearing and the bonus pending, in the order save lists them; the
    // unlimited game writes its own between the two.
    int saveBlocks(SaveGameOutputSerializer& out);
    int loadBlocks(SaveGameInputSerializer& in);
    int savePending(SaveGameOutputSerializer& out);
    int loadPending(SaveGameInputSerializer& in);
    // The scale as shown, saved last; its load also shows the loaded waiting row on it.
    int saveScale(SaveGameOutputSerializer& out);
    int loadScale(SaveGameInputSerializer& in);

    const bool mUnlimited;
};
