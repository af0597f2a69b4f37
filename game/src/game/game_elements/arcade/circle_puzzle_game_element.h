#pragma once
// A picture of concentric circles ("CirclePuzzle"): each circle turns one step whenever the
// player's move destroys chips of its colour group, after comets have flown from the first such
// chip to the circle's "target_ribbons" node (at once without it). The goal is reached when every
// circle rests at its right step; each time a circle comes to rest there the scene's marker
// "correct<n>" plays and "right_pair_sound" sounds. With a move limit in the level the element
// takes over its failing: when the moves are used up while a circle is wrong, the level fails
// ("level_failed_xml") once no comet is still flying to a circle.
//
// Level parameter: "configName" (the circle puzzle file, package "default"): "root"/"scene"@filename
// (scene reference: "@back..." borrows a node of the mode's back scene, else a scene resource the
// element owns) and "root"/"circles"/"circle" with @startframe (-1: a random step other than the
// right one), @framestep (scene frames per step), @group, @correctframe, @maxFrames (steps of a
// full turn; below 1 the circle is refused, logged), @scene (the circle's node).
// Each circle has three volleys of three comets (white tails tinted by its group); a fourth volley
// while three fly is lost.
// Saves "mActive", "mChipDestroyTrigger", "mCirclesList" (per circle "mGroup", "mCurrentFrame",
// "mFrameStep", "mCorrectFrame", "mMaxFrame", then "mGlowShown": its right step lit, and
// "mStepsInFlight": volleys on their way, none landed, then "mPendingVolleys", "mVolleysSent" and
// "mCometsInFlight": the comets fly on after a load and turn it as they land; an older save's steps
// in flight land at once), "mConfigName",
// "mPlayerActionsCount", then "mCircleScenes" (the circles' play state, so one turning at the save
// turns on) and "mGlowScene" (an owned scene's play state with its markers, so a glow lit at the
// save glows on). After a load the circles show their steps, the move seen is the count after the
// load and the move limit is taken over again (restoreAfterLoad).
// Ownership: owns the circles, their comets and an owned scene; the trigger belongs to the trigger
// manager; the move limit to the level.
// Thread: loadParameters while the level loads; the rest on the main thread.
#include "game/game_elements/core/element_sound.h"
#include "game/game_elements/core/game_element.h"

#include <memory>
#include <vector>

namespace AE {
class Marker;
}
class ActionsCounterGameElement;
class Chip;
class CometPool;
class GameTrigger;

class CirclePuzzleGameElement : public IGameElement
{
public:
    struct Circle
    {
        Circle();
        ~Circle();
        int save(SaveGameOutputSerializer& out);
        int load(SaveGameInputSerializer& in);
        // Comets in flight toward the circle, or steps saved in flight still to land.
        bool flying() const;
        // Takes the volley off the pending ones; false when it was not pending.
        bool takePending(float volley);

        std::unique_ptr<CometPool> comets; // three volleys of three; none without a target node
        AE::ISceneNode* mNode = nullptr;
        AE::ISceneNode* mTargetNode = nullptr;
        int mGroup = 0;
        int mCurrentFrame = 0;
        int mFrameStep = 0;
        int mCorrectFrame = 0;
        int mMaxFrame = 0;
        bool mCorrectShown = true;
        AE::Marker* mCorrectMarker = nullptr;
        bool mNeedsFrameSetup = false;
        int mVolleysSent = 0;              // volleys launched so far, each numbered by it
        std::vector<int> mPendingVolleys; // launched, no comet arrived yet
        int mLandingSteps = 0;            // steps saved in flight: they land on the first frame after the load
    };
    static constexpr int kVolleys = 3;
    static constexpr int kCometsPerVolley = 3;

    CirclePuzzleGameElement(GameElementsManager* manager, ElementHost* owner);
    ~CirclePuzzleGameElement() override;

    void loadParameters(const pugi::xml_node& node) override;
    void activate() override;
    void deactivate() override;
    void restoreAfterLoad() override;
    void update(float dt) override;
    void drawBottomLayers() override;
    void drawMiddleLayers() override;
    float getProgress() override;
    std::string getTypeName() const override { return "CirclePuzzle"; }
    int save(SaveGameOutputSerializer& out) override;
    int load(SaveGameInputSerializer& in) override;

    void onChipsDestroyed(std::vector<Chip*>* chips);
    void sendRibbons(Circle& circle, VX::Vector2<float> from);
    void rotateStep(Circle& circle);

    GameTrigger* mChipDestroyTrigger = nullptr;
    AE::ISceneNode* mScene = nullptr;
    bool mSceneOwned = false;
    std::vector<std::unique_ptr<Circle>> mCirclesList;
    std::string mConfigName;
    std::int32_t mPlayerActionsCount = 0;
    ActionsCounterGameElement* mActionsCounter = nullptr;

private:
    void loadConfig(const std::string& name);
    void takeOverMoveLimit();
    // The frames of the circle's node: still at its current step.
    static void showStep(Circle& circle);
    std::vector<AE::ISceneNode*> circleScenes() const;

    ElementSound mRightPairSound;
};
