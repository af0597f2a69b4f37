#include "game/game_elements/goals/script_runner_game_element.h"

#include "game/game_elements/core/element_parameters.h"
#include "game/game_elements/core/game_elements_manager.h"
#include "game/game_elements/core/element_scripts.h"


bool ScriptRunnerGameElement::parseAction(const std::string& parameter, ScriptAction& action)
{
    const std::size_t first = parameter.find('"');
    const std::size_t last = parameter.rfind('"');
    if (first == std::string::npos || last == first)
        return false;
    action.text = parameter.substr(first + 1, last - first - 1);
    const std::size_t number = last + 2;
    // A threshold NaN would never be passed, 1e30 never reached.
    action.threshold =
        number < parameter.size() ? ElementParameters::numberText(parameter.c_str() + number, "Action", 0.0f, 0.0f, 1000.0f) : 0.0f;
    return true;
}

void ScriptRunnerGameElement::loadParameters(const pugi::xml_node& node)
{
    mGameElementID = getStringParameter(node, "GameElementID");
    for (int i = 1; i <= kMaxActions; ++i) {
        const std::string parameter = getStringParameter(node, ("Action" + std::to_string(i)).c_str());
        if (parameter.empty())
            break;
        ScriptAction action;
        if (parseAction(parameter, action))
            mActions.push_back(std::move(action));
    }
}

void ScriptRunnerGameElement::update(float)
{
    if (!mWatchedElement && manager)
        mWatchedElement = manager->findElement(mGameElementID);
    ElementScripts* scripts = getElementScripts();
    if (!mWatchedElement || !scripts || !scripts->ready())
        return;
    const float progress = mWatchedElement->getProgress();
    for (auto action = mActions.begin(); action != mActions.end();) {
        if (action->threshold <= progress) {
            scripts->run(action->text);
            action = mActions.erase(action);
        } else {
            ++action;
        }
    }
}
