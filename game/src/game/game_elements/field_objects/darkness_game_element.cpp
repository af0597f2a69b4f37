/*
 * Covers the field in darkness around a circle of light that grows when chips of one group are
 * destroyed and shrinks after a pause without them. The progress scene's target value is the real
 * state: ribbons are launched toward it, update lowers it and derives the radius from it. The
 * radius then shapes the fog, reveals hidden objects and gives the level's progress. The list of
 * hidden objects holds only those not yet found, so it shrinks during play. A save must be loaded
 * after the parameters, which build that list.
 */
#include "game/game_elements/field_objects/darkness_game_element.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_node.h"
#include "core/log_system.h"
#include "game/game_elements/arcade/marker_holder.h"
#include "game/game_elements/core/element_host.h"
#include "game/game_elements/core/element_names.h"
#include "game/game_elements/core/element_parameters.h"
#include "game/game_elements/core/field_visibility.h"
#include "game/game_elements/core/goal_trigger.h"
#include "game/game_elements/core/scene_progress_with_ribbons.h"
#include "game/game_elements/field_objects/zone_cells.h"
#include "game/game_field/chip.h"
#include "game/game_field/game_field_properties.h"
#include "game/game_field/scenes/progressive_scene.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Puts a number into a parameter or marker name: "rizka%i" with 2 gives "rizka2". Text beyond 63
// characters is cut.
std::string numbered(const char* format, int i)
{
    char text[64];
    std::snprintf(text, sizeof text, format, i);
    return text;
}

} // namespace

DarknessGameElement::DarknessGameElement(GameElementsManager* manager, ElementHost* owner)
    : IGameElement(manager, owner), mDarkness(FogLayers::Form::FieldGrid, {1.0f, 1.0f}, {-1.3f, 1.3f}, "darkness_game_element")
{
}

DarknessGameElement::~DarknessGameElement()
{
    // The trigger's callback points at this element: it goes with it.
    goal_trigger::release(manager, mTrigger);
}

void DarknessGameElement::loadParameters(const pugi::xml_node& node)
{
    mDarkness.configure(node);
    mLightCenter = ElementParameters::point(node, "LightCenterX", "LightCenterY");
    // Radii in points, speeds in points per second, a delay in seconds: none of them negative (a
    // shrink speed below 0 would grow the light and win the level at once).
    constexpr float kFar = 100000.0f;
    // The light starts at the initial radius, which is also the zero point for the progress.
    mInitialRadius = mLightningRadius = ElementParameters::number(node, "InitialRadius", 0.0f, 0.0f, kFar);
    mRadiusChangeSpeed = ElementParameters::number(node, "RadiusChangeSpeed", 0.0f, 0.0f, kFar);
    mDelayToDecraiseRadius = ElementParameters::number(node, "DelayToDecraiseRadius", 0.0f, 0.0f, 86400.0f);
    mRadiusDecraiseSpeed = ElementParameters::number(node, "RadiusDecraiseSpeed", 0.0f, 0.0f, kFar);
    mRadiusIncreaseCost = ElementParameters::number(node, "RadiusIncreaseCost", 0.0f, 0.0f, kFar);
    // The callback captures this element, which is why the destructor hands the trigger back.
    mTrigger = goal_trigger::watchDestroyedChips(manager, [this](std::vector<Chip*>* chips) { onChipsDestroyed(chips); });

    const std::string reference = getStringParameter(node, "ProgressScene");
    // resolveSceneNode sets this flag, and it is passed on so that the progress object knows
    // whether the scene is its own to free.
    bool owned = false;
    AE::ISceneNode* scene = reference.empty() ? nullptr : resolveSceneNode(reference, owned);
    if (!scene && reference.empty())
        ElementParameters::warn("ProgressScene", "names no scene; nothing is shown");
    else if (scene)
    {
        const VX::Color tails = ElementParameters::tint(node, "Tails");
        mProgress = std::make_unique<SceneProgressWithRibbons>(
            scene, owned, "progress", tails, ElementParameters::point(node, "TailsDestX", "TailsDestY"));
        // A target of 0 corresponds to the initial radius, so the light does not grow before chips
        // are destroyed.
        mProgress->mProgressiveScene->mTargetValue = 0.0f;
    }

    // Collects the largest appear radius of the three objects.
    mMaxRadius = 0.0f;
    AE::ISceneNode* back = owner ? owner->mBackScene : nullptr;
    for (int i = 1; i <= 3; ++i)
    {
        DarknessHiddenObject object;
        const std::string anim = getStringParameter(node, numbered("HiddenObject%iAppearAnim", i).c_str());
        object.radius = ElementParameters::number(node, numbered("HiddenObject%iAppearRadius", i).c_str(), ElementParameters::kDistance);
        // Stored from 0 while parameter and marker names count from 1; update adds the 1 back.
        // Saves hold the value from 0.
        object.index = i - 1;
        // The back scene may be missing; an empty name is an object with nothing to show.
        if (!anim.empty())
        {
            const std::string key = numbered("HiddenObject%iAppearAnim", i);
            if (AE::ISceneNode* holder = markerHolder(back, anim.c_str()))
                object.appear = ElementParameters::marker(key.c_str(), holder, anim);
            else
                ElementParameters::warn(key.c_str(), "= \"" + anim + "\" names no marker of the back scene; it does not play");
        }
        // Added even without an animation: its radius still counts toward the maximum and its tick
        // mark still plays.
        mHiddenObjects.push_back(object);
        // Ticks start stopped; update plays each one when its object is found.
        if (AE::ISceneNode* holder = progressMarkers())
            if (AE::Marker* tick = holder->getMarker(numbered("rizka%i", i)))
                tick->stop(true);
        mMaxRadius = std::max(mMaxRadius, object.radius);
    }
    mTimeToDecraiseRadius = mDelayToDecraiseRadius;
    // The group whose chips feed the light; it is fixed here and not a level parameter.
    mLightChipGroup = 5;
}

// Gives null when the level shows no progress scene, so callers must check before asking for a
// tick mark.
AE::ISceneNode* DarknessGameElement::progressMarkers() const
{
    if (!mProgress || !mProgress->mProgressiveScene)
        return nullptr;
    return zone_cells::markerHolder(mProgress->mProgressiveScene->getScene(), mProgress->mProgressiveScene->mOwnScene);
}

void DarknessGameElement::activate()
{
    goal_trigger::switchOn(mTrigger);
    // The full pause is granted again at each activation, so the light does not shrink at once.
    mTimeToDecraiseRadius = mDelayToDecraiseRadius;
}

void DarknessGameElement::deactivate() { goal_trigger::switchOff(mTrigger); }

// Runs for each destroyed batch, cascades included. Every chip of the light's group sends its own
// ribbons, so larger matches add more light.
void DarknessGameElement::onChipsDestroyed(std::vector<Chip*>* chips)
{
    const GameFieldProperties* grid = zone_cells::workingCells(owner);
    for (const Chip* chip : *chips)
    {
        if (chip->mGroup != mLightChipGroup)
            continue;
        // Set before the checks below, so the pause restarts even when no ribbon can be launched.
        mTimeToDecraiseRadius = mDelayToDecraiseRadius;
        // Without a goal to grow toward a chip carries nothing.
        if (!mProgress || radiusSpan() <= 0.0f || !grid)
            continue;
        const VX::Vector2<float> from{grid->mCellWidth * chip->mPosition.x + static_cast<float>(grid->mGridOffsetX),
                                      grid->mCellHeight * chip->mPosition.y + static_cast<float>(grid->mGridOffsetY)};
        // The gain is given as a share of the span: a cost of 20 points with a span of 400 makes
        // 0.05.
        mProgress->launchRibbons(from, mRadiusIncreaseCost / radiusSpan());
    }
}

// The order matters: the progress moves first, then the pause and shrinking, then the radius, and
// only then the fog and hidden objects, which thus see this frame's radius.
void DarknessGameElement::update(float dt)
{
    mTime += dt;
    const float visibility = fieldVisibility(owner);
    if (mProgress)
        mProgress->update(dt, visibility);
    mTimeToDecraiseRadius -= dt;
    const float span = radiusSpan();
    if (mProgress && span > 0.0f)
    {
        // A reference, so the shrinking below changes the progress scene itself and not a copy.
        float& target = mProgress->mProgressiveScene->mTargetValue;
        // Points per second become a share of the span: at 20 points per second, a 0.05 s frame
        // and a span of 400, the target falls by 0.0025, one point of radius. It stops at 0, so
        // the light never shrinks below its initial radius.
        if (mTimeToDecraiseRadius < 0.0f)
            target = std::max(0.0f, target - dt * mRadiusDecraiseSpeed / span);
        // Derived anew each frame, so a change made to the radius alone is lost here. A target of
        // 0.5 with a span of 400 and an initial radius of 100 gives 300.
        mLightningRadius = target * span + mInitialRadius;
    }
    // The fog is built by the first draw, so earlier updates skip it.
    if (const GameFieldProperties* grid = zone_cells::workingCells(owner); grid && mDarkness.built())
        mDarkness.updateFieldGrid(*grid, mTime, mLightCenter, mLightningRadius, visibility);
    for (auto object = mHiddenObjects.begin(); object != mHiddenObjects.end();)
    {
        if (!passed(*object))
        {
            ++object;
            continue;
        }
        // Null for an object without an animation or whose marker was not found; it still counts
        // as found.
        if (object->appear)
            object->appear->play(true);
        if (AE::ISceneNode* holder = progressMarkers())
            if (AE::Marker* tick = holder->getMarker(numbered("rizka%i", object->index + 1)))
                tick->play(true);
        // Taken out after playing, so the animation starts once even if the light shrinks and
        // grows past it again. erase returns the next element, which is why the loop header does
        // not advance.
        object = mHiddenObjects.erase(object);
    }
}

void DarknessGameElement::drawBottomLayers()
{
    // The field draws its bottom layers after the chips: the darkness must lie over them.
    if (const GameFieldProperties* grid = zone_cells::workingCells(owner))
    {
        // Built on first use, when a working grid is at hand; a level without fog layers never
        // builds.
        if (!mDarkness.built() && mDarkness.count() > 0)
        {
            mDarkness.build(*grid);
            // Written now, so that the first frame already shows the circle.
            mDarkness.updateFieldGrid(*grid, mTime, mLightCenter, mLightningRadius, fieldVisibility(owner));
        }
        mDarkness.drawAll();
    }
    if (mProgress)
        mProgress->draw(-FLT_MAX, FLT_MAX, fieldVisibility(owner));
}

// Follows the current radius, so it can fall again. With an initial radius of 100 and a span of
// 400, a radius of 300 gives 0.5. The cap of 1.05 lets a small overshoot show. A span of 0 or less
// has nothing to reach and counts as done, which also avoids the division by zero.
float DarknessGameElement::getProgress()
{
    const float span = radiusSpan();
    if (span <= 0.0f)
        return 1.0f;
    return std::clamp((mLightningRadius - mInitialRadius) / span, 0.0f, 1.05f);
}

// For an object at 500, a light of 499.6 is enough, while 499.5 is not, as the comparison is
// strict.
bool DarknessGameElement::passed(const DarknessHiddenObject& object) const
{
    // Half a pixel of slack: the light that reaches the goal radius exactly (a sum of comets' thirds)
    // must show the object standing at it, or the goal's own object would never appear.
    return object.radius < mLightningRadius + 0.5f;
}

// Removes objects within reach without playing anything, unlike update; meant for saving and
// loading.
void DarknessGameElement::dropPassedHiddenObjects()
{
    std::erase_if(mHiddenObjects, [&](const DarknessHiddenObject& object) { return passed(object); });
}

int DarknessGameElement::save(SaveGameOutputSerializer& out)
{
    IGameElement::save(out);
    out.saveFloat("mLightningRadius", mLightningRadius);
    out.saveFloat("mRadiusIncreaseCost", mRadiusIncreaseCost);
    out.saveFloat("mTimeToDecraiseRadius", mTimeToDecraiseRadius);
    out.saveFloat("mRadiusDecraiseSpeed", mRadiusDecraiseSpeed);
    int result = out.saveFloat("mTime", mTime);
    if (mTrigger)
        out.saveObject("mTrigger", *mTrigger);
    if (mProgress)
        result = out.saveObject("mProgress", *mProgress);
    // Done before the list is written, so an object already in the light is saved as found.
    dropPassedHiddenObjects();
    // The light shrinks again after it grew: the objects it found are kept by their numbers, not
    // by the radius of the moment.
    std::vector<std::uint32_t> hidden;
    // Lists the objects still hidden: with only the first one found, the list is 1, 2.
    for (const DarknessHiddenObject& object : mHiddenObjects)
        hidden.push_back(static_cast<std::uint32_t>(object.index));
    // Written even when empty, which tells load that everything was found, as opposed to a save
    // without the list.
    out.saveUnsignedVector("mHiddenObjects", hidden);
    return result;
}

// Only takes objects away from the list that loadParameters filled. Trigger and progress are read
// under the same conditions as they were written.
int DarknessGameElement::load(SaveGameInputSerializer& in)
{
    IGameElement::load(in);
    in.loadFloat("mLightningRadius", mLightningRadius);
    in.loadFloat("mRadiusIncreaseCost", mRadiusIncreaseCost);
    in.loadFloat("mTimeToDecraiseRadius", mTimeToDecraiseRadius);
    in.loadFloat("mRadiusDecraiseSpeed", mRadiusDecraiseSpeed);
    int result = in.loadFloat("mTime", mTime);
    if (mTrigger)
        in.loadObject("mTrigger", *mTrigger);
    if (mProgress)
        result = in.loadObject("mProgress", *mProgress);
    // A save without the list (an older one) knows the found objects by the radius alone.
    std::vector<std::uint32_t> hidden;
    // A result of 0 means the list was read. Only then is it applied; otherwise a missing list
    // would look like an empty one and remove every object.
    if (in.loadUnsignedVector("mHiddenObjects", hidden) == 0)
        std::erase_if(mHiddenObjects, [&](const DarknessHiddenObject& object) {
            return std::find(hidden.begin(), hidden.end(), static_cast<std::uint32_t>(object.index)) == hidden.end();
        });
    // Needs the radius loaded above. For a save without the list this is the only step that
    // removes found objects.
    dropPassedHiddenObjects();
    return result;
}
