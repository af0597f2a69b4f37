#pragma once
// The move limit of a level ("ActionsCounterGameElement"). Every player swap that destroys chips,
// with all the chain reactions it causes, costs one move; a bar of step dots, the number left and
// a warning show what remains. When the moves run out the level fails half a second after the bar
// has filled and no goal the last move met still arrives (IGameElement::goalArriving), unless the
// goal is reached by then; when the level is won, the moves left fly as comets to the scores panel
// and become points (2500 for a full bar of 20 moves). Its progress stays 1: it never holds a level back.
// Switched off by another element while the level's elements stay on (a tutorial holding the
// level), it keeps its moves and counts none until it is switched on again.
//
// Level parameter: "startActions" (moves at the start). Scene: "step_progress_xml" with the nodes
// "root_group" (marker "progress"), "counter", "warning" (marker "warning") and
// "s_hodi_step_progress_psd" (the dots); a missing node switches its feature off.
// Saves "mActive", "mChipDestroyTrigger", "mActionsCount", "mCanSetFailedStatus" and the bar
// ("mProgressiveScene", which stands as it stood; an older save's at the moves left); a loaded move
// limit runs as it ran when saved (a tutorial holds it off during its steps).
// Ownership: owns its scene, display and comets; the trigger belongs to the trigger manager.
// Thread: loadParameters while the level loads; the rest on the main thread.
#include "game/game_elements/core/element_moves.h"
#include "game/game_elements/core/game_element.h"

#include <memory>

namespace AE {
class TextSceneNode;
}
class Chip;
class CounterRibbonTails;
class GameTrigger;
class ProgressiveScene;

class ActionsCounterGameElement : public IGameElement
{
public:
    static constexpr int kBarMoves = 20; // one move is 1/20 of the bar

    ActionsCounterGameElement(GameElementsManager* manager, ElementHost* owner);
    ~ActionsCounterGameElement() override;

    void loadParameters(const pugi::xml_node& node) override;
    void activate() override;
    void deactivate() override;
    void update(float dt) override;
    void drawMiddleLayers() override;
    void drawBottomLayers() override;
    std::string getTypeName() const override { return "ActionsCounterGameElement"; }
    bool holdsGoal() const override { return false; }
    int save(SaveGameOutputSerializer& out) override;
    int load(SaveGameInputSerializer& in) override;

    GameTrigger* mChipDestroyTrigger = nullptr;
    std::int32_t mActionsCount = 0;
    bool mCanSetFailedStatus = true;
    // One-shot: the next destroyed-chips event costs no move (every event clears it); not saved.
    bool mSkipNextEvent = false;

    // Exposed for the tests and the in-game interface.
    ProgressiveScene* progress() const { return mProgressiveScene.get(); }
    AE::ISceneNode* scene() const { return mScene.get(); }
    CounterRibbonTails* comets() const { return mTails.get(); }
    bool converting() const { return mConverting; }

private:
    // Some element's goal met on the board still arrives (IGameElement::goalArriving).
    bool aGoalArrives() const;

    void onChipsDestroyed(std::vector<Chip*>* chips);
    void colorStepDots();

    MoveGate mCountedMove; // the move that already cost one
    int mStartActions = 0;
    std::unique_ptr<AE::ISceneNode> mScene;
    AE::ISceneNode* mRootGroup = nullptr;
    std::unique_ptr<ProgressiveScene> mProgressiveScene;
    AE::TextSceneNode* mCounterText = nullptr;
    AE::ISceneNode* mWarning = nullptr;
    std::unique_ptr<CounterRibbonTails> mTails;
    float mEndDelay = 2.0f;
    float mEndTimer = 0.0f;
    bool mFinishing = false;
    bool mConverting = false;
    bool mFailing = false;
    float mFailTimer = 0.0f;
};
