/*
 * Moves two lines over the field, each advancing one step when chips have been destroyed at all
 * kParts places along it. loadParameters builds both lines from level keys that differ only in
 * their prefix, and the element passes activation, updates, drawing and saving on to them. A
 * line's trigger calls onChipsDestroyed, which fills mFilledClusters and lights the matching part
 * markers; a full set leads to step, which empties it and shifts mPosition. The goal is met when
 * both lines are done.
 */
#include "game/game_elements/field_objects/ding_dong_game_element.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_node.h"
#include "core/log_system.h"
#include "core/random.h"
#include "game/game_elements/core/element_names.h"
#include "game/game_elements/core/element_parameters.h"
#include "game/game_elements/core/field_visibility.h"
#include "game/game_elements/core/goal_scene.h"
#include "game/game_elements/core/goal_trigger.h"
#include "game/game_elements/field_objects/zone_cells.h"
#include "game/game_field/chip.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <pugixml.hpp>

namespace {

// Steps, offsets and the start are cells: a line walks at most a few fields.
constexpr int kMaxDingDongSteps = 64;

// A null marker is skipped, so a line whose scene lacks one still counts and steps.
void restart(AE::Marker* marker)
{
    if (marker)
        marker->play(true);
}

} // namespace

// The trigger's callback holds this line, so the trigger is released before the line is gone. Only
// a scene the line owns is deleted.
DingDongGameElement::Line::~Line()
{
    if (mOwner)
        goal_trigger::release(mOwner->manager, mTrigger);
    if (mSceneOwned)
        delete mScene;
}

void DingDongGameElement::Line::loadParameters(const pugi::xml_node& node, const std::string& prefix)
{
    // Joins the line's prefix and the stem: "Left" and "LineScene" give "LeftLineScene".
    const auto key = [&](const char* stem) { return prefix + stem; };
    const std::string sceneName = getStringParameter(node, key("LineScene").c_str());
    mScene = sceneName.empty() ? nullptr : mOwner->resolveSceneNode(sceneName, mSceneOwned);
    if (sceneName.empty()) // a name that loads nothing was told by resolveSceneNode
        ElementParameters::warn(key("LineScene").c_str(), "names no scene; the line shows nothing");
    AE::ISceneNode* holder = mScene ? zone_cells::markerHolder(mScene, mSceneOwned) : nullptr;
    if (holder && mSceneOwned)
        holder->stop(true); // no part lights and nothing moves before play asks

    // The counts are read whatever the scene: a line without one still counts and steps.
    // A line moves over the field's cells: its counts and offsets stay within a few fields.
    mStepsCount = ElementParameters::count(node, key("StepsCount").c_str(), 0, 0, kMaxDingDongSteps);
    mStepOffsetY = ElementParameters::count(node, key("StepOffsY").c_str(), 0, -kMaxDingDongSteps, kMaxDingDongSteps);
    mStepOffsetX = ElementParameters::count(node, key("StepOffsX").c_str(), 0, -kMaxDingDongSteps, kMaxDingDongSteps);
    mPosition = static_cast<std::uint32_t>(ElementParameters::count(node, key("InitialPos").c_str(), 0, 0, kMaxDingDongSteps));
    // Has to come before the end position and the marker list, since it may lower mStepsCount, on
    // which both depend.
    keepOnField(prefix);
    // Start 2 with three steps of 2 ends at 8. The y offset counts only when the x offset is zero,
    // here as in step and onChipsDestroyed.
    mEndPosition = static_cast<int>(mPosition) + mStepsCount * (mStepOffsetX != 0 ? mStepOffsetX : mStepOffsetY);
    mStepMarkers.assign(static_cast<std::size_t>(mStepsCount), nullptr);
    // Marker names count from 1 and the list from 0: "moving_step_1" sits at index 0, where
    // mCurrentStep starts.
    for (int i = 1; i <= mStepsCount; ++i)
        mStepMarkers[static_cast<std::size_t>(i - 1)] =
            ElementParameters::marker(key("LineScene").c_str(), holder, "moving_step_" + std::to_string(i));
    // The numbering runs backwards: index 0 holds the part with the highest number and the last
    // index holds "part_1". mFilledClusters uses the same index.
    for (int j = 0; j < kParts; ++j)
        mPartMarkers[static_cast<std::size_t>(j)] =
            ElementParameters::marker(key("LineScene").c_str(), holder, "part_" + std::to_string(kParts - j));
    mDisappearanceMarker = ElementParameters::marker(key("LineScene").c_str(), holder, "disappearance");

    mTrigger = goal_trigger::watchDestroyedChips(mOwner->manager, [this](std::vector<Chip*>* chips) { onChipsDestroyed(chips); });

    mStepsGroupsCount = ElementParameters::count(node, key("StepsGroupsCount").c_str(), 0, 0, kMaxDingDongSteps);
    // The count may be read as 0, and the remainder taken below and in step would then divide by
    // zero.
    if (mStepsGroupsCount < 1)
    {
        ElementParameters::warn(key("StepsGroupsCount").c_str(),
                                "= " + std::to_string(mStepsGroupsCount) + " is below 1; one group is used");
        mStepsGroupsCount = 1;
    }
    mCurrentStepGroup = static_cast<std::uint32_t>(VX::rand15() % mStepsGroupsCount);
    mCurrentStep = 0;
    mFilledClusters.fill(false);

    mSound = ElementSound("lenta_color_sound");
}

void DingDongGameElement::Line::keepOnField(const std::string& prefix)
{
    // The position is a column of the field for a line stepping along x, a row otherwise; a line
    // whose steps leave the field could never be done.
    const bool columns = mStepOffsetX != 0;
    const int step = columns ? mStepOffsetX : mStepOffsetY;
    // Columns run from 0 and rows from 1: a field 8 wide and 8 high allows columns 0..7 and rows
    // 1..8. onChipsDestroyed follows the same numbering when it takes 1 off the row.
    const int first = columns ? 0 : 1;
    const int last = columns ? ElementParameters::fieldWidth() - 1 : ElementParameters::fieldHeight();
    // A line with no offset never leaves its place, and an empty range gives nothing to test
    // against, so the count stays as read.
    if (step == 0 || last < first)
        return;
    const int start = static_cast<int>(mPosition);
    const std::string lines = (columns ? " columns " : " rows ") + std::to_string(first) + ".." + std::to_string(last);
    if (start < first || start > last)
    {
        ElementParameters::refuse((prefix + "InitialPos").c_str(),
                                  "= " + std::to_string(start) + " lies outside the field's" + lines);
        // With the count at 0 the loop below does not run and the next test returns, so the second
        // message is not given as well.
        mStepsCount = 0;
    }
    // Counts the steps that land on the field. With columns 0..7, start 2, offset 3 and four steps
    // wanted, the first lands on 5 and the second would land on 8, so one step is kept. Both
    // bounds are tested because the offset may be negative.
    int steps = 0;
    while (steps < mStepsCount && start + (steps + 1) * step >= first && start + (steps + 1) * step <= last)
        ++steps;
    if (steps == mStepsCount)
        return;
    ElementParameters::warn((prefix + "StepsCount").c_str(), "= " + std::to_string(mStepsCount) +
                                                               " walks the line off the field's" + lines + "; " +
                                                               std::to_string(steps) + " is used");
    mStepsCount = steps;
}

bool DingDongGameElement::Line::disappearing() const
{
    // A line without this marker is never seen as disappearing, so it takes chips without a pause.
    return mDisappearanceMarker && mDisappearanceMarker->getState() == AE::Marker::kPlaying;
}

void DingDongGameElement::Line::onChipsDestroyed(std::vector<Chip*>* chips)
{
    // Chips destroyed during this animation are dropped, not kept for the next round.
    if (disappearing())
        return;
    bool hit = false;
    bool lit = false;
    for (const Chip* chip : *chips)
    {
        int index = -1;
        // For a line on column 3, a chip at x 3.5 is exactly on it, while one at x 3.9 is 0.4 off
        // and is ignored. The other coordinate gives the place along the line: y 2.5 is cut to 2
        // and becomes index 1.
        if (mStepOffsetX != 0)
        {
            if (std::fabs(chip->mPosition.x - 0.5f - static_cast<float>(mPosition)) < 0.3f)
                index = static_cast<int>(chip->mPosition.y) - 1;
        }
        else if (std::fabs(chip->mPosition.y - 0.5f - static_cast<float>(mPosition)) < 0.3f)
            index = static_cast<int>(chip->mPosition.x);
        // Drops chips off the line, whose index is still -1, and those beyond its kParts places.
        if (index < 0 || index >= kParts)
            continue;
        hit = true;
        bool& filled = mFilledClusters[static_cast<std::size_t>(index)];
        // Only the first chip at a place lights its part, so further chips there do not restart
        // the marker.
        if (!filled)
        {
            restart(mPartMarkers[static_cast<std::size_t>(index)]);
            lit = true;
        }
        filled = true;
    }
    if (lit)
        mSound.play();
    // Tested after the whole batch, so one batch gives at most one step and surplus chips do not
    // carry over. A batch that missed the line does not move it.
    if (hit && std::all_of(mFilledClusters.begin(), mFilledClusters.end(), [](bool filled) { return filled; }))
        step();
}

void DingDongGameElement::Line::step()
{
    mFilledClusters.fill(false);
    // Uses mCurrentStep before it is raised, as the index of the step now being made.
    if (mCurrentStep < mStepMarkers.size())
        restart(mStepMarkers[mCurrentStep]);
    ++mCurrentStep;
    // A negative offset wraps when made unsigned, and the addition wraps back: position 5 with
    // offset -2 gives 3. This relies on the new position not being below zero, which keepOnField
    // ensures for the steps it allows.
    mPosition += static_cast<std::uint32_t>(mStepOffsetX != 0 ? mStepOffsetX : mStepOffsetY);
    // Asked after the step was counted, so the disappearance plays between steps but not after the
    // last one; the trigger is then switched off and no further batch arrives.
    if (!done())
        restart(mDisappearanceMarker);
    mCurrentStepGroup = static_cast<std::uint32_t>(VX::rand15() % mStepsGroupsCount);
    if (done())
        goal_trigger::switchOff(mTrigger);
}

void DingDongGameElement::Line::update(float dt)
{
    if (mScene && mSceneOwned)
    {
        fadeNode(mScene, fieldVisibility(mOwner->owner));
        mScene->update(dt);
    }
}

void DingDongGameElement::Line::draw(float from, float to) const { goal_scene::drawOwnedRange(mScene, mSceneOwned, from, to); }

void DingDongGameElement::Line::showSavedState()
{
    // mCurrentStep counts the steps made, so the last one is at index mCurrentStep - 1: after two
    // steps, "moving_step_2" is finished. The upper bound covers a saved count larger than the
    // level's number of steps.
    if (mCurrentStep > 0 && mCurrentStep <= mStepMarkers.size() && mStepMarkers[mCurrentStep - 1])
        mStepMarkers[mCurrentStep - 1]->finish();
    for (int j = 0; j < kParts; ++j)
        if (mFilledClusters[static_cast<std::size_t>(j)] && mPartMarkers[static_cast<std::size_t>(j)])
            mPartMarkers[static_cast<std::size_t>(j)]->finish();
}

int DingDongGameElement::Line::save(SaveGameOutputSerializer& out)
{
    out.saveUnsigned("mCurrentStep", mCurrentStep);
    out.saveUnsigned("mCurrentStepGroup", mCurrentStepGroup);
    out.saveUnsigned("mPosition", mPosition);
    if (mTrigger)
        out.saveObject("mTrigger", *mTrigger);
    return out.saveBoolArray("mFilledClusters", mFilledClusters.data(), kParts);
}

// Step count, offsets, end position and markers are not saved. They come from loadParameters,
// which must have run before, as showSavedState works on those markers.
int DingDongGameElement::Line::load(SaveGameInputSerializer& in)
{
    in.loadUnsigned("mCurrentStep", mCurrentStep);
    in.loadUnsigned("mCurrentStepGroup", mCurrentStepGroup);
    in.loadUnsigned("mPosition", mPosition);
    if (mTrigger)
        in.loadObject("mTrigger", *mTrigger);
    const int result = in.loadBoolArray("mFilledClusters", mFilledClusters.data(), kParts);
    showSavedState();
    return result;
}

DingDongGameElement::DingDongGameElement(GameElementsManager* manager, ElementHost* owner) : IGameElement(manager, owner) {}

// The lines are members and so are destroyed before the base part, whose manager each line's
// destructor still reads.
DingDongGameElement::~DingDongGameElement() = default;

void DingDongGameElement::loadParameters(const pugi::xml_node& node)
{
    mDing = std::make_unique<Line>(this);
    mDong = std::make_unique<Line>(this);
    mDing->loadParameters(node, "Left");
    mDong->loadParameters(node, "Right");
}

void DingDongGameElement::activate()
{
    // There are no lines until loadParameters has run, hence the null tests here and in the
    // methods below.
    for (Line* line : {mDing.get(), mDong.get()})
        if (line)
            goal_trigger::switchOn(line->mTrigger);
}

void DingDongGameElement::deactivate()
{
    for (Line* line : {mDing.get(), mDong.get()})
        if (line)
            goal_trigger::switchOff(line->mTrigger);
}

void DingDongGameElement::update(float dt)
{
    for (Line* line : {mDong.get(), mDing.get()})
        if (line)
            line->update(dt);
}

void DingDongGameElement::drawLines(float from, float to) const
{
    // mDong is drawn first, so mDing lies over it where they overlap.
    for (const Line* line : {mDong.get(), mDing.get()})
        if (line)
            line->draw(from, to);
}

void DingDongGameElement::drawTopLayers() { drawLines(1.0f, std::numeric_limits<float>::max()); }

// lowest() is the most negative float; min() would be the smallest positive one and leave out
// everything below zero.
void DingDongGameElement::drawBottomLayers() { drawLines(std::numeric_limits<float>::lowest(), 0.0f); }

void DingDongGameElement::drawMiddleLayers() { drawLines(0.0f, 1.0f); }

// There is nothing in between: one finished line still gives 0, and so does an element whose lines
// have not been built.
float DingDongGameElement::getProgress() { return mDing && mDong && mDing->done() && mDong->done() ? 1.0f : 0.0f; }

int DingDongGameElement::save(SaveGameOutputSerializer& out)
{
    const int result = IGameElement::save(out);
    if (mDing)
        out.saveObject("mDing", *mDing);
    if (mDong)
        out.saveObject("mDong", *mDong);
    return result;
}

// Reads the base part, mDing and mDong in the order save wrote them; the returned value is the
// base part's result alone.
int DingDongGameElement::load(SaveGameInputSerializer& in)
{
    const int result = IGameElement::load(in);
    if (mDing)
        in.loadObject("mDing", *mDing);
    if (mDong)
        in.loadObject("mDong", *mDong);
    return result;
}
