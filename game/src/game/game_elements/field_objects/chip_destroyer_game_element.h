#pragma once
// Chip destroyers ("ChipDestroyerGameElement"): every chip of the listed behaviours that reaches a
// cell of the zone "zone" (comes to rest there, falls through it, or is swapped in) is destroyed,
// with the sound "spec_chip_down_moving_del_sound" and the effect "effectsFilename" at it; the
// effects come from a pool of nine (a tenth chip while nine play goes without one). A chip that is
// still falling is left alone by the field, but the sound and the effect play. No goal: progress
// 1.0.
//
// Level parameters: zone "zone"; "behaviors": behaviour ids ("<name>_<colour group>") split at ";",
// blanks trimmed, empty ones skipped
// (none at all: the id of type 0 and colour 0, which no chip of the field has); "effectsFilename".
// Saves "mActive", "mTrigger", then "mEffects" (where each effect under way plays, how long it has
// played and its random seed): a continued level plays them on from there, with the same particles.
// Ownership: owns its effects (handed back to the particle system) and one user of its sound; the
// trigger belongs to the trigger manager (handed back when the element goes).
// Thread: loadParameters while the level loads; the rest on the main thread.
#include "game/game_elements/core/element_sound.h"
#include "game/game_elements/core/game_element.h"
#include "game/game_field/behavior.h"

#include <cstdint>
#include <vector>

namespace VX {
class ParticleFX;
}
class Chip;
class GameTrigger;

class ChipDestroyerGameElement : public IGameElement
{
public:
    static constexpr int kEffectPool = 9;

    ChipDestroyerGameElement(GameElementsManager* manager, ElementHost* owner);
    ~ChipDestroyerGameElement() override;

    void loadParameters(const pugi::xml_node& node) override;
    void activate() override;
    void deactivate() override;
    void update(float dt) override;
    void drawBottomLayers() override;
    std::string getTypeName() const override { return "ChipDestroyerGameElement"; }
    bool holdsGoal() const override { return false; }
    int save(SaveGameOutputSerializer& out) override;
    int load(SaveGameInputSerializer& in) override;

    static std::vector<BehaviorId> parseBehaviorIds(const std::string& text);

    GameTrigger* mTrigger = nullptr;
    std::vector<BehaviorId> mBehaviorIds;
    std::vector<VX::ParticleFX*> mActiveEffects;
    std::vector<float> mEffectAges; // seconds each of mActiveEffects has played
    std::vector<std::uint32_t> mEffectSeeds; // each one's own random seed
    std::vector<VX::ParticleFX*> mIdleEffects;
    ElementSound mSound;

private:
    void onChipsEntered(std::vector<Chip*>* chips);
};
