/*
 * Runs a matching game in rounds and turns each finished round into one step of a line. The
 * trigger reports destroyed chips to onChipsDestroyed, which either sends comets through
 * launchRibbons or resets the round through wrongMove; update() moves the comets, marks a side
 * Collected when its comets have arrived, and once both sides are collected calls advanceLine and
 * later shows a new pair. mChipState ties these methods together, going from Waiting through
 * Flying and Collected to Gone for each side. Comets come from a fixed pool and return to it when
 * finished. loadParameters has to run before load(), which uses its icons and the line's end.
 */
#include "game/game_elements/goals/chip_pair_progress_game_element.h"
#include "game/game_elements/core/element_names.h"
#include "game/game_elements/core/element_parameters.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_node.h"
#include "game/services/task.h"
#include "game/services/task_manager.h"
#include "core/log_system.h"
#include "core/random.h"
#include "game/game_field/chip.h"
#include "game/game_elements/core/goal_scene.h"
#include "game/game_elements/core/goal_trigger.h"
#include "game/game_field/game_field.h"
#include "game/game_field/game_tasks.h"
#include "game/game_field/tails/random_path_ribbon.h"
#include "game/game_elements/core/element_host.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"
#include "sound_system/sound_manager.h"

#include <algorithm>
#include <string>

namespace {

constexpr float kMoveLineSoundDelay = 0.88f;
constexpr const char* kSides[2] = {"Left", "Right"};
constexpr const char* kSplashMarkers[2] = {"left_splash", "right_splash"};

// Gone counts as open just as Waiting does; a side is closed only while its comets fly or after it
// was collected.
bool isOpen(std::int32_t state)
{
    return state != ChipPairProgressGameElement::Flying && state != ChipPairProgressGameElement::Collected;
}

// A missing marker counts as not playing, so an icon without a disappear marker does not hold up
// the next pair.
bool isPlaying(const AE::Marker* marker) { return marker && marker->getState() == AE::Marker::kPlaying; }

void play(AE::Marker* marker)
{
    if (marker)
        marker->play(true);
}

void stopMarkers(AE::ISceneNode* icon)
{
    if (icon)
        icon->stopMarkers(false, false);
}

} // namespace

ChipPairProgressGameElement::ChipPairProgressGameElement(GameElementsManager* manager, ElementHost* owner)
    : IGameElement(manager, owner)
{
}

ChipPairProgressGameElement::~ChipPairProgressGameElement()
{
    // The trigger's callback captures this, so it goes first. The groups and the free list hold
    // plain pointers into mRibbons and are emptied before the comets are destroyed; the parameters
    // that created the comets go after them.
    goal_trigger::release(manager, mTrigger);
    mRibbonGroups.clear();
    mFreeRibbons.clear();
    mRibbons.clear();
    mRibbonParametres.reset();
    if (mOwnScene)
        delete mSceneNode;
}

void ChipPairProgressGameElement::loadParameters(const pugi::xml_node& node)
{
    const std::string reference = getStringParameter(node, "ProgressScene");
    bool owned = false;
    mSceneNode = resolveSceneNode(reference, owned);
    mOwnScene = mSceneNode && owned;
    if (reference.empty()) // a name that finds nothing was told by resolveSceneNode
        ElementParameters::warn("ProgressScene", "names no scene; nothing is shown");

    // Columns or rows of a field, walked forward only: a negative offset never reaches the end.
    constexpr int kMaxPairSteps = 64;
    mInitialPos = static_cast<std::uint32_t>(ElementParameters::count(node, "InitialPos", 0, 0, kMaxPairSteps));
    mPosition = mInitialPos;
    const auto steps = static_cast<std::uint32_t>(ElementParameters::count(node, "StepsCount", 0, 0, kMaxPairSteps));
    mStepOffsY = static_cast<std::uint32_t>(ElementParameters::count(node, "StepOffsY", 0, 0, kMaxPairSteps));
    mStepOffsX = static_cast<std::uint32_t>(ElementParameters::count(node, "StepOffsX", 0, 0, kMaxPairSteps));
    // The end is tested by equality, so it must be a whole number of the same steps that
    // advanceLine takes, with the X offset winning over Y in both places. InitialPos 2, 4 steps
    // and StepOffsX 3 give 14, reached through 5, 8 and 11. With both offsets 0 the end equals the
    // start.
    mFinalPos = mInitialPos + steps * (mStepOffsX != 0 ? mStepOffsX : mStepOffsY);

    for (int side = 0; side < 2; ++side)
    {
        const std::string suffix = kSides[side];
        const std::string path = getStringParameter(node, ("ChipIcon" + suffix).c_str());
        AE::ISceneNode* icon = mSceneNode ? mSceneNode->findByPath(path.c_str()) : nullptr;
        mIconNodes[side] = icon;
        // Starting as Gone makes the first update() show a pair. A side without an icon keeps this
        // state too and still takes part in the rounds, only unseen.
        mChipState[side] = Gone;
        if (!icon)
        {
            if (mSceneNode)
                ElementParameters::warn(("ChipIcon" + suffix).c_str(),
                                        "= \"" + path + "\" names no node of \"" + reference + "\"; the side shows nothing");
            continue;
        }
        const auto marker = [&](const std::string& key) {
            return ElementParameters::marker(key.c_str(), icon, getStringParameter(node, key.c_str()));
        };
        mAppearMarkers[side] = marker("ChipAppearAnim" + suffix);
        mDisappearMarkers[side] = marker("ChipDisappearAnim" + suffix);
        mFlashingMarkers[side] = marker("ChipFlashingAnim" + suffix);
        mStopFlashingMarkers[side] = marker("ChipStopFlashingAnim" + suffix);
    }
    if (mSceneNode)
        for (int side = 0; side < 2; ++side)
            mSplashMarkers[side] = ElementParameters::marker("ProgressScene", mSceneNode, kSplashMarkers[side]);

    mTrigger = goal_trigger::watchDestroyedChips(manager, [this](std::vector<Chip*>* chips) { onChipsDestroyed(chips); });
    // Moves made before this point are taken as already seen, so they do not open the gate.
    mPlayerActionsCount.mLastSeen = playerMoveCount(owner);
    createRibbons();
    mMoveLineSound = ElementSound("loc_3_1_move_line_sound");
    mFlashSound = ElementSound("loc_3_1_line_circle_flash_sound");
    mWrongSound = ElementSound("loc_3_1_line_circle_wrong_sound");
}

void ChipPairProgressGameElement::createRibbons()
{
    mRibbonParametres = std::make_unique<RandomPathRibbonParametres>();
    mRibbonParametres->setCometDefaults(VX::Color::fromBytes(255, 255, 255, 255));
    for (int i = 0; i < kRibbonCount; ++i)
    {
        // mRibbons owns the comet; the free list only borrows it.
        mRibbons.emplace_back(static_cast<RandomPathRibbon*>(mRibbonParametres->createTail()));
        mFreeRibbons.push_back(mRibbons.back().get());
    }
}

void ChipPairProgressGameElement::onChipsDestroyed(std::vector<Chip*>* chips)
{
    // At its end the line has nothing to collect: the hidden last icons would otherwise still be
    // lit and take the line past its last step.
    if (mPosition == mFinalPos)
        return;
    if (!mPlayerActionsCount.passes(playerMoveCount(owner)))
        return;
    if (chips->empty())
        return;

    const auto screenPosition = [this](const Chip& chip) { return goal_scene::chipScreenPosition(owner, chip); };

    // With both sides open the whole report is searched and a report without a match is simply
    // ignored. For icons 3 and 5, chips of groups 2 and 5 send comets to the side showing 5.
    if (isOpen(mChipState[0]) && isOpen(mChipState[1]))
    {
        for (const Chip* chip : *chips)
        {
            const int group = chip->mGroup;
            // The right side is asked first, so it gets the chip when both icons show the same
            // colour.
            if (group == mChipIconGroup[1])
                launchRibbons(1, screenPosition(*chip), group);
            else if (group == mChipIconGroup[0])
                launchRibbons(0, screenPosition(*chip), group);
            else
                continue;
            // One report serves at most one side, even if a later chip would fit the other.
            return;
        }
        return;
    }

    // Once a side is closed only the front chip decides. With the left side collected and the
    // right one showing 5, chips of groups 2 and 5 in that order are a wrong move, although the 5
    // would fit.
    const Chip& first = *chips->front();
    const int group = first.mGroup;
    if (isOpen(mChipState[1]) && group == mChipIconGroup[1])
        launchRibbons(1, screenPosition(first), group);
    else if (isOpen(mChipState[0]) && group == mChipIconGroup[0])
        launchRibbons(0, screenPosition(first), group);
    else
        wrongMove();
}

void ChipPairProgressGameElement::wrongMove()
{
    mWrongSound.play();
    stopMarkers(mIconNodes[0]);
    stopMarkers(mIconNodes[1]);
    for (int side = 0; side < 2; ++side)
    {
        // The state has to be read before it is overwritten, since Waiting would make the side
        // look open and skip its marker. The marker starts after stopMarkers above, which would
        // otherwise cut it off.
        if (!isOpen(mChipState[side]))
            play(mStopFlashingMarkers[side]);
        mChipState[side] = Waiting;
    }
}

void ChipPairProgressGameElement::launchRibbons(int side, VX::Vector2<float> from, int group)
{
    // The comets aim at the icon's first colour child whatever colour is shown; without an icon or
    // that child they fly to (0, 0).
    VX::Vector2<float> target{0.0f, 0.0f};
    if (mIconNodes[side])
        if (const AE::ISceneNode* colour = mIconNodes[side]->findByPath("/color_1"))
            target = colour->getWorldPosition();
    RibbonGroup launched;
    launched.side = side;
    // A short pool gives fewer comets, possibly none. An empty group still completes: update()
    // finds nothing that has not arrived, marks the side Collected and drops the group, so the
    // side does not stay Flying.
    const std::size_t count = std::min<std::size_t>(kRibbonsPerLaunch, mFreeRibbons.size());
    for (std::size_t i = 0; i < count; ++i)
    {
        RandomPathRibbon* ribbon = mFreeRibbons.front();
        mFreeRibbons.erase(mFreeRibbons.begin());
        ribbon->start(from, target);
        // Groups are numbered from 1 here, the colour lookup from 0.
        ribbon->setColor(getChipGroupColor(group - 1));
        launched.ribbons.push_back(ribbon);
    }
    mRibbonGroups.push_back(std::move(launched));
    mChipState[side] = Flying;
    if (auto* sounds = VX::SoundManager::getSingletonPtr())
        sounds->playSound("ribbon_flying_sound");
}

void ChipPairProgressGameElement::update(float dt)
{
    for (auto group = mRibbonGroups.begin(); group != mRibbonGroups.end();)
    {
        bool anyArrived = false;
        // These two start as true and are cleared by the first comet that is still under way, so a
        // group without comets counts as arrived and finished.
        bool allArrived = true;
        bool allFinished = true;
        for (RandomPathRibbon* ribbon : group->ribbons)
        {
            ribbon->update(dt);
            anyArrived = anyArrived || ribbon->isArrived();
            allArrived = allArrived && ribbon->isArrived();
            allFinished = allFinished && ribbon->isFinished();
        }
        // The splash and its sound answer the first comet only; firstArrived keeps the others from
        // repeating them.
        if (anyArrived && !group->firstArrived)
        {
            group->firstArrived = true;
            if (group->side < 2)
                play(mSplashMarkers[group->side]);
            mFlashSound.play();
        }
        if (allArrived && group->side < 2)
        {
            const int side = group->side;
            mChipState[side] = Collected;
            stopMarkers(mIconNodes[side]);
            play(mFlashingMarkers[side]);
            // Side 2 marks the arrival as handled. The group may live on until its comets have
            // finished, and without the mark each further update would set the side to Collected
            // again and restart the flashing.
            group->side = 2;
        }
        if (allFinished)
        {
            // The comets go to the back of the free list while launches take from the front, so
            // the pool is used in turn.
            mFreeRibbons.insert(mFreeRibbons.end(), group->ribbons.begin(), group->ribbons.end());
            group = mRibbonGroups.erase(group);
        }
        else
        {
            ++group;
        }
    }

    // The states become Gone in the same update as the step, so a pair is counted once. The branch
    // below can run in the next update at the earliest, and waits until both disappear markers
    // have stopped.
    if (mChipState[0] == Collected && mChipState[1] == Collected)
    {
        for (int side = 0; side < 2; ++side)
        {
            stopMarkers(mIconNodes[side]);
            play(mDisappearMarkers[side]);
            mChipState[side] = Gone;
        }
        advanceLine();
    }
    else if (mChipState[0] == Gone && mChipState[1] == Gone && !isPlaying(mDisappearMarkers[0]) &&
             !isPlaying(mDisappearMarkers[1]) && mPosition != mFinalPos)
    {
        // The remainder plus 1 gives groups 1 to 6: 13 % 6 + 1 is 2. The sides are drawn
        // separately and may show the same colour.
        showIcon(0, VX::rand15() % 6 + 1);
        showIcon(1, VX::rand15() % 6 + 1);
    }
}

void ChipPairProgressGameElement::advanceLine()
{
    // The marker is named after the position being left, so it is fetched before the increase: a
    // step from 5 to 8 plays "p5".
    if (mSceneNode)
        play(mSceneNode->getMarker("p" + std::to_string(mPosition)));
    const GameField* field = owner ? owner->mGameField : nullptr;
    if (field && field->mTaskManager && mMoveLineSound.index() != 0)
        field->mTaskManager->addTask(new Param1Task<unsigned, &GameTasks::playSound>(
            kMoveLineSoundDelay, 0, static_cast<unsigned>(mMoveLineSound.index())));
    mPosition += mStepOffsX != 0 ? mStepOffsX : mStepOffsY;
}

void ChipPairProgressGameElement::showIcon(int side, int group)
{
    if (AE::ISceneNode* icon = mIconNodes[side])
    {
        // Each colour child is switched on or off explicitly, because the icon still has the
        // colour of the previous pair enabled. Children that do not exist are skipped.
        for (int i = 1; i <= 7; ++i)
            if (AE::ISceneNode* colour = icon->findByPath(("/color_" + std::to_string(i)).c_str()))
                colour->setEnabled(i == group);
        // The icon is halted and rewound before its appear marker starts, so nothing of the last
        // round's animation carries over.
        icon->stop(true);
        icon->setTime(0.0f, true);
        stopMarkers(icon);
        play(mAppearMarkers[side]);
    }
    // Group and state are set even without an icon, as matching relies on them and not on the
    // scene.
    mChipIconGroup[side] = group;
    mChipState[side] = Waiting;
}

float ChipPairProgressGameElement::getProgress()
{
    // A line without steps is at its end from the start.
    if (mFinalPos == mInitialPos)
        return 1.0f;
    // Both differences are taken from the start, so the share does not depend on where the line
    // begins: from 2 to 14, position 8 gives 6 / 12 = 0.5.
    return static_cast<float>(mPosition - mInitialPos) / static_cast<float>(mFinalPos - mInitialPos);
}

void ChipPairProgressGameElement::activate() { goal_trigger::switchOn(mTrigger); }

void ChipPairProgressGameElement::deactivate() { goal_trigger::switchOff(mTrigger); }

void ChipPairProgressGameElement::drawBottomLayers()
{
    // Only launched comets are drawn; those in the free list belong to no group.
    for (const RibbonGroup& group : mRibbonGroups)
        for (RandomPathRibbon* ribbon : group.ribbons)
            ribbon->draw();
}

int ChipPairProgressGameElement::save(SaveGameOutputSerializer& out)
{
    IGameElement::save(out);
    out.saveUnsigned("mPosition", mPosition);
    // An icon whose chip is on its way is saved as collected, as a load shows it.
    std::array<std::int32_t, 2> states = mChipState;
    // The comets themselves are not saved, so a side stored as Flying would have nothing left to
    // complete it. The change is made on a copy and the running round goes on undisturbed.
    for (std::int32_t& state : states)
        if (state == Flying)
            state = Collected;
    out.saveIntArray("mChipState", states.data(), 2);
    out.saveIntArray("mChipIconGroup", mChipIconGroup.data(), 2);
    out.saveBool("mNeedChangeChipIcons", mNeedChangeChipIcons);
    out.saveBool("mNeedDisappearChipIcons", mNeedDisappearChipIcons);
    if (mTrigger)
        out.saveObject("mTrigger", *mTrigger);
    return out.saveUnsigned("mPlayerActionsCount", mPlayerActionsCount.mLastSeen);
}

int ChipPairProgressGameElement::load(SaveGameInputSerializer& in)
{
    IGameElement::load(in);
    in.loadUnsigned("mPosition", mPosition);
    in.loadIntArray("mChipState", mChipState.data(), 2);
    in.loadIntArray("mChipIconGroup", mChipIconGroup.data(), 2);
    in.loadBool("mNeedChangeChipIcons", mNeedChangeChipIcons);
    in.loadBool("mNeedDisappearChipIcons", mNeedDisappearChipIcons);
    if (mTrigger)
        in.loadObject("mTrigger", *mTrigger);
    const int result = in.loadUnsigned("mPlayerActionsCount", mPlayerActionsCount.mLastSeen);
    // A finished line shows no icons: collecting them again would step past its end. An icon
    // collected, or whose chip was on its way to it, stays collected and flashes.
    if (mPosition != mFinalPos)
    {
        // showIcon sets the state to Waiting, so the loaded states are copied first. A side saved
        // as Gone therefore comes back as Waiting with its stored group.
        const std::array<std::int32_t, 2> saved = mChipState;
        for (int side = 0; side < 2; ++side)
        {
            showIcon(side, mChipIconGroup[static_cast<std::size_t>(side)]);
            const std::int32_t state = saved[static_cast<std::size_t>(side)];
            if (state == Collected || state == Flying)
            {
                // If both sides are restored as Collected, the next update() takes the step that
                // was due.
                mChipState[static_cast<std::size_t>(side)] = Collected;
                stopMarkers(mIconNodes[static_cast<std::size_t>(side)]);
                play(mFlashingMarkers[static_cast<std::size_t>(side)]);
            }
        }
    }
    return result;
}
