#pragma once
// "ScriptRunnerGameElement": runs quest-script text once another element of the level has made
// enough progress, e.g. a line that switches a trigger on when the collection goal is half done.
// It watches the element named by "GameElementID" and each frame runs, in parameter order, every
// pending action whose threshold (0..1) the watched progress has reached, once in the level: the
// actions run are saved, so a continued level does not run them again.
//
// Level parameters: "GameElementID", then "Action1".."Action10", each `"<Lua text>"<any one
// character><threshold>`; the first empty one ends the list. The text runs on the quest mode's
// Lua state (LuaIntegration's host); without that state, or without the watched element, nothing
// runs. It shows nothing and never holds the level back.
// Saves "mActive", then "mActionsRun" (the places in the list of the actions that ran).
// Thread: main thread (built on the level loader's job).
#include "game/game_elements/core/game_element.h"

#include <cstdint>
#include <string>
#include <vector>

class ScriptRunnerGameElement : public IGameElement
{
public:
    static constexpr int kMaxActions = 10;

    struct ScriptAction
    {
        float threshold = 0.0f;
        std::string text;
        std::int32_t place = 0; // in the list as the level gives it
    };

    using IGameElement::IGameElement;

    void update(float dt) override;
    std::string getTypeName() const override { return "ScriptRunnerGameElement"; }
    bool holdsGoal() const override { return false; }
    void loadParameters(const pugi::xml_node& node) override;
    int save(SaveGameOutputSerializer& out) override;
    int load(SaveGameInputSerializer& in) override;

    // The Lua text between the first and the last double quote and the number read from two
    // characters past the last quote; false for a text without two quotes.
    static bool parseAction(const std::string& parameter, ScriptAction& action);

    std::string mGameElementID;
    IGameElement* mWatchedElement = nullptr;
    std::vector<ScriptAction> mActions; // pending
    std::vector<std::int32_t> mActionsRun;
};
