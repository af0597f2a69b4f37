#pragma once
// A cover over the whole field ("GamefieldFiller"): one block scene per cell of the board. A chip
// destroyed resting at a cell's centre plays that cell's block (again, when it is down already)
// and takes it down the first time; the sound plays once per batch that takes blocks down. It is
// decoration: its progress stays 1.0.
//
// Level parameters (no zone): "offsetX", "offsetY" (pixels added to every block's place),
// "blockName" (scene resource per block), "soundName".
// Saves "mActive", "mTrigger", "mBlocksList", "mOffset"; a block loaded down shows its scene at
// 10 s. The blocks are placed once, at load, and never again.
// Ownership: owns the blocks' scenes and one user of the sound; the trigger belongs to the trigger
// manager (handed back when the element goes).
// Thread: loadParameters while the level loads; the rest on the main thread.
#include "game/game_elements/core/element_sound.h"
#include "game/game_elements/core/game_element.h"
#include "game/game_elements/field_objects/zone_cells.h"

#include "core/vector2.h"

#include <string>
#include <vector>

class Chip;
class GameTrigger;

class GamefieldFiller : public IGameElement
{
public:
    GamefieldFiller(GameElementsManager* manager, ElementHost* owner);
    ~GamefieldFiller() override;

    void loadParameters(const pugi::xml_node& node) override;
    void activate() override;
    void deactivate() override;
    void update(float dt) override;
    // Every block, down or not, in the field's middle pass.
    void drawMiddleLayers() override;
    std::string getTypeName() const override { return "GamefieldFiller"; }
    bool holdsGoal() const override { return false; }
    int save(SaveGameOutputSerializer& out) override;
    int load(SaveGameInputSerializer& in) override;

    GameTrigger* mTrigger = nullptr;
    std::string mBlockName;
    std::vector<SceneZoneCell> mBlocksList;
    VX::Vector2<float> mOffset{0.0f, 0.0f};
    ElementSound mDestroySound;

private:
    void onChipsDestroyed(std::vector<Chip*>* chips);
};
