#pragma once
// A special chip steered along a road of cells ("MovingChipGameElement"). A chip of prototype
// "DontFall_1" stands on the road's first cell (its cell not clickable); each player move pushes
// it in the direction of the colour of the move's chip (2 up, 4 down, 5 right, 6 left), one cell
// for every matched chip of that colour beyond the second. Steps off the road or off the 9 x 9
// board of 90-px cells are refused. A fish scene follows the chip; the road is edged with walls,
// and each finish cell shows a finish mark. Goal: the chip on a finish cell.
//
// Level zones: "roadZone" (the road, its first cell the start; none: no chip) and "finishZone".
// The level's chip on the start leaves the level grid while the level loads, and the start takes
// no falling chip until the chip is placed (no points for either).
// Saves "mActive" only. After a load the chip is found again where the saved field holds it on
// the road (else placed on the start), and the trigger is switched back on.
// Ownership: owns the fish scene and the sprites; one user of "move_chip_sound"; the trigger
// belongs to the trigger manager.
// Thread: loadParameters while the level loads; the rest on the main thread.
#include "core/vector2.h"
#include "game/game_elements/core/element_moves.h"
#include "game/game_elements/core/element_sound.h"
#include "game/game_elements/core/game_element.h"
#include "game/game_elements/field_objects/wall_sprites.h"

#include <memory>
#include <vector>

namespace VX {
class Sprite;
}
class Chip;
class GameTrigger;

class MovingChipGameElement : public IGameElement
{
public:
    struct MovingChipRoadCell
    {
        VX::Vector2<int> cell;
        CellWalls walls;
    };
    static constexpr const char* kChipPrototype = "DontFall_1";
    // The board the road lies on: 9 x 9 cells of 90 px.
    static constexpr int kColumns = 9;
    static constexpr int kRows = 9;
    static constexpr float kCellPixels = 90.0f;

    MovingChipGameElement(GameElementsManager* manager, ElementHost* owner);
    ~MovingChipGameElement() override;

    void loadParameters(const pugi::xml_node& node) override;
    void activate() override;
    void deactivate() override;
    void restoreAfterLoad() override;
    void update(float dt) override;
    void drawBottomLayers() override;
    void drawMiddleLayers() override;
    float getProgress() override;
    // No road, or no finish on it past the start.
    void checkPlayable() override;
    std::string getTypeName() const override { return "MovingChipGameElement"; }

    void onChipsDestroyed(std::vector<Chip*>* chips);
    // One step from the chip's cell; false (nothing changed) when refused.
    bool stepChip(VX::Vector2<int> direction);
    // The direction a colour group pushes the chip; (0, 0) for none.
    static VX::Vector2<int> directionOf(int group);
    bool onRoad(VX::Vector2<int> cell) const;

    GameTrigger* mTrigger = nullptr;
    std::vector<VX::Vector2<int>> mFinishCells;
    std::vector<MovingChipRoadCell> mRoadCells;
    std::unique_ptr<AE::ISceneNode> mChipScene;
    VX::Vector2<int> mChipCell{0, 0};
    VX::Vector2<float> mScenePosition{0.0f, 0.0f};
    MoveGate mLastSwapCount;
    std::unique_ptr<WallSprites> mWallSprites;
    VX::Sprite* mFinishSprite = nullptr;
    ElementSound mMoveSound;

private:
    void placeChip();
    void setClickable(VX::Vector2<int> cell, bool clickable) const;
};
