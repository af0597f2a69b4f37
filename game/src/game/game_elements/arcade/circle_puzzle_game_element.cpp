/*
 * Turns the circles of a scene by the player's moves and judges whether all of them rest at their
 * right steps. loadConfig builds the circles; a chip report picks circles by colour group,
 * sendRibbons launches a numbered volley of comets, and update calls rotateStep when the first
 * comet of that volley arrives. mCurrentFrame is the counted step and runs ahead of the node,
 * which is still playing its turn. getProgress reads both, and also plays the marker and sound and
 * fails the level. Saved steps in flight go through mLandingSteps, which update empties.
 */
#include "game/game_elements/arcade/circle_puzzle_game_element.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_node.h"
#include "core/log_system.h"
#include "core/random.h"
#include "game/game_elements/core/comet_pool.h"
#include "game/game_elements/core/element_config.h"
#include "game/game_elements/core/element_host.h"
#include "game/game_elements/core/element_moves.h"
#include "game/game_elements/core/scene_play_state.h"
#include "game/game_elements/core/element_parameters.h"
#include "game/game_elements/core/field_visibility.h"
#include "game/game_elements/core/game_elements_manager.h"
#include "game/game_elements/core/goal_scene.h"
#include "game/game_elements/core/goal_trigger.h"
#include "game/game_elements/goals/actions_counter_game_element.h"
#include "game/game_field/chip.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

#include <pugixml.hpp>

#include <algorithm>
#include <limits>
#include <string>

namespace {

// Random draws for a start other than the right step; then the step after the right one.
constexpr int kStartDraws = 64;

// The marker starts over, its ranged, unlooped entries held at their first frame.
void rewind(AE::Marker* marker)
{
    if (!marker)
        return;
    marker->play(true);
    marker->stop(false);
}

} // namespace

// Defined here because the header only declares CometPool, and the unique_ptr to it needs the full
// type to be destroyed.
CirclePuzzleGameElement::Circle::Circle() = default;

CirclePuzzleGameElement::Circle::~Circle() = default;

// Stays true until the last comet of a volley is gone, even though the first one has already
// turned the circle. getProgress holds back the failure for as long.
bool CirclePuzzleGameElement::Circle::flying() const
{
    return mLandingSteps > 0 || (comets && !comets->flying().empty());
}

int CirclePuzzleGameElement::Circle::save(SaveGameOutputSerializer& out)
{
    out.saveInt("mGroup", mGroup);
    out.saveInt("mCurrentFrame", mCurrentFrame);
    out.saveInt("mFrameStep", mFrameStep);
    out.saveInt("mCorrectFrame", mCorrectFrame);
    const int result = out.saveInt("mMaxFrame", mMaxFrame);
    out.saveBool("mGlowShown", mCorrectShown);
    // Volleys and steps are saved as one sum that load takes apart again: two pending volleys and
    // one landing step are written as 3.
    out.saveInt("mStepsInFlight", static_cast<std::int32_t>(mPendingVolleys.size()) + mLandingSteps);
    // The comets fly on after a load and turn the circle as the first of each volley lands.
    std::vector<std::uint32_t> pending(mPendingVolleys.begin(), mPendingVolleys.end());
    out.saveUnsignedVector("mPendingVolleys", pending);
    out.saveInt("mVolleysSent", mVolleysSent);
    if (comets)
        comets->save(out, "mCometsInFlight");
    return result;
}

// The comets carry their volley's number as a float. The first to arrive finds the number and
// removes it; the other two find nothing, so three comets turn the circle once.
bool CirclePuzzleGameElement::Circle::takePending(float volley)
{
    const auto pending = std::find_if(mPendingVolleys.begin(), mPendingVolleys.end(),
                                      [volley](int number) { return static_cast<float>(number) == volley; });
    if (pending == mPendingVolleys.end())
        return false;
    mPendingVolleys.erase(pending);
    return true;
}

int CirclePuzzleGameElement::Circle::load(SaveGameInputSerializer& in)
{
    in.loadInt("mGroup", mGroup);
    in.loadInt("mCurrentFrame", mCurrentFrame);
    in.loadInt("mFrameStep", mFrameStep);
    in.loadInt("mCorrectFrame", mCorrectFrame);
    const int result = in.loadInt("mMaxFrame", mMaxFrame);
    // An older save: a circle saved at its right step had lit already.
    if (in.loadBool("mGlowShown", mCorrectShown) != 0)
        mCorrectShown = mCurrentFrame == mCorrectFrame;
    std::int32_t inFlight = 0;
    in.loadInt("mStepsInFlight", inFlight);
    mPendingVolleys.clear();
    // Stands when the save has no comets or the circle has no pool: each step in flight then
    // becomes a step to land, at most three.
    mLandingSteps = std::clamp(inFlight, 0, kVolleys);
    // An older save holds no comets: the steps in flight land on the first frame.
    if (!comets || !in.findElement("mCometsInFlight"))
        return result;
    std::vector<std::uint32_t> pending;
    in.loadUnsignedVector("mPendingVolleys", pending);
    in.loadInt("mVolleysSent", mVolleysSent);
    mVolleysSent = std::max(mVolleysSent, 0);
    // Numbers out of range, repeated or beyond the third are dropped. mVolleysSent is raised to
    // the highest one kept, so the next volley cannot get the number of one still pending.
    for (const std::uint32_t number : pending)
        if (number >= 1 && number <= static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()) &&
            mPendingVolleys.size() < static_cast<std::size_t>(kVolleys) &&
            std::find(mPendingVolleys.begin(), mPendingVolleys.end(), static_cast<int>(number)) == mPendingVolleys.end())
        {
            mPendingVolleys.push_back(static_cast<int>(number));
            mVolleysSent = std::max(mVolleysSent, static_cast<int>(number));
        }
    // The steps not covered by a pending volley: 3 in flight with two volleys pending leaves 1. It
    // has to be set before the comets load, because their callback adds to it.
    mLandingSteps = std::clamp(inFlight - static_cast<std::int32_t>(mPendingVolleys.size()), 0, kVolleys);
    // A volley none of whose comets flies on lands now.
    comets->load(in, "mCometsInFlight", [this](float volley) {
        if (takePending(volley))
            ++mLandingSteps;
    });
    return result;
}

CirclePuzzleGameElement::CirclePuzzleGameElement(GameElementsManager* manager, ElementHost* owner)
    : IGameElement(manager, owner)
{
}

CirclePuzzleGameElement::~CirclePuzzleGameElement()
{
    // The circles hold raw pointers into the scene, so they go before it. A borrowed scene is left
    // to its owner.
    mCirclesList.clear();
    if (mSceneOwned)
        delete mScene;
    goal_trigger::release(manager, mChipDestroyTrigger);
}

void CirclePuzzleGameElement::loadParameters(const pugi::xml_node& node)
{
    mChipDestroyTrigger =
        goal_trigger::watchDestroyedChips(manager, [this](std::vector<Chip*>* chips) { onChipsDestroyed(chips); });
    mRightPairSound = ElementSound("right_pair_sound");
    loadConfig(getStringParameter(node, "configName"));
}

void CirclePuzzleGameElement::loadConfig(const std::string& name)
{
    pugi::xml_document document;
    if (!loadElementConfig(name, document))
        return;
    const pugi::xml_node root = document.child("root");
    mScene = resolveSceneNode(root.child("scene").attribute("filename").as_string(), mSceneOwned);
    int n = 1;
    // Only the first entry is looked up by name; after it every sibling element counts as a
    // circle, and other nodes such as comments are skipped.
    for (pugi::xml_node entry = root.child("circles").child("circle"); entry; entry = entry.next_sibling())
    {
        if (entry.type() != pugi::node_element)
            continue;
        auto circle = std::make_unique<Circle>();
        circle->mCurrentFrame = ElementParameters::attribute(entry, "startframe");
        circle->mFrameStep = ElementParameters::attribute(entry, "framestep");
        circle->mGroup = ElementParameters::attribute(entry, "group");
        circle->mCorrectFrame = ElementParameters::attribute(entry, "correctframe");
        circle->mMaxFrame = ElementParameters::attribute(entry, "maxFrames");
        // Both the random draw and the wrap of the step take a remainder or bound from this value;
        // with 0 the draw would divide by zero.
        if (circle->mMaxFrame < 1)
        {
            ElementParameters::warn("configName", std::string("lists the circle \"") + entry.attribute("scene").as_string() +
                                                      "\" with maxFrames " + std::to_string(circle->mMaxFrame) + "; it is left out");
            continue;
        }
        if (circle->mCurrentFrame == -1)
        {
            int drawn = circle->mCorrectFrame;
            // With the right step 2 of 6, a draw of 2 is thrown away and the next is tried. Should
            // all 64 give 2, the circle starts at 3.
            for (int i = 0; i < kStartDraws && drawn == circle->mCorrectFrame; ++i)
                drawn = VX::rand15() % circle->mMaxFrame;
            // A turn of one step has no other step: it starts one past the right one.
            circle->mCurrentFrame = drawn != circle->mCorrectFrame ? drawn : (circle->mCorrectFrame + 1) % circle->mMaxFrame;
        }
        if (!mScene)
            continue;
        circle->mNode = AE::findNode(mScene, entry.attribute("scene").as_string());
        if (!circle->mNode)
            continue;
        // The start step is not shown here but by the first update, through showStep.
        circle->mNeedsFrameSetup = true;
        // The number goes up only for circles that are kept, so leaving out the first entry makes
        // the second one use "correct1".
        circle->mCorrectMarker = mScene->findMarker("correct" + std::to_string(n++));
        circle->mTargetNode = circle->mNode->findByPath("/target_ribbons");
        if (circle->mTargetNode)
            circle->comets = std::make_unique<CometPool>(kVolleys * kCometsPerVolley, VX::Color::fromBytes(255, 255, 255, 255));
        mCirclesList.push_back(std::move(circle));
    }
}

// Takes the failing away from the counter, because getProgress has to wait for the last move's
// comets. The counter is looked up once and then kept; in a level without one nothing happens.
void CirclePuzzleGameElement::takeOverMoveLimit()
{
    if (!mActionsCounter && manager)
        mActionsCounter = manager->find<ActionsCounterGameElement>();
    if (mActionsCounter)
        mActionsCounter->mCanSetFailedStatus = false;
}

void CirclePuzzleGameElement::activate()
{
    goal_trigger::switchOn(mChipDestroyTrigger);
    takeOverMoveLimit();
}

void CirclePuzzleGameElement::deactivate() { goal_trigger::switchOff(mChipDestroyTrigger); }

void CirclePuzzleGameElement::restoreAfterLoad()
{
    // The swap controller's count starts again with the loaded game; the saved one would hold back
    // the move that reaches it again.
    mPlayerActionsCount = static_cast<std::int32_t>(playerMoveCount(owner));
    takeOverMoveLimit();
}

void CirclePuzzleGameElement::onChipsDestroyed(std::vector<Chip*>* chips)
{
    const auto count = static_cast<std::int32_t>(playerMoveCount(owner));
    // A move can report chips several times under the same count. Only the first report is used,
    // and it uses up the move even if no circle has a matching group.
    if (count == mPlayerActionsCount)
        return;
    mPlayerActionsCount = count;
    // The first chip of each colour group, in order of appearance.
    std::vector<const Chip*> firsts;
    // Chips of groups 1, 1 and 4 leave the first and the third chip here, so one move can send
    // comets to two circles but not twice to one.
    for (const Chip* chip : *chips)
        if (std::none_of(firsts.begin(), firsts.end(), [&](const Chip* seen) { return seen->mGroup == chip->mGroup; }))
            firsts.push_back(chip);
    for (const Chip* chip : firsts)
    {
        // Where circles share a group, the first in the list is the one that turns.
        const auto circle = std::find_if(mCirclesList.begin(), mCirclesList.end(),
                                         [&](const auto& c) { return c->mGroup == chip->mGroup; });
        if (circle != mCirclesList.end() && (*circle)->mNode)
            sendRibbons(**circle, goal_scene::chipScreenPosition(owner, *chip));
    }
}

void CirclePuzzleGameElement::sendRibbons(Circle& circle, VX::Vector2<float> from)
{
    if (!circle.mTargetNode || !circle.comets)
    {
        rotateStep(circle);
        return;
    }
    const VX::Vector2<float> target = circle.mTargetNode->getWorldMatrix().transformPoint(circle.mTargetNode->getPivot());
    // Groups 1 to 6 map to colours 0 to 5; a group outside that range takes the nearest end.
    const VX::Color tint = getChipGroupColor(std::clamp(circle.mGroup - 1, 0, 5));
    // A volley carries its number; without three idle comets the step is lost.
    if (circle.comets->launch(kCometsPerVolley, from, target, static_cast<float>(circle.mVolleysSent + 1), 0, tint))
        circle.mPendingVolleys.push_back(++circle.mVolleysSent);
}

// Counts the step at once and lets the node play up to it. At step 5 of 6 with ten frames a step
// the node plays 50 to 60 and the count goes back to 0; the range uses the step before the wrap,
// so the turn runs forward to its end. Clearing mCorrectShown lets the marker and sound play again
// at the next rest.
void CirclePuzzleGameElement::rotateStep(Circle& circle)
{
    const int step = circle.mCurrentFrame;
    circle.mCurrentFrame = step + 1;
    if (circle.mNode)
    {
        circle.mNode->setTime(static_cast<float>(step * circle.mFrameStep) * circle.mNode->getAnimation().mFrameTime, true);
        circle.mNode->playRange(step * circle.mFrameStep, (step + 1) * circle.mFrameStep, false, true);
    }
    circle.mCorrectShown = false;
    if (circle.mCurrentFrame >= circle.mMaxFrame)
        circle.mCurrentFrame = 0;
}

void CirclePuzzleGameElement::showStep(Circle& circle)
{
    AE::ISceneNode* node = circle.mNode;
    node->play(true);
    node->setTime(static_cast<float>(circle.mFrameStep * circle.mCurrentFrame) * node->getAnimation().mFrameTime, true);
    // Applies the time just set without moving on. The node is then stopped, since getProgress
    // takes a playing node for a circle that is still turning.
    node->update(0.0f);
    node->setPlaying(false, true);
}

void CirclePuzzleGameElement::update(float dt)
{
    const float visibility = fieldVisibility(owner);
    if (mScene && mSceneOwned)
    {
        goal_scene::setAlpha(mScene, visibility);
        mScene->update(dt);
    }
    for (const auto& owned : mCirclesList)
    {
        Circle& circle = *owned;
        if (circle.comets)
            circle.comets->update(dt, visibility, [&](float volley) {
                // The first comet of a volley to arrive turns the circle.
                if (circle.takePending(volley))
                    rotateStep(circle);
            });
        // Comes before the landing steps, because showStep stops the node and would cut off a turn
        // they had started.
        if (circle.mNeedsFrameSetup && circle.mNode)
        {
            showStep(circle);
            circle.mNeedsFrameSetup = false;
        }
        // Each step is counted, but every rotateStep restarts the node, so only the last turn is
        // seen: two steps from 1 count to 3 and play from 2 to 3.
        for (; circle.mLandingSteps > 0; --circle.mLandingSteps)
            rotateStep(circle);
    }
}

void CirclePuzzleGameElement::drawBottomLayers()
{
    for (const auto& circle : mCirclesList)
        if (circle->comets)
            circle->comets->draw();
}

void CirclePuzzleGameElement::drawMiddleLayers()
{
    if (mScene && mSceneOwned)
        AE::drawScene(mScene);
}

// More than a query: it starts and rewinds the markers, plays the sound and can fail the level.
// The loop does not stop at the first wrong circle, because the failure below needs to know the
// state of all of them.
float CirclePuzzleGameElement::getProgress()
{
    if (mCirclesList.empty())
        return 1.0f;
    float result = 1.0f;
    bool allRight = true;
    bool flying = false;
    for (const auto& owned : mCirclesList)
    {
        Circle& circle = *owned;
        flying = flying || circle.flying();
        const bool turning = circle.mNode && circle.mNode->isPlaying();
        // A circle still turning onto its right step gives no progress yet, but it does not clear
        // allRight either.
        if (circle.mCurrentFrame != circle.mCorrectFrame || turning)
        {
            allRight = allRight && circle.mCurrentFrame == circle.mCorrectFrame;
            result = 0.0f;
            circle.mCorrectShown = false;
            rewind(circle.mCorrectMarker);
            continue;
        }
        if (!circle.mCorrectShown)
        {
            circle.mCorrectShown = true;
            if (circle.mCorrectMarker)
                circle.mCorrectMarker->play(true);
            mRightPairSound.play();
        }
    }
    // A last move that is just turning a circle into place must not lose the level, so the failure
    // asks for a circle whose counted step is wrong, not merely for a progress of 0.
    if (result == 0.0f)
    {
        // The last move's comets may still put the circles right.
        if (mActionsCounter && mActionsCounter->mActionsCount == 0 && !allRight && !flying && owner && !owner->mLevelFailed)
        {
            owner->mLevelFailed = true;
            owner->mLevelFailReason = 0;
        }
        return 0.0f;
    }
    // With every circle right all markers go back to their start, including one set playing in
    // this same call.
    for (const auto& circle : mCirclesList)
        rewind(circle->mCorrectMarker);
    return 1.0f;
}

int CirclePuzzleGameElement::save(SaveGameOutputSerializer& out)
{
    IGameElement::save(out);
    if (mChipDestroyTrigger)
        out.saveObject("mChipDestroyTrigger", *mChipDestroyTrigger);
    out.saveVector("mCirclesList", mCirclesList);
    out.saveString("mConfigName", mConfigName);
    const int result = out.saveInt("mPlayerActionsCount", mPlayerActionsCount);
    scene_play_state::save(out, "mCircleScenes", circleScenes());
    scene_play_state::save(out, "mGlowScene", {mSceneOwned ? mScene : nullptr});
    return result;
}

// One entry per circle in list order, used for both saving and loading so that the states line up
// with the circles.
std::vector<AE::ISceneNode*> CirclePuzzleGameElement::circleScenes() const
{
    std::vector<AE::ISceneNode*> scenes;
    for (const auto& circle : mCirclesList)
        scenes.push_back(circle->mNode);
    return scenes;
}

// Needs loadParameters first: nodes, markers and target nodes are not in the save. When the play
// states load, mNeedsFrameSetup is cleared, or the first update would stop a circle caught
// turning; when they do not, the flag stays and the circle is shown still at its step.
int CirclePuzzleGameElement::load(SaveGameInputSerializer& in)
{
    IGameElement::load(in);
    if (mChipDestroyTrigger)
        in.loadObject("mChipDestroyTrigger", *mChipDestroyTrigger);
    in.loadVector("mCirclesList", mCirclesList);
    in.loadString("mConfigName", mConfigName);
    const int result = in.loadInt("mPlayerActionsCount", mPlayerActionsCount);
    for (const auto& circle : mCirclesList)
    {
        // A damaged save must not leave a step outside the turn.
        if (circle->mMaxFrame < 1 || circle->mCurrentFrame < 0 || circle->mCurrentFrame >= circle->mMaxFrame)
            circle->mCurrentFrame = 0;
        // The node takes the scene frame of its step: step 3 with ten frames a step is frame 30.
        // The play state loaded next may move it on from there.
        if (circle->mNode)
            circle->mNode->setFrame(circle->mFrameStep * circle->mCurrentFrame);
    }
    // A circle turning at the save turns on from where it stood; an older save shows it at its step.
    if (scene_play_state::load(in, "mCircleScenes", circleScenes()) == 0)
        for (const auto& circle : mCirclesList)
            circle->mNeedsFrameSetup = false;
    // A glow lit at the save glows on from where it stood; a back scene is the mode's to restore.
    scene_play_state::load(in, "mGlowScene", {mSceneOwned ? mScene : nullptr});
    return result;
}
