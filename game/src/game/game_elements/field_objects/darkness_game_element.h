#pragma once
// Darkness over the field ("DarknessGameElement"), clear only inside a lit circle. Each destroyed
// chip of colour group 5 sends comets to a progress scene; each arriving comet widens the circle.
// After D quiet seconds (no such chip) the circle shrinks at S px/s, never below its first radius.
// Up to three hidden objects of the mode's back scene appear, each once, as the radius passes
// theirs; the largest of those radii is the goal, and progress is the circle's growth toward it
// (up to 1.05). Without a radius above the first one there is no goal (progress 1.0). The darkness
// and the progress scene are drawn in the bottom layers, which the field draws over its chips.
//
// Level parameters: "LayersCount", "Textures" (the darkness layers), "LightCenterX"/"Y",
// "InitialRadius", "RadiusChangeSpeed" (read, unused), "DelayToDecraiseRadius" (D),
// "RadiusDecraiseSpeed" (S), "RadiusIncreaseCost" (C, px per chip), "ProgressScene" (scene
// reference; its markers "rizka1".."rizka3" mark the hidden objects), "TailsR/G/B/A",
// "TailsDestX/Y" (the comets' colour and landing point), "HiddenObject%iAppearAnim" (a marker of
// the back scene; empty: nothing to show) and "HiddenObject%iAppearRadius", i = 1..3.
// Saves, in order: "mActive", "mLightningRadius", "mRadiusIncreaseCost", "mTimeToDecraiseRadius",
// "mRadiusDecraiseSpeed", "mTime", "mTrigger", "mProgress", then the numbers of the objects still
// hidden ("mHiddenObjects": one found before the light shrank again stays found after a load);
// hidden objects already passed are dropped after a save or load without being shown again.
// Ownership: owns the progress display and the layers; the back scene's markers belong to the
// mode; the trigger belongs to the trigger manager.
// Thread: loadParameters while the level loads; the rest on the main thread.
#include "core/vector2.h"
#include "game/game_elements/core/game_element.h"
#include "game/game_elements/field_objects/fog_layers.h"

#include <memory>
#include <vector>

namespace AE {
class Marker;
}
class Chip;
class GameTrigger;
class SceneProgressWithRibbons;

class DarknessGameElement : public IGameElement
{
public:
    struct DarknessHiddenObject
    {
        AE::Marker* appear = nullptr; // in the back scene; null when missing
        float radius = 0.0f;
        int index = 0;
    };

    DarknessGameElement(GameElementsManager* manager, ElementHost* owner);
    ~DarknessGameElement() override;

    void loadParameters(const pugi::xml_node& node) override;
    void activate() override;
    void deactivate() override;
    void update(float dt) override;
    void drawBottomLayers() override;
    float getProgress() override;
    std::string getTypeName() const override { return "DarknessGameElement"; }
    int save(SaveGameOutputSerializer& out) override;
    int load(SaveGameInputSerializer& in) override;

    void onChipsDestroyed(std::vector<Chip*>* chips);
    // Rmax - R0, the radius the goal asks to grow by; 0 or less is no goal.
    float radiusSpan() const { return mMaxRadius - mInitialRadius; }

    std::unique_ptr<SceneProgressWithRibbons> mProgress;
    FogLayers mDarkness;
    VX::Vector2<float> mLightCenter{0.0f, 0.0f};
    float mLightningRadius = 0.0f;
    float mInitialRadius = 0.0f;
    float mRadiusIncreaseCost = 0.0f;
    float mRadiusChangeSpeed = 0.0f;
    float mDelayToDecraiseRadius = 0.0f;
    float mTimeToDecraiseRadius = 0.0f;
    float mRadiusDecraiseSpeed = 0.0f;
    int mLightChipGroup = 5;
    float mMaxRadius = 0.0f;
    float mTime = 0.0f;
    GameTrigger* mTrigger = nullptr;
    std::vector<DarknessHiddenObject> mHiddenObjects;

private:
    AE::ISceneNode* progressMarkers() const;
    void dropPassedHiddenObjects();
    bool passed(const DarknessHiddenObject& object) const;
};
