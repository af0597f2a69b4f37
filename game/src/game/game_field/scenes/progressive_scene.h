#pragma once
// A progress value shown with an animated scene: the shown value eases toward a target, a marker
// of the scene is scrubbed to the point of the value (a bar fills, a figure grows; its nodes are
// drawn at that point exactly, however small the step that took them there), and an
// optional text node shows the count as "n/max". Game elements and modes feed the target, call
// update every frame and draw the scene themselves; they save and load it with their save games.
//
// Ownership: the scene is owned (deleted, saved with its play state, and its marker looked up in
// its first child) only when mOwnScene is set; the text node and the marker belong to the scene.
// Threads: main thread; a level-loading job may build and parameterize it before the main thread
// uses it.
// Errors: a null scene or a missing marker is logged; the value still eases, nothing is scrubbed.
#include <cstdint>
#include <memory>

namespace AE {
class ISceneNode;
class Marker;
class TextSceneNode;
}
class SaveGameInputSerializer;
class SaveGameOutputSerializer;

class ProgressiveScene
{
public:
    ProgressiveScene() = default;
    virtual ~ProgressiveScene();
    ProgressiveScene(const ProgressiveScene&) = delete;
    ProgressiveScene& operator=(const ProgressiveScene&) = delete;

    virtual int save(SaveGameOutputSerializer& out);
    // An owned scene must exist already (built by the owner's own loading) to take the saved play
    // state.
    virtual int load(SaveGameInputSerializer& in);

    // Binds the scene (moved by the offset), starts the value and the target at `value` and finds
    // the marker. A null scene is logged and changes nothing.
    void setParametres(AE::ISceneNode* scene, const char* markerName, bool ownScene, int offsetX, int offsetY,
                       float value);
    // Plays the scene and looks the marker up (stopped, its duration kept).
    void findMarkers(const char* markerName);
    void update(float dt);
    // Shows `value` at once, the marker scrubbed to it, with nothing left to ease: for an owner
    // whose load restores what it counts rather than the display, so that a loaded game shows the
    // bar where it stood instead of easing there from the level's start.
    void standAt(float value);

    // The node showing the count "n/max" (not owned; null: no count shown).
    void setTextNode(AE::TextSceneNode* text) { mText = text; }
    // The scene's text node named "text" shows the count out of `max`; false (nothing changed) when
    // the scene has none.
    bool showCount(std::uint32_t max);
    AE::TextSceneNode* getTextNode() const { return mText; }
    AE::ISceneNode* getScene() const { return mScene; }
    AE::Marker* getMarker() const { return mMarker; }

    float mValue = 0.0f;
    float mTargetValue = 0.0f;
    float mDelta = 0.0f; // kept in saves only
    float mAnimationDuration = 0.0f;
    float mProgressSpeed = 0.2f;
    float mMaxKineticDifferenceCoef = 0.1f;
    float mMinDeltaStep = 0.0001f;
    bool mKinetic = true;
    bool mOwnScene = false;
    std::uint32_t mMaxTextValue = 0;

private:
    void scrubMarker();

    AE::ISceneNode* mScene = nullptr;
    AE::TextSceneNode* mText = nullptr;
    AE::Marker* mMarker = nullptr;
};

// Loads the named record into `scene`, first creating one with the defaults when it is null.
// 1 when the element is missing.
int loadProgressiveScene(SaveGameInputSerializer& in, const char* name, std::unique_ptr<ProgressiveScene>& scene);
// A display its owner saves beside the counts it shows: the named record when the save holds one,
// so that it stands as it stood, even part way through easing; else (a save from before the owner
// kept it) it stands at `standing` at once. A null display is left alone.
void loadDisplayOrStand(SaveGameInputSerializer& in, const char* name, ProgressiveScene* display, float standing);
