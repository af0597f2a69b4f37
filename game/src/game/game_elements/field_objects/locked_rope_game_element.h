#pragma once
// Locked ropes ("LockedRopeGameElement"): at load every chip of the zone "LockingCells" takes the
// layers named by "LockingBehaviors" on top of its own, and the cells of "ReservingCells" are
// emptied and reserved. Each locking layer a locked chip loses plays the chain sound; when no
// locked chip carries one any more, the rope scene plays "FinishAnim" and 1.5 s later the reserved
// cells take chips again. The progress is the share of locked chips freed; none locked is no goal.
//
// Level parameters: "RopeScene" (scene reference), "FinishAnim", zones "LockingCells" and
// "ReservingCells", "LockingBehaviors": names split at ";" (with or without a blank after it),
// blanks trimmed, reading ending at the text's end.
// Saves "mActive", "mTrigger", "lockedChipDef" (per locked chip its place and the locking layers it
// still has); a loaded save finds the chips again by their cells. Reserved flags and layers are
// the field's own save.
// Ownership: owns a loaded rope scene (a "@back" node is the mode's); the trigger belongs to the
// trigger manager (handed back when the element goes); one user of "rope_chain_del_sound".
// Thread: loadParameters while the level loads; the rest on the main thread.
#include "game/game_elements/core/element_sound.h"
#include "game/game_elements/core/game_element.h"
#include "game/game_elements/core/game_trigger.h"

#include <cstdint>
#include <string>
#include <vector>

namespace AE {
class Marker;
}
class Chip;

class LockedRopeGameElement : public IGameElement
{
public:
    struct LockedChip
    {
        Chip* chip = nullptr;
        std::vector<std::int32_t> behaviors; // locking layers still on the chip
    };
    // One locked chip as a save holds it.
    struct LockedChipDef
    {
        int save(SaveGameOutputSerializer& out);
        int load(SaveGameInputSerializer& in);

        VX::Vector2<float> mPosition{0.0f, 0.0f};
        std::vector<std::uint32_t> behaviors;
    };

    LockedRopeGameElement(GameElementsManager* manager, ElementHost* owner);
    ~LockedRopeGameElement() override;

    void loadParameters(const pugi::xml_node& node) override;
    void activate() override;
    void deactivate() override;
    void update(float dt) override;
    void drawTopLayers() override;
    void drawBottomLayers() override;
    void drawMiddleLayers() override;
    float getProgress() override;
    std::string getTypeName() const override { return "LockedRopeGameElement"; }
    int save(SaveGameOutputSerializer& out) override;
    int load(SaveGameInputSerializer& in) override;

    // The behaviour types of a "LockingBehaviors" text.
    static std::vector<std::int32_t> parseLockingBehaviors(const std::string& text);

    AE::ISceneNode* mScene = nullptr;
    bool mSceneOwned = false;
    AE::Marker* mFinishMarker = nullptr;
    GameTrigger* mTrigger = nullptr;
    std::uint32_t mLockedCount = 0;
    std::vector<LockedChip> mLockedChips;
    TriggerZone mReservingCells;
    std::vector<std::int32_t> mLockingBehaviors;
    ElementSound mChainSound;

private:
    void onChipsDestroyed(std::vector<Chip*>* chips);
    void release();
};
