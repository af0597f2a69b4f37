#pragma once
// A progress display whose value is carried to it by comets: an element launches an amount of
// progress from a point of the field, three comets fly it to the destination and the display's
// target rises by their thirds as they arrive (the first of the three lights its head there). With
// fewer than three of the 25 comets idle the amount goes to the display at once.
// Saves "mDestTailsPoint", "mProgressiveScene" (a load without it makes one with the defaults) and
// the comets in flight, which deliver as they land after a load.
// Ownership: owns the display (and its scene when given it to own), the comets, their heads and
// parameters.
// Thread: main thread.
#include "core/color.h"
#include "core/vector2.h"
#include "game/game_elements/core/comet_pool.h"

#include <memory>

namespace AE {
class ISceneNode;
}
class ProgressiveScene;
class SaveGameInputSerializer;
class SaveGameOutputSerializer;

class SceneProgressWithRibbons
{
public:
    static constexpr int kRibbonCount = 25;
    static constexpr int kRibbonsPerLaunch = 3;

    // `ownScene`: a scene loaded for the display, updated, drawn and deleted with it; otherwise a
    // node of a scene that another owner updates and draws.
    SceneProgressWithRibbons(AE::ISceneNode* scene, bool ownScene, const char* markerName, VX::Color color,
                             VX::Vector2<float> destination);
    ~SceneProgressWithRibbons();
    SceneProgressWithRibbons(const SceneProgressWithRibbons&) = delete;
    SceneProgressWithRibbons& operator=(const SceneProgressWithRibbons&) = delete;

    void launchRibbons(VX::Vector2<float> from, float amount);
    void update(float dt, float alpha);
    // An owned scene's nodes with depth in [minDepth, maxDepth); the comets belong to the pass whose
    // range holds depth -1.
    void draw(float minDepth, float maxDepth, float alpha);
    int save(SaveGameOutputSerializer& out);
    int load(SaveGameInputSerializer& in);

    std::unique_ptr<ProgressiveScene> mProgressiveScene;
    CometPool mRibbons; // the first comet of a launch lights its head
    VX::Vector2<float> mDestTailsPoint{0.0f, 0.0f};

private:
    // An amount a comet carried, added to the display's target.
    void deliver(float amount);
};
