/*
 * Lets a test check the effects of quest scripts as plain text. Commands each append one entry to
 * a single string through note(), in call order, while queries return public fields that the test
 * fills beforehand. Fields left unset answer null or false, and findTrigger() answers null for an
 * unknown id.
 */
#pragma once
// A quest mode of the tests' own for the quest-script functions and the level elements that run
// scripts: it writes down what is asked of it and answers with what the test set.
#include "game/game_modes/quest/quest_script_host.h"
#include "game/game_modes/quest/quest_trigger.h"

#include "animationeditor/scene_node.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace quest_test {

class FakeQuest : public QuestScriptHost
{
public:
    QuestTrigger* findTrigger(int id) override
    {
        auto found = triggers.find(id);
        return found == triggers.end() ? nullptr : found->second.get();
    }
    void addItemSlot(const std::string& item, const std::string& panel) override { note("addItemSlot " + item + " " + panel); }
    void playVideo(const std::string& movie) override { note("playVideo " + movie); }
    void changeQuestBack(float x, float y) override { note("changeQuestBack " + number(x) + " " + number(y)); }
    void setPendingMovie(const std::string& movie) override { note("pendingMovie " + movie); }
    void setBeforeGamefieldAppearDelay(float s) override { note("appearDelay " + number(s)); }
    void setLevelFinishDelay(float s) override { note("finishDelay " + number(s)); }
    void setLevelMusicPlaying(bool playing) override { note(playing ? "music on" : "music off"); }
    bool isQuestBeginningEpisode() const override { return beginning; }
    AE::ISceneNode* getBackScene() override { return scene; }
    void addConcealableNode(AE::ISceneNode* node) override { note("conceal " + node->getName()); }
    void setScoresCaptionPos(float x, float y) override { note("caption " + number(x) + " " + number(y)); }
    GameLuaState* getScripts() override { return scripts; }

    // "%g" drops trailing zeros and keeps six significant digits, so 40.0f reads "40" and 0.5f
    // reads "0.5" in the expected text.
    static std::string number(float v)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%g", v);
        return text;
    }
    // The separator goes in only between entries, as in "music on; finishDelay 2".
    void note(const std::string& call) { calls += (calls.empty() ? "" : "; ") + call; }

    // Owns the triggers; findTrigger() lends a raw pointer that dies with its entry.
    std::map<int, std::unique_ptr<QuestTrigger>> triggers;
    AE::ISceneNode* scene = nullptr;
    GameLuaState* scripts = nullptr;
    bool beginning = false;
    std::string calls;
};

} // namespace quest_test
