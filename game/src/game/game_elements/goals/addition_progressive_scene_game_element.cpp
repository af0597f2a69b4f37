/*
 * Displays the average progress of a group of other elements. loadParameters builds the display
 * and keeps the names as text; update turns the names into element pointers, and from the next
 * frame on sets the mean of their progress as the display's target before advancing it. Drawing
 * goes through the goal_scene helpers with the same display. update uses mProgressiveScene without
 * a check, so loadParameters has to run before the first update.
 */
#include "game/game_elements/goals/addition_progressive_scene_game_element.h"

#include "animationeditor/scene_node.h"
#include "game/game_elements/core/game_elements_manager.h"
#include "game/game_elements/core/goal_scene.h"
#include "game/game_field/scenes/progressive_scene.h"
#include "game/game_elements/core/element_host.h"
#include "game/game_elements/core/element_parameters.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

#include <string>

AdditionProgressiveSceneGameElement::AdditionProgressiveSceneGameElement(GameElementsManager* manager,
                                                                         ElementHost* owner)
    : IGameElement(manager, owner)
{
}

AdditionProgressiveSceneGameElement::~AdditionProgressiveSceneGameElement() = default;

// Each round takes the text from start up to the next semicolon; what follows the last one is
// added after the loop. With "a;" start ends at 2, the length of the text, where substr still
// gives an empty string instead of throwing. An empty text gives one empty name.
std::vector<std::string> AdditionProgressiveSceneGameElement::splitNames(const std::string& text)
{
    std::vector<std::string> names;
    std::size_t start = 0;
    for (std::size_t semicolon = text.find(';'); semicolon != std::string::npos; semicolon = text.find(';', start))
    {
        names.push_back(text.substr(start, semicolon - start));
        start = semicolon + 1;
    }
    names.push_back(text.substr(start));
    return names;
}

void AdditionProgressiveSceneGameElement::loadParameters(const pugi::xml_node& node)
{
    const std::string reference = getStringParameter(node, "Scene");
    bool owned = false;
    AE::ISceneNode* scene = resolveSceneNode(reference, owned);
    // An empty reference is reported but does not stop the loading: the display is still created
    // below, because update reads it on each frame.
    if (reference.empty())
        ElementParameters::warn("Scene", "names no scene; nothing is shown");
    mProgressiveScene = std::make_unique<ProgressiveScene>();
    mProgressiveScene->setParametres(scene, getStringParameter(node, "ProgressMarker").c_str(), owned, 0, 0, 0.0f);
    mElementNames = splitNames(getStringParameter(node, "GameElementId"));
}

void AdditionProgressiveSceneGameElement::update(float dt)
{
    // An empty list means the lookup has not succeeded yet, so it is repeated on each update until
    // a name is found. This also keeps the division below away from a size of zero. A name listed
    // twice is stored twice and weighs double in the mean.
    if (mElements.empty())
    {
        // Names that find nothing are left out: the mean reads every element it holds.
        for (const std::string& elementName : mElementNames)
            if (IGameElement* element = manager && !elementName.empty() ? manager->findElement(elementName) : nullptr)
                mElements.push_back(element);
    }
    else if (mFinished)
    {
        mProgressiveScene->mTargetValue = 1.0f;
    }
    else
    {
        float sum = 0.0f;
        for (IGameElement* element : mElements)
            sum += element->getProgress();
        // Two elements at 0.5 and 1.0 give a target of 0.75.
        mProgressiveScene->mTargetValue = sum / static_cast<float>(mElements.size());
    }
    if (mProgressiveScene->mOwnScene && mProgressiveScene->getScene())
    {
        AE::ISceneNode* scene = mProgressiveScene->getScene();
        // The colour carries an alpha of its own (255), so it is set before the field's alpha is
        // applied.
        scene->setColor(VX::Color::fromBytes(255, 255, 255, 255));
        goal_scene::setAlpha(scene, owner ? owner->mGamefieldAlpha : 1.0f);
        scene->update(dt);
    }
    mProgressiveScene->update(dt);
}

void AdditionProgressiveSceneGameElement::drawTopLayers() { goal_scene::drawOwnedTop(mProgressiveScene.get()); }

void AdditionProgressiveSceneGameElement::drawMiddleLayers() { goal_scene::drawOwnedMiddle(mProgressiveScene.get()); }

void AdditionProgressiveSceneGameElement::drawBottomLayers() { goal_scene::drawOwnedBottom(mProgressiveScene.get()); }

int AdditionProgressiveSceneGameElement::save(SaveGameOutputSerializer& out)
{
    return mProgressiveScene ? out.saveObject("mProgressiveScene", *mProgressiveScene) : 0;
}

int AdditionProgressiveSceneGameElement::load(SaveGameInputSerializer& in)
{
    return loadProgressiveScene(in, "mProgressiveScene", mProgressiveScene);
}
