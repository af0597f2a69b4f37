/*
 * Cuts script texts out of the level parameters and runs each one when the watched element's
 * progress reaches its threshold. An action that runs moves from mActions to mActionsRun as its
 * place, a number fixed at loading that does not shift when others are erased. load() therefore
 * needs the list from loadParameters() and strikes the saved places from it.
 */
#include "game/game_elements/goals/script_runner_game_element.h"

#include "game/game_elements/core/element_parameters.h"
#include "game/game_elements/core/game_elements_manager.h"
#include "game/game_elements/core/element_scripts.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

#include <algorithm>


bool ScriptRunnerGameElement::parseAction(const std::string& parameter, ScriptAction& action)
{
    const std::size_t first = parameter.find('"');
    const std::size_t last = parameter.rfind('"');
    if (first == std::string::npos || last == first)
        return false;
    // Quotes inside the script survive, since only the outermost pair counts. For `"go()" 0.5` the
    // quotes stand at 0 and 5, the text is go() and the number starts at 7. Without a number the
    // threshold is 0.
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
        // Counts accepted actions only: if Action2 has no quotes, Action3 gets place 1. Changing
        // which texts are accepted shifts the places that saves refer to.
        action.place = static_cast<std::int32_t>(mActions.size());
        if (parseAction(parameter, action))
            mActions.push_back(std::move(action));
    }
}

void ScriptRunnerGameElement::update(float)
{
    // The search is repeated each frame until the element is found; from then on the plain pointer
    // is kept, so that element must outlive this one.
    if (!mWatchedElement && manager)
        mWatchedElement = manager->findElement(mGameElementID);
    ElementScripts* scripts = getElementScripts();
    if (!mWatchedElement || !scripts || !scripts->ready())
        return;
    const float progress = mWatchedElement->getProgress();
    for (auto action = mActions.begin(); action != mActions.end();) {
        if (action->threshold <= progress) {
            scripts->run(action->text);
            // The place has to be noted before the erase, which destroys the action and returns
            // the next one.
            mActionsRun.push_back(action->place);
            action = mActions.erase(action);
        } else {
            ++action;
        }
    }
}

int ScriptRunnerGameElement::save(SaveGameOutputSerializer& out)
{
    IGameElement::save(out);
    return out.saveEntries("mActionsRun", mActionsRun.size(), [&](std::size_t i, const std::string& entry) {
        out.saveInt(entry.c_str(), mActionsRun[i]);
    });
}

// A save from before the list was kept has none: its actions run again once reached, as they did.
int ScriptRunnerGameElement::load(SaveGameInputSerializer& in)
{
    const int result = IGameElement::load(in);
    in.loadEntries("mActionsRun", kMaxActions, [](std::size_t) {}, [&](std::size_t, const std::string& entry) {
        // No action has place -1, so an entry left at that value matches nothing. A place listed
        // twice finds its action only the first time.
        std::int32_t place = -1;
        in.loadInt(entry.c_str(), place);
        const auto pending = std::find_if(mActions.begin(), mActions.end(), [&](const ScriptAction& action) { return action.place == place; });
        if (pending == mActions.end())
            return;
        mActionsRun.push_back(place);
        mActions.erase(pending);
    });
    return result;
}
