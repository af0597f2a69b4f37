#pragma once
// The chip a counted goal puts on the field ("Put Chip Counter", second in its queue): once the
// chip counter before it is full, a chip of the prototype "PutChip" appears in its cell; the player
// collects it by matching it inside the zone "PickArea" so that it loses its "AmuletChip" layer,
// and a node of the mode's back scene then flies from the chip to the destination point.
//
// Level parameters (in the queue's block): "PutChip" (a chip prototype name), "PutChipPosx"
// (column + 1), "PutChipPosy" (field row, 1 the top one), "DropChipAnim" and "DropChipPickAnim"
// (markers of the back scene), "DropChipPickAnimatinNode" (path of the flying node in the back
// scene), "DropChipAnimationDestPointX"/"Y" (screen pixels), zone "PickArea".
// While the level loads the target cell's chip is taken out of the level grid, the cell is kept
// free of falling chips and the cell below it brings new chips in its stead, until the chip is put.
// A cell outside the grid or an unknown prototype puts no chip (logged); progress then stays 0.
// Saves "mActive", "mChipPut", "mCollected", then "mPickTime" and "mPickFrom" (the collected chip's
// flight, which goes on after a load; a save without them has it arrived) (the queue around it saves
// the rest); the chip itself is the field's, found again by its "AmuletChip" layer after a load.
// Ownership: owns the flight animation; the trigger belongs to the trigger manager (handed back
// when the element goes); the chip is the field's pool's; back-scene nodes belong to the mode.
// Thread: loadParameters while the level loads (it touches only the level grid); the rest on the
// main thread.
#include "core/vector2.h"
#include "game/game_elements/core/game_element.h"

#include <memory>
#include <string>
#include <vector>

namespace VX {
class Animation;
}
class Chip;
class GameTrigger;

class PutChipGameElement : public IGameElement
{
public:
    PutChipGameElement(GameElementsManager* manager, ElementHost* owner);
    ~PutChipGameElement() override;

    void loadParameters(const pugi::xml_node& node) override;
    void activate() override;
    void deactivate() override;
    // The put chip taken up again after a load (the field made new chips from its save).
    void restoreAfterLoad() override;
    void update(float dt) override;
    // 1.0 once the chip was collected and its flight has ended.
    float getProgress() override;
    // The collected chip's flight to the back scene, which its progress waits for.
    bool goalArriving() const override;
    std::string getTypeName() const override { return "PutChipGameElement"; }
    int save(SaveGameOutputSerializer& out) override;
    int load(SaveGameInputSerializer& in) override;

    static constexpr std::int32_t kAmuletChip = 7;

    std::string mPrototype;
    VX::Vector2<int> mCell{0, 0};
    bool mChipPut = false;
    std::string mPickMarker;
    AE::ISceneNode* mPickNode = nullptr;
    VX::Vector2<float> mPickPosition{0.0f, 0.0f};
    VX::Vector2<float> mDestination{0.0f, 0.0f};
    std::unique_ptr<VX::Animation> mPickAnimation;
    bool mCollected = false;
    GameTrigger* mTrigger = nullptr;
    std::string mDropMarker;
    Chip* mChip = nullptr;
    bool mCanPut = false; // the cell lies in the grid and the prototype exists

private:
    void onChipsDestroyed(std::vector<Chip*>* chips);
    void putChip();
    void playBackMarker(const std::string& name) const;
};
