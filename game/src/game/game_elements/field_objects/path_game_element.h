#pragma once
// Water channels across the field ("PathGameElement"). A channel is a chain of step cells from a
// begin cell to an end cell. A closed step is a hole (its cell empty, a wall-on-water scene over
// it, a chip standing in it destroyed; at load the steps' level chips are taken out and their cells
// closed, so the start scores nothing); a chip destroyed beside it (never diagonally) opens it. A
// move that opens nothing closes again the open step furthest along the channel whose turn it is
// (the channels take turns; at most one closing per move). Destroyed bonus chips put the decision
// off by 0.5 s. A channel is complete while all its steps are open; the goal is every channel
// complete (no channels: no goal). Water scrolls over the steps, edged by wall sprites; a gates
// scene is drawn over the field.
//
// Level parameters: "configName" (channel file, package "default": "Targets" with one element per
// channel holding "begin"@x@y, "path" with "step"@x@y children, "end"@x@y, "color"@r@g@b),
// "LayersCount" and "Textures" (the water layers), "gatesScene" (scene resource).
// Saves, in order: "mActive", "mChipDestroyTrigger", "mSelectedTarget", "mTargetsList" (each
// channel's open cells "mHitCells", then whether the water reached its end "mCompleted"),
// "mCurrentPath", then "mTime" (the water's scroll), "mBonusCells", "mBonusPending", "mBonusTimer"
// (a bonus decision put off), then "mStepScenes" (the walls' play state, so one sinking or rising
// at the save goes on). Cells' empty flags come back with the field.
// Ownership: owns the step scenes, the gates scene, the sprites and the water layers; the trigger
// belongs to the trigger manager.
// Thread: loadParameters while the level loads; the rest on the main thread.
#include "core/color.h"
#include "core/vector2.h"
#include "game/game_elements/core/game_element.h"
#include "game/game_elements/field_objects/fog_layers.h"
#include "game/game_elements/field_objects/wall_sprites.h"

#include <memory>
#include <vector>

namespace VX {
class Sprite;
}
class Chip;
class GameFieldProperties;
class GameTrigger;

class PathGameElement : public IGameElement
{
public:
    struct PathStep
    {
        int column = 0;
        int row = 0;
        CellWalls walls;
        std::unique_ptr<AE::ISceneNode> scene;
    };
    struct TargetZone
    {
        int save(SaveGameOutputSerializer& out);
        int load(SaveGameInputSerializer& in);
        bool isOpen(VX::Vector2<int> cell) const;
        bool isStep(VX::Vector2<int> cell) const;
        // Step scenes as the open cells say: open ones at the end of "disappearance", closed ones
        // playing "appearance".
        void refreshScenesAfterLoad();

        VX::Vector2<int> mBegin{0, 0};
        VX::Vector2<int> mEnd{0, 0};
        std::vector<PathStep> mSteps;
        bool mCompleted = false;
        VX::Color mColor;
        std::vector<VX::Vector2<int>> mHitCells; // open steps, in the order they opened
    };

    PathGameElement(GameElementsManager* manager, ElementHost* owner);
    ~PathGameElement() override;

    void loadParameters(const pugi::xml_node& node) override;
    void activate() override;
    void deactivate() override;
    void update(float dt) override;
    void drawBottomLayers() override;
    void drawMiddleLayers() override;
    float getProgress() override;
    std::string getTypeName() const override { return "PathGameElement"; }
    int save(SaveGameOutputSerializer& out) override;
    int load(SaveGameInputSerializer& in) override;

    void onChipsDestroyed(std::vector<Chip*>* chips);

    GameTrigger* mChipDestroyTrigger = nullptr;
    VX::Sprite* mCellSelector = nullptr;
    int mSelectedTarget = -1;
    std::vector<TargetZone> mTargetsList;
    std::uint32_t mLastSwapCount = 0;
    int mCurrentPath = 0;
    bool mLastOpened = false;
    std::vector<VX::Vector2<int>> mBonusCells;
    bool mBonusPending = false;
    float mBonusTimer = 0.0f;
    FogLayers mWater;
    float mTime = 0.0f;
    std::unique_ptr<WallSprites> mWallSprites;
    std::unique_ptr<AE::ISceneNode> mGatesScene;
    bool mActivatedOnce = false;

private:
    void loadConfig(const std::string& name);
    // Opens the closed steps beside each cell; true when one opened. `record` keeps the move count.
    bool openStepsNear(const std::vector<VX::Vector2<int>>& cells, bool record);
    void regressionTurn();
    void regressTarget(TargetZone& target);
    void refreshTarget(TargetZone& target, bool initial);
    void processBonusCells();
    // Every channel's step scenes in channel then step order (null where a step has none).
    std::vector<AE::ISceneNode*> stepScenes() const;
    VX::Vector2<float> cellCorner(const GameFieldProperties& grid, int column, int row) const;
};
