#pragma once
// Cross strikes ("CrossGameElement"): every goal cell must be marked; a marked cell shows the
// selector sprite. A swap whose destroyed chips hold a line of three on one row selects the row of
// the swapped chip (the horizontal lightning shows along it), one with three on one column selects
// its column (the vertical lightning); once a row and a column are both selected, the lightning
// strikes their crossing: it and its eight neighbours are marked, the effect "crosswise_fx" and the
// sound "cross_boom_sound" play, the selectors show 0.3 s later and the lightning goes at 0.5 s.
// Bonus chips destroyed anywhere mark too: a stage-1 bonus its plus, a stage-2 bonus a plus of
// three cells each way, a lost stage-3 bonus every chip of its colour, a lost second-kind mark its
// cell. Cascades select nothing. The field is 9 x 9 cells of 90: columns 0..8, rows 1..9.
// The progress is 1.0 once every goal cell is marked, 0.0 before.
//
// Level parameters: zone "zone" (the goal cells; none: every cell of rows 1..9), "sceneName" (a
// scene resource, played and drawn). Fixed: "s_cell_selector" of "shared_game_elements_sprites",
// "glighting_xml", "vlighting_xml", "crosswise_fx", "cross_boom_sound".
// Saves "mActive", then "mMarkedCells", "mShownCells", "mSelectedColumn", "mSelectedRow", "mStruck"
// and "mStrikeTime" (a save without them loads with nothing marked), then "mLightnings" (how the
// two lightnings play, scene_play_state.h), then "mCrossEffects" (the strike's effect under way, if
// any, played_effect.h); the trigger, the move count
// seen and the selection's lightning are brought back by restoreAfterLoad.
// Ownership: owns its scenes, sprite, effect and one user of its sound; the trigger belongs to the
// trigger manager (handed back when the element goes).
// Thread: loadParameters while the level loads; the rest on the main thread.
#include "game/game_elements/core/element_moves.h"
#include "game/game_elements/core/element_sound.h"
#include "game/game_elements/core/game_element.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace VX {
class ParticleFX;
class Sprite;
}
class Chip;
class GameTrigger;

class CrossGameElement : public IGameElement
{
public:
    using CellList = std::vector<VX::Vector2<int>>;

    CrossGameElement(GameElementsManager* manager, ElementHost* owner);
    ~CrossGameElement() override;

    void loadParameters(const pugi::xml_node& node) override;
    void activate() override;
    void deactivate() override;
    void restoreAfterLoad() override;
    int save(SaveGameOutputSerializer& out) override;
    int load(SaveGameInputSerializer& in) override;
    void update(float dt) override;
    void drawBottomLayers() override;
    void drawMiddleLayers() override;
    float getProgress() override;
    std::string getTypeName() const override { return "CrossGameElement"; }

    // Marks a goal cell of columns 0..8 and rows 1..9 once; anything else is ignored.
    void markCell(int x, int y);

    GameTrigger* mTrigger = nullptr;
    MoveGate mLastSwapCount;
    CellList mMarkedCells;
    CellList mShownCells;
    int mSelectedColumn = -1;
    int mSelectedRow = -1;
    VX::Sprite* mSelectorSprite = nullptr;
    std::unique_ptr<AE::ISceneNode> mHorizontalLightning;
    std::unique_ptr<AE::ISceneNode> mVerticalLightning;
    bool mStruck = false;
    float mStrikeTime = 0.0f;
    CellList mGoalCells;
    std::unique_ptr<AE::ISceneNode> mScene;
    VX::ParticleFX* mCrossEffect = nullptr;
    float mCrossEffectAge = -1.0f; // seconds the strike's effect has played; below 0: none under way
    std::uint32_t mCrossEffectSeed = 0;
    ElementSound mBoomSound;

private:
    void onChipsDestroyed(std::vector<Chip*>* chips);
    void markBonusCells(const std::vector<Chip*>& chips);
    void markColorGroup(int group);
    bool isHorizontalStrike(const std::vector<Chip*>& chips, const Chip& swapped) const;
    void strike();
    // The lightning of the selected row (or column) along it.
    void showLightning(bool row);
};
