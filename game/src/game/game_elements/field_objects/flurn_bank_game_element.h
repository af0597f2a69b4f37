#pragma once
// The flurn bank ("FlurnBankGameElement"): a tuft of flurn lies on every cell of the zone
// "FlurnClustersZone"; a chip destroyed under a tuft blows it away, and wind breaths bring blown
// tufts back one at a time, more rarely as the embedded chip counter fills (from the minimum delay
// at an empty counter to the maximum at a full one) and no more once it has reached 0.95. The
// progress is 0.501 x (the counter's progress + the share of tufts blown away); a second display
// (the bank) shows the share still lying and its text the number.
//
// Level parameters: the chip counter's own (SceneProgressiveChipCounter, same block),
// "FlurnClusterSpriteFile"/"FlurnClusterSpriteTable" (a sprite script and table),
// "FlurnClusterAppearEffectFile", "FlurnClusterDisppearEffectFile" (effects),
// "FlurnBankWindBreathDelayMin"/"Max" (seconds), "FlurnBankProgressScene" (scene reference),
// "FlurnBankProgressSceneMarker", "FlurnBankProgressSceneOffX"/"OffY"; zone "FlurnClustersZone".
// The wind breath plays the marker "wind_breath" of the counter's display.
// An empty zone has no tufts to blow: their share counts as done.
// Saves "mActive", "mTrigger", "mChipCounter" (the counter's own record), "mBreathTimer" and
// "mClusterLying" (one flag per zone cell, in zone order), then "mClusterAlpha" (each tuft's
// alpha, so that one still fading away counts only once it has faded, as in play) and "mBlownOrder"
// (the blown tufts in the order the wind draws from), then "mBankScene" (the bank display as it
// stood; a save without it shows the bank at the tufts lying), then "mTuftEffects" (each blow or
// return effect under way: its tuft, which, and how it plays; each effect draws from its own
// random stream, so a load plays it on with the same particles; a save without them shows none
// under way), so that a game loaded in the middle keeps its count, its tufts, its bank, its
// effects and its hearing.
// Ownership: owns the tufts (sprites and effects handed back to their managers), the counter and
// the bank display (and a loaded scene); the trigger belongs to the trigger manager.
// Thread: loadParameters while the level loads; the rest on the main thread.
#include "core/vector2.h"
#include "game/game_elements/core/game_element.h"
#include "game/game_elements/core/played_effect.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace VX {
class FastSprite;
class ParticleFX;
}
class Chip;
class GameTrigger;
class ProgressiveScene;
class SceneProgressiveChipCounter;

class FlurnBankGameElement : public IGameElement
{
public:
    struct FlurnCluster
    {
        VX::FastSprite* sprite = nullptr;
        VX::ParticleFX* appear = nullptr;
        VX::ParticleFX* disappear = nullptr;
        VX::Vector2<float> position{0.0f, 0.0f}; // cell units, the cell's centre
        bool visible = true;
        float alpha = 1.0f;
        int index = 0; // in the zone
        PlayedEffect appearing; // how `appear` plays since it was last set off
        PlayedEffect blowing;   // and `disappear`
    };
    // A tuft's effect under way, as a save holds it.
    struct TuftEffect
    {
        std::int32_t tuft = -1; // in the zone
        bool blow = false;      // `disappear`, else `appear`
        PlayedEffect played;
        int save(SaveGameOutputSerializer& out);
        int load(SaveGameInputSerializer& in);
    };

    FlurnBankGameElement(GameElementsManager* manager, ElementHost* owner);
    ~FlurnBankGameElement() override;

    void loadParameters(const pugi::xml_node& node) override;
    void activate() override;
    void deactivate() override;
    void restoreAfterLoad() override;
    void update(float dt) override;
    void drawTopLayers() override;
    void drawBottomLayers() override;
    void drawMiddleLayers() override;
    float getProgress() override;
    // A zone without tufts, or a counter met at once.
    void checkPlayable() override;
    std::string getTypeName() const override { return "FlurnBankGameElement"; }
    int save(SaveGameOutputSerializer& out) override;
    int load(SaveGameInputSerializer& in) override;

    // The share of tufts blown away; 1.0 without tufts.
    float blownShare() const;
    // Brings one blown tuft back (the wind breath); nothing while none is blown.
    void windBreath();

    std::vector<std::unique_ptr<FlurnCluster>> mLying;
    std::vector<std::unique_ptr<FlurnCluster>> mBlown;
    GameTrigger* mTrigger = nullptr;
    std::unique_ptr<ProgressiveScene> mBankScene;
    std::unique_ptr<SceneProgressiveChipCounter> mCounter;
    float mBreathDelayMin = 0.0f;
    float mBreathDelayMax = 0.0f;
    float mBreathTimer = 0.0f;

private:
    void onChipsDestroyed(std::vector<Chip*>* chips);
    void updateCluster(FlurnCluster& cluster, float dt);
    void freeCluster(FlurnCluster& cluster);
    static bool effectFinished(const VX::ParticleFX* effect);
};
