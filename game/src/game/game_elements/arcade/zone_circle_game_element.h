#pragma once
// A picture that turns in steps ("ZoneCircleGameElement"), steered by two zones of cells: the chip
// of the player's move in the right zone turns it one step forward, in the left zone one step
// backward (a cell in both turns forward). The goal is reached when it stands at its right step;
// when it comes to rest there its node's marker "inclusion_effect" plays and "right_pair_sound"
// sounds. It starts at a random step other than the right one and fades in as the picture puzzles
// do.
//
// Level parameters: "maxFrames" (steps of a full turn), "frameStep" (scene frames per step),
// "correctFrame" (the right step), "sceneName" (scene resource, owned), "nodeName" (the turning
// node, in that scene or, without one, in the mode's back scene; its first two children are the
// turning images), "additionalSceneName" (a further node of the scene, faded and drawn with it),
// zones "rightZone" and "leftZone". Fixed resources: "rotate_image_sound", "right_pair_sound".
// "maxFrames" below 1 is refused (logged): the picture then never turns and counts as right.
// The random start reseeds the generator at a field reseed point (FieldRandom::reseed).
// Saves "mActive", then the step ("mCurrentFrame"), whether its arrival at the right step was
// shown ("mCorrectShown"), where the two images stand in their turn ("mImage0", "mImage1") and
// the fade ("mFadeTime"); a save without them starts from the load's random step. After the load
// the trigger is switched on again (restoreAfterLoad).
// A turning node of the back scene is faded by the element and advanced and drawn by the mode.
// Ownership: owns its scene; the nodes belong to their scenes, the trigger to the trigger manager.
// Thread: loadParameters while the level loads; the rest on the main thread.
#include "game/game_elements/arcade/puzzle_kit.h"
#include "game/game_elements/core/element_moves.h"
#include "game/game_elements/core/element_sound.h"
#include "game/game_elements/core/game_element.h"
#include "game/game_elements/core/game_trigger.h"

#include <memory>

class ZoneCircleGameElement : public IGameElement
{
public:
    ZoneCircleGameElement(GameElementsManager* manager, ElementHost* owner);
    ~ZoneCircleGameElement() override;

    void loadParameters(const pugi::xml_node& node) override;
    void activate() override;
    void deactivate() override;
    void restoreAfterLoad() override;
    int save(SaveGameOutputSerializer& out) override;
    int load(SaveGameInputSerializer& in) override;
    void update(float dt) override;
    void drawMiddleLayers() override;
    float getProgress() override;
    std::string getTypeName() const override { return "ZoneCircleGameElement"; }

    void onChipsDestroyed(std::vector<Chip*>* chips);
    void rotate(bool forward);

    GameTrigger* mTrigger = nullptr;
    TriggerZone mRightZone;
    TriggerZone mLeftZone;
    std::unique_ptr<AE::ISceneNode> mScene;
    AE::ISceneNode* mNode = nullptr;
    AE::ISceneNode* mAdditionalNode = nullptr;
    bool mCorrectShown = false;
    MoveGate mLastMove;
    int mCurrentFrame = 0;
    int mMaxFrame = 0;
    int mFrameStep = 0;
    int mCorrectFrame = 0;
    puzzle::FadeIn mFade;

private:
    // The first two children of the turning node; null where it has fewer.
    AE::ISceneNode* image(std::size_t index) const;

    ElementSound mRotateSound;
    ElementSound mRightPairSound;
};
