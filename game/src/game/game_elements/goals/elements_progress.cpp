/*
 * Averages the progress of other elements and shows the result on a bar. loadParameters() resolves
 * the scene and the type names, getProgress() walks the manager's elements and hands the mean to
 * the bar, and update() moves the bar and writes the text. The display therefore follows the last
 * call of getProgress(): update() on its own does not compute a new mean.
 */
#include "game/game_elements/goals/elements_progress.h"
#include "game/game_elements/core/element_parameters.h"

#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "game/game_elements/core/game_elements_manager.h"
#include "game/game_elements/core/goal_scene.h"
#include "game/game_field/scenes/progressive_scene.h"
#include "game/game_elements/core/element_host.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Elements of this type are left out of the mean; otherwise getProgress() would call itself
// without end.
const char kOwnType[] = "ElementsProgress";

} // namespace

ElementsProgress::ElementsProgress(GameElementsManager* manager, ElementHost* owner)
    : IGameElement(manager, owner)
{
}

// Defaulted here because the header only declares ProgressiveScene, and the unique_ptr needs the
// full type to delete it.
ElementsProgress::~ElementsProgress() = default;

void ElementsProgress::loadParameters(const pugi::xml_node& node)
{
    mCheckElementNames.clear();
    mCheckElementName.clear();
    mProgressBar = std::make_unique<ProgressiveScene>();
    const std::string sceneName = getStringParameter(node, "sceneName");
    const std::string markerName = getStringParameter(node, "markerName");
    mCheckElementName = getStringParameter(node, "checkElementName");
    bool owned = false;
    mSceneNode = resolveSceneNode(sceneName, owned);
    mProgressBar->setParametres(mSceneNode, markerName.c_str(), owned, 0, 0, 0.0f);

    const std::string targetNodeName = getStringParameter(node, "targetNodeName");
    // The cast gives null when the node is missing or is not a text node, and update() then writes
    // no text.
    if (!targetNodeName.empty() && mSceneNode)
        mTargetNode = dynamic_cast<AE::TextSceneNode*>(AE::findNode(mSceneNode, targetNodeName.c_str()));
    mTarget = ElementParameters::count(node, "target", ElementParameters::kTally);

    // A list of type names: the pieces between the commas, as they stand.
    if (mCheckElementName.find(',') != std::string::npos)
    {
        // "A,B" gives "A" and "B"; "A,,B" also gives an empty piece, which getProgress() skips. A
        // single name without a comma leaves the list empty, and mCheckElementName is used
        // directly.
        std::size_t start = 0;
        for (std::size_t comma = mCheckElementName.find(','); comma != std::string::npos;
             comma = mCheckElementName.find(',', start))
        {
            mCheckElementNames.push_back(mCheckElementName.substr(start, comma - start));
            start = comma + 1;
        }
        // What follows the last comma has no comma to end it, so it is added after the loop.
        mCheckElementNames.push_back(mCheckElementName.substr(start));
    }
}

bool ElementsProgress::follows(const IGameElement& element, const std::string& type) const
{
    if (type.empty())
        return element.getTypeName() != kOwnType;
    // Naming this element's own type matches nothing, for the same reason as above.
    return type != kOwnType && element.getTypeName() == type;
}

float ElementsProgress::getProgress()
{
    if (!manager)
        return 0.0f;
    float sum = 0.0f;
    int count = 0;
    for (const auto& element : manager->elements())
    {
        if (mCheckElementNames.empty())
        {
            if (follows(*element, mCheckElementName))
            {
                sum += element->getProgress();
                ++count;
            }
            continue;
        }
        // An element counts once per listed name it matches; an empty name follows nothing.
        for (const std::string& type : mCheckElementNames)
            if (!type.empty() && follows(*element, type))
            {
                // With "A,A" an element of type A enters both the sum and the count twice, so it
                // weighs double.
                sum += element->getProgress();
                ++count;
            }
    }
    // The test avoids dividing by zero when nothing matched. Elements at 0.5 and 1.0 give 0.75.
    const float mean = count > 0 ? sum / static_cast<float>(count) : 0.0f;
    if (mProgressBar)
        mProgressBar->mTargetValue = mean;
    return mean;
}

void ElementsProgress::update(float dt)
{
    if (!mProgressBar)
        return;
    if (AE::ISceneNode* scene = mProgressBar->getScene())
    {
        if (owner)
            goal_scene::setAlpha(scene, owner->mGamefieldAlpha);
        // A scene that is not owned still gets its alpha here, but its time is not advanced, and
        // drawBottomLayers() does not draw it either.
        if (mProgressBar->mOwnScene)
            scene->update(dt);
    }
    mProgressBar->update(dt);
    if (mTargetNode)
    {
        // Cut off and not rounded, so a step shows only when fully reached: a mean of 0.5 with a
        // target of 5 gives 2.5 and shows "2 / 5". The minimum keeps the first number from passing
        // the target.
        const auto reached = static_cast<std::int32_t>(std::trunc(mProgressBar->mTargetValue * static_cast<float>(mTarget)));
        mTargetNode->setText(std::to_string(std::min(mTarget, reached)) + " / " + std::to_string(mTarget));
    }
}

void ElementsProgress::drawBottomLayers()
{
    if (mProgressBar && mProgressBar->mOwnScene && mProgressBar->getScene())
        AE::drawScene(mProgressBar->getScene());
}

int ElementsProgress::save(SaveGameOutputSerializer& out)
{
    const int result = IGameElement::save(out);
    return mProgressBar ? out.saveObject("mProgressBar", *mProgressBar) : result;
}

int ElementsProgress::load(SaveGameInputSerializer& in)
{
    IGameElement::load(in);
    // Only the bar is restored here; the names, the target and the text node come from
    // loadParameters().
    return loadProgressiveScene(in, "mProgressBar", mProgressBar);
}
