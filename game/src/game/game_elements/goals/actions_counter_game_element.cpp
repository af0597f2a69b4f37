#include "game/game_elements/goals/actions_counter_game_element.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "game/game_elements/core/counter_ribbon_tails.h"
#include "game/game_elements/core/element_host.h"
#include "game/game_elements/core/element_parameters.h"
#include "game/game_elements/core/game_elements_manager.h"
#include "game/game_elements/core/goal_scene.h"
#include "game/game_elements/core/goal_trigger.h"
#include "game/game_field/game_field.h"
#include "game/game_field/scenes/progressive_scene.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace {

constexpr float kMoveShare = 0.05f; // one move of the 20-move bar
constexpr float kPointsPerBar = 2500.0f;
constexpr float kConversionTime = 3.0f;
constexpr float kFailDelay = 0.5f;
constexpr int kFailReasonNoMoves = 1;
constexpr int kMaxMoves = 9999;

// The dot colours of a tier of 20 moves: the base colour and the colour of the moves above it.
struct Tier
{
    VX::Color base, next;
};
const Tier kTiers[] = {
    {VX::Color::fromBytes(0, 255, 0, 255), VX::Color::fromBytes(0, 255, 0, 255)},
    {VX::Color::fromBytes(0, 255, 0, 255), VX::Color::fromBytes(0, 0, 255, 255)},
    {VX::Color::fromBytes(0, 0, 255, 255), VX::Color::fromBytes(255, 0, 0, 255)},
    {VX::Color::fromBytes(255, 0, 0, 255), VX::Color::fromBytes(255, 255, 0, 255)},
    {VX::Color::fromBytes(255, 255, 0, 255), VX::Color::fromBytes(0, 255, 255, 255)},
};

// The bar's fill with `moves` left: full when none are.
float barShare(int moves)
{
    return 1.0f - static_cast<float>(moves) / ActionsCounterGameElement::kBarMoves;
}

} // namespace

ActionsCounterGameElement::ActionsCounterGameElement(GameElementsManager* manager, ElementHost* owner)
    : IGameElement(manager, owner)
{
}

ActionsCounterGameElement::~ActionsCounterGameElement()
{
    goal_trigger::release(manager, mChipDestroyTrigger);
}

void ActionsCounterGameElement::loadParameters(const pugi::xml_node& node)
{
    mChipDestroyTrigger =
        goal_trigger::watchDestroyedChips(manager, [this](std::vector<Chip*>* chips) { onChipsDestroyed(chips); });
    mStartActions = mActionsCount = ElementParameters::count(node, "startActions", 0, 0, kMaxMoves);

    mProgressiveScene = std::make_unique<ProgressiveScene>();
    mScene.reset(AE::loadScene("step_progress_xml"));
    mRootGroup = mScene ? AE::findNode(mScene.get(), "root_group") : nullptr;
    mProgressiveScene->setParametres(mRootGroup, "progress", false, 0, 0, barShare(mStartActions));
    mProgressiveScene->mProgressSpeed = 2.0f;

    if (mScene)
    {
        mCounterText = dynamic_cast<AE::TextSceneNode*>(AE::findNode(mScene.get(), "counter"));
        mWarning = AE::findNode(mScene.get(), "warning");
    }
    if (mWarning)
    {
        if (AE::Marker* marker = mWarning->getMarker("warning"))
            marker->play(true);
        mWarning->setEnabled(false);
    }

    mCountedMove.mLastSeen = playerMoveCount(owner);
    mTails = std::make_unique<CounterRibbonTails>(VX::Color::fromBytes(255, 255, 255, 255), owner);
    mEndTimer = 0.0f;
    mFinishing = mConverting = false;
    mEndDelay = 2.0f;
    mFailing = false;
    mFailTimer = 0.0f;
}

void ActionsCounterGameElement::activate()
{
    goal_trigger::switchOn(mChipDestroyTrigger);
    // Only a move made from now on costs one: not one made before the start (or a load).
    mCountedMove.mLastSeen = playerMoveCount(owner);
}

void ActionsCounterGameElement::deactivate()
{
    goal_trigger::switchOff(mChipDestroyTrigger);
    // Only the level's end turns the moves left into points; an element that holds the others
    // during play (a tutorial) switches this one off while the level's elements stay on.
    if (owner && !owner->mLevelFailed && (!manager || !manager->mActivated))
        mFinishing = true;
    if (mWarning)
    {
        mWarning->stop(true);
        mWarning->setEnabled(false);
    }
}

void ActionsCounterGameElement::onChipsDestroyed(std::vector<Chip*>*)
{
    if (owner && owner->isLevelGoalReached())
        return;
    const bool skip = std::exchange(mSkipNextEvent, false);
    // A swap and every chain reaction it causes cost one move: the first batch of each move.
    if (!mCountedMove.passes(playerMoveCount(owner)) || skip)
        return;
    if (mActionsCount > 0)
        --mActionsCount;
}

bool ActionsCounterGameElement::aGoalArrives() const
{
    if (!manager)
        return false;
    const auto& elements = manager->elements();
    return std::any_of(elements.begin(), elements.end(), [](const auto& element) { return element->goalArriving(); });
}

void ActionsCounterGameElement::update(float dt)
{
    if (!owner || !mProgressiveScene)
        return;
    ProgressiveScene& bar = *mProgressiveScene;
    if (mFinishing)
    {
        mEndTimer += dt;
        if (mEndTimer > mEndDelay)
        {
            // Single precision on purpose: the count may come out one below the moves left.
            const float left = 1.0f - bar.mTargetValue;
            const int count = static_cast<int>(left / kMoveShare);
            mTails->launch(left, 0.0f, count, kConversionTime, kPointsPerBar);
            bar.mProgressSpeed = left / kConversionTime + 0.1f;
            bar.mMaxKineticDifferenceCoef = 1e-7f;
            mFinishing = false;
            mConverting = true;
        }
    }
    else if (mConverting)
    {
        const float counted = mTails->update(dt);
        bar.mTargetValue = 1.0f - counted;
        mActionsCount = static_cast<std::int32_t>((1.0f - bar.mValue) * kBarMoves);
    }

    goal_scene::setAlpha(bar.getScene(), owner->mGamefieldAlpha);
    if (!mConverting)
        bar.mTargetValue = barShare(mActionsCount);
    if (bar.mValue >= 1.0f && mCanSetFailedStatus)
        mFailing = true;

    if (mFailing)
    {
        // The timer is not reset: a bar still full fails again at once. It waits while a goal the
        // last move met still arrives: that move won the level.
        if (!aGoalArrives())
            mFailTimer += dt;
        if (mFailTimer >= kFailDelay)
        {
            if (!owner->isLevelGoalReached())
            {
                owner->mLevelFailed = true;
                owner->mLevelFailReason = kFailReasonNoMoves;
            }
            mFailing = false;
        }
    }

    bar.update(dt);

    if (mScene)
    {
        goal_scene::setAlpha(mScene.get(), owner->mGamefieldAlpha);
        mScene->update(dt);
    }
    if (mCounterText)
        mCounterText->setText(std::to_string(mActionsCount));

    if (mActive && mWarning)
    {
        if (static_cast<float>(mActionsCount) / kBarMoves <= 0.2f && !mConverting && !owner->mLevelFailed)
            goal_scene::showWarning(mWarning);
        else
            goal_scene::hideWarning(mWarning, false);
        mWarning->update(dt);
    }
    colorStepDots();
}

void ActionsCounterGameElement::colorStepDots()
{
    AE::ISceneNode* dots = mRootGroup ? AE::findNode(mRootGroup, "s_hodi_step_progress_psd") : nullptr;
    if (!dots)
        return;
    // The count may pass 0 on the last move: no tier below the first.
    const int moves = std::max(mActionsCount, 0);
    const int tier = moves / kBarMoves;
    const int rest = moves % kBarMoves;
    const Tier colors = tier < 5 ? kTiers[tier] : Tier{VX::Color::fromBytes(0, 0, 0, 0), VX::Color::fromBytes(0, 0, 0, 0)};
    const auto& children = dots->getChildren();
    const int count = static_cast<int>(children.size());
    for (int i = 0; i < count; ++i)
    {
        const VX::Color pick = count - i - 1 < rest ? colors.next : colors.base;
        const std::uint8_t alpha = children[i]->getColor().a();
        children[i]->setColor(VX::Color::fromBytes(pick.r(), pick.g(), pick.b(), alpha));
    }
}

void ActionsCounterGameElement::drawMiddleLayers()
{
    if (owner && mScene)
        AE::drawScene(mScene.get());
}

void ActionsCounterGameElement::drawBottomLayers()
{
    if (mTails)
        mTails->draw();
}

int ActionsCounterGameElement::save(SaveGameOutputSerializer& out)
{
    IGameElement::save(out);
    if (mChipDestroyTrigger)
        out.saveObject("mChipDestroyTrigger", *mChipDestroyTrigger);
    out.saveInt("mActionsCount", mActionsCount);
    const int result = out.saveBool("mCanSetFailedStatus", mCanSetFailedStatus);
    // The bar eases to the count: a load that started it again showed it sliding from the level's start.
    if (mProgressiveScene)
        out.saveObject("mProgressiveScene", *mProgressiveScene);
    return result;
}

int ActionsCounterGameElement::load(SaveGameInputSerializer& in)
{
    IGameElement::load(in);
    if (mChipDestroyTrigger)
        in.loadObject("mChipDestroyTrigger", *mChipDestroyTrigger);
    in.loadInt("mActionsCount", mActionsCount);
    const int result = in.loadBool("mCanSetFailedStatus", mCanSetFailedStatus);
    loadDisplayOrStand(in, "mProgressiveScene", mProgressiveScene.get(), barShare(mActionsCount));
    // A loaded move limit runs as it ran when saved: a tutorial holds it off during its steps.
    if (mActive)
        activate();
    return result;
}
