#pragma once
// The crystal behind a receding fog ("BossCrystalGameElement"): a fog covers the upper rows of a
// zone, and its cells cannot be clicked. A batch of three or more chips destroyed in the zone sends
// a hit from their mean place up to the fog front; on arrival it pushes the fog back one step or,
// once the fog display shows more than 0.95, hits the crystal. A destroyed bonus chip (lost
// BonusMark) in the zone pushes a third of a step at once. After the hits asked the crystal plays
// its completion, every zone cell is free and the element stops listening. Progress: crystal hits
// over hits asked, at most 1; no hits asked is no goal (1.0, the crystal taken from the start).
//
// Level parameters: "FogProgressScene", "FogProgressMarker" (the fog display, from
// 1 - "MaxFogProgress" up to 1), zone "InitialZone", "HitMovingEffect", "HitStartingEffect",
// "HitEndingEffect", "HitDuration" (flight per 450 px), "MaxFogProgress", "MaxFogLength" (rows of
// the full fog), "FogRegressDelay", "FogRegressSpeed" (kept; the fog never comes back by itself),
// "CrystalScene", "CompleteAnim", "HitCrystalAnim" (markers "<stem><n>"), "RemoveFogChipsCount"
// (fog steps; 0 moves nothing), "RemoveCrystalChipsCount".
// Saves "mActive", "mFogProgress", "mCrystalHits", "mTrigger", "mLockedCellsCoords" (always
// empty), "mTimeToRegressFog", "mCompleted", then "mHitsInFlight" (each hit under way: its flight,
// time, whether it arrived, its seed): a load sets them off again and plays them on to where they
// were, and they count when they land. A save without them (an older one) counted its hits in
// flight as landed, and loads with none in flight.
// Ownership: owns loaded scenes (nodes of "@back" are the mode's), the hit effects (handed back to
// the particle system) and one user of each of its three sounds; the trigger belongs to the
// trigger manager.
// Thread: loadParameters while the level loads; the rest on the main thread.
#include "core/vector2.h"
#include "game/game_elements/core/element_sound.h"
#include "game/game_elements/core/game_element.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace VX {
class ParticleFX;
}
class Chip;
class GameTrigger;
class ProgressiveScene;

class BossCrystalGameElement : public IGameElement
{
public:
    struct HitEffect
    {
        HitEffect() = default;
        ~HitEffect();
        HitEffect(const HitEffect&) = delete;
        HitEffect& operator=(const HitEffect&) = delete;

        // Flies from `from` to `to`: the starting burst at `from`, the moving trail on its way; its
        // effects draw from streams of their own started from `seed`, so that a flight set off again
        // from its seed and stepped alike shows the same particles.
        void start(VX::Vector2<float> from, VX::Vector2<float> to, std::uint32_t seed = 0);
        void update(float dt);
        bool landed() const { return time > flightDuration; }
        // Landed, and each of its effects missing, finished or out of live particles.
        bool done() const;

        VX::ParticleFX* moving = nullptr;
        VX::ParticleFX* starting = nullptr;
        VX::ParticleFX* ending = nullptr;
        VX::Vector2<float> startPoint{0.0f, 0.0f};
        VX::Vector2<float> endPoint{0.0f, 0.0f};
        float time = 0.0f;
        float baseDuration = 0.0f;
        float flightDuration = 0.0f;
        bool arrived = false;
        std::uint32_t seed = 0;
    };
    static constexpr int kHitEffects = 5;
    static constexpr float kPixelsPerDuration = 450.0f;
    static constexpr float kCrystalFromFog = 0.95f;

    BossCrystalGameElement(GameElementsManager* manager, ElementHost* owner);
    ~BossCrystalGameElement() override;

    void loadParameters(const pugi::xml_node& node) override;
    void activate() override;
    void deactivate() override;
    void update(float dt) override;
    void drawBottomLayers() override;
    void drawMiddleLayers() override;
    void drawTopLayers() override;
    float getProgress() override;
    std::string getTypeName() const override { return "BossCrystalGameElement"; }
    int save(SaveGameOutputSerializer& out) override;
    int load(SaveGameInputSerializer& in) override;

    void onChipsDestroyed(std::vector<Chip*>* chips);
    void onHitArrived();
    // The first grid row below the fog (0 once the crystal is taken), and the zone's cells locked
    // above it.
    void updateFogFront();

    std::unique_ptr<ProgressiveScene> mFogProgress;
    AE::ISceneNode* mCrystalScene = nullptr;
    bool mCrystalSceneOwned = false;
    float mMaxFogProgress = 0.0f;
    GameTrigger* mTrigger = nullptr;
    std::vector<VX::Vector2<int>> mLockedCellsCoords;
    int mMaxFogLength = 0;
    float mFogRegressDelay = 0.0f;
    float mFogRegressSpeed = 0.0f;
    float mTimeToRegressFog = 0.0f;
    float mFogStep = 0.0f;
    int mCrystalHits = 0;
    int mCrystalHitsNeeded = 0;
    std::string mCompleteAnim;
    std::string mHitCrystalAnim;
    std::vector<std::unique_ptr<HitEffect>> mHitEffects; // every record, in flight or free
    std::vector<HitEffect*> mActiveHits;
    std::vector<HitEffect*> mFreeHits;
    bool mCompleted = false;
    int mFogFrontRow = 0;
    ElementSound mActionSound;
    ElementSound mHitSound;
    ElementSound mCrystalSound;

private:
    void resetRegressTime();
    void playCrystalMarker(const std::string& name);
};
