#pragma once
// Row totems ("RowGameElement"): a totem at the field's edge that must be hit "HP" times. A swap
// whose destroyed chips hold a line of three along the totem's axis ("direction" > 0: rows, else
// columns) and three on the row (column) of one of its check cells sends a shock wave from the
// swapped chip to the edge (left for rows, bottom for columns), 0.05 s per whole cell; when it
// arrives the totem takes a hit: its damage marker advances, the boom scene and the hit sound
// play. Without a hit for "respawnDelay" seconds (0: never) a damaged totem heals. Cascades send
// nothing. A swap whose swapped chips lie on no check line (or lack the chip the rule picks)
// sends no wave. A wave fired while one flies starts its flight again. The progress is the share
// of hits taken; no hits needed ("HP" 0 or less) is 1.0.
//
// Level parameters: the first "Zone" child (the check cells), "sceneName" (the totem scene
// reference), "markerName" (its damage marker), "boomScene", "respawnDelay", "HP", "direction",
// "additionalScene", "additionalMarker", "hitEffect" and "additionalHitEffect" (kept, unused),
// "HitSound". Fixed: "udarn_volna_1_fx" and "udarn_volna_vniz_fx" (the waves),
// "totem_action_sound" (a wave sets off). The wave's effect only shows the flight: without it (no
// particle system, its file missing) the wave flies and hits all the same.
// Saves "mActive", "mTrigger", "mCheckZone", "mHP", "mActionsCount", "mRespawnTime", then
// "mHitPending" and "mWaveLeft" (a wave in flight with its hit and the flight it has left; a save
// without them has none), then "mTotemScenes" (how its own scenes play: the damage shown, a boom
// under way; scene_play_state.h), then "mWaveEffects" (the wave's effect under way: where it set off,
// how long it has played and its own random seed; a save without it shows none). After a load the
// respawn timer goes on, a wave in flight lands and hits, its effect playing on along its flight
// with the same particles, and the move count seen is the field's current one.
// Ownership: owns loaded scenes (nodes of "@back" are the mode's), its wave animation and effect,
// one user of each sound; the triggers belong to the trigger manager (handed back when it goes).
// Thread: loadParameters while the level loads; the rest on the main thread.
#include "game/game_elements/core/element_moves.h"
#include "game/game_elements/core/element_sound.h"
#include "game/game_elements/core/game_element.h"
#include "game/game_elements/core/played_effect.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace AE {
class Marker;
}
namespace VX {
class Animation;
class ParticleFX;
}
class Chip;
class GameTrigger;

class RowGameElement : public IGameElement
{
public:
    RowGameElement(GameElementsManager* manager, ElementHost* owner);
    ~RowGameElement() override;

    void loadParameters(const pugi::xml_node& node) override;
    void activate() override;
    void deactivate() override;
    void restoreAfterLoad() override;
    void update(float dt) override;
    void drawBottomLayers() override;
    void drawMiddleLayers() override;
    void drawTopLayers() override;
    float getProgress() override;
    // No hit asked, or no check cell to hit it from.
    void checkPlayable() override;
    std::string getTypeName() const override { return "RowGameElement"; }
    int save(SaveGameOutputSerializer& out) override;
    int load(SaveGameInputSerializer& in) override;

    // Where the wave starts (screen), or none when the swap gives no start.
    std::optional<VX::Vector2<float>> getSwapChipPosition() const;

    AE::Marker* mTotemMarker = nullptr;
    float mTotemMarkerDuration = 0.0f;
    AE::ISceneNode* mTotemScene = nullptr;
    bool mTotemSceneOwned = false;
    GameTrigger* mTrigger = nullptr;
    GameTrigger* mCheckZone = nullptr;
    AE::ISceneNode* mAdditionalScene = nullptr;
    bool mAdditionalSceneOwned = false;
    std::string mAdditionalMarker;
    int mHP = 0;
    int mMaxHP = 1;
    bool mHorizontal = false;
    MoveGate mActionsCount;
    VX::ParticleFX* mWaveEffect = nullptr;
    std::unique_ptr<VX::Animation> mWaveAnimation;
    VX::Vector2<float> mWavePosition{0.0f, 0.0f};
    float mWaveEmitCoef = 0.0f;
    PlayedEffect mWavePlayed; // the wave effect's start, age and seed since it was last set off
    AE::ISceneNode* mBoomScene = nullptr;
    bool mBoomSceneOwned = false;
    bool mWaveFlying = false;
    bool mBoomPending = false;
    float mWaveDuration = 0.0f;
    float mWaveTime = 0.0f;
    bool mHitPending = false;
    std::string mBoomSceneName;
    float mRespawnDelay = 0.0f;
    float mRespawnTime = 0.0f;
    std::string mHitEffect;
    std::string mAdditionalHitEffect;
    ElementSound mActionSound;
    ElementSound mHitSound;

private:
    void onChipsDestroyed(std::vector<Chip*>* chips);
    bool isOnCheckZone(const Chip& chip) const;
    bool isLineOnCheckZone(const std::vector<Chip*>& chips) const;
    bool isLineInDirection(const std::vector<Chip*>& chips) const;
    void fireWave();
    // The wave's flight from `start` (screen) to the edge set going; its duration, or none without
    // a field.
    std::optional<float> launchWave(VX::Vector2<float> start);
    // One frame of the wave's flight as shown: its effect moved along and the flight animated.
    void playWave(float dt);
    void playTotemMarker(float from, float to);
    void resetAfterLoad();
    // The scenes the element loaded itself (null for the others), in the saved order.
    std::vector<AE::ISceneNode*> ownedScenes() const;
};
