// The script runner element in a level of its own: its actions read from "Action1".."Action10",
// each run once on the quest's Lua state, in order, as soon as the watched element's progress
// reaches its threshold.
#include "game/game_elements/goals/script_runner_game_element.h"

#include "core_capture.h"
#include "game/game_elements/core/game_element_factory.h"
#include "game/game_elements/core/game_elements_manager.h"
#include "game/game_modes/quest/game_lua_state.h"
#include "game/game_modes/quest/lua_integration.h"
#include "game/save_game/save_game_container.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

#include "fake_quest.h"

extern "C" {
#include <lua.h>
}

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstring>
#include <string>

namespace {

// A goal whose progress the test sets.
class Goal : public IGameElement
{
public:
    using IGameElement::IGameElement;
    // The runner watches this value, so a test moves the level forward by setting progress and
    // calling update.
    float getProgress() override { return progress; }
    std::string getTypeName() const override { return "Goal"; }
    float progress = 0.0f;
};

IGameElement* makeGoal(GameElementsManager* manager, ElementHost* owner)
{
    return new Goal(manager, owner);
}

class ScriptRunner : public ::testing::Test
{
protected:
    ScriptRunner()
    {
        // The runner finds its Lua state through the quest host, not through its own parameters,
        // so both this field and the host have to be set.
        mQuest.scripts = &mLua;
        LuaIntegration::setHost(&mQuest);
    }
    ~ScriptRunner() override
    {
        // The host points at mQuest, a member of this fixture, and has to be cleared before that
        // is gone.
        LuaIntegration::setHost(nullptr);
        mManager.clear();
    }

    // A level of the goal "goal" and a runner with these parameters.
    void build(const std::string& parameters, const char* watched = "goal")
    {
        // The goal comes first and the runner second; goal() and runner() depend on this order
        // when they cast elements 0 and 1.
        const std::string level = "<GameElements><GameElement type='Goal' name='goal'/>"
                                  "<GameElement type='ScriptRunnerGameElement' name='runner'>"
                                  "<Parameter name='GameElementID'><Value v='" +
                                  std::string(watched) + "'/></Parameter>" + parameters + "</GameElement></GameElements>";
        ASSERT_TRUE(mDocument.load_string(level.c_str()));
        // The runner's entry comes from the game's own type table, so its real factory is used.
        // The name has to be in that table, because the result of findType is dereferenced at
        // once.
        const GameElementType types[] = {{"Goal", makeGoal}, *findType("ScriptRunnerGameElement")};
        mManager.createElements(mDocument.child("GameElements"), types);
        ASSERT_EQ(mManager.elements().size(), 2u);
    }
    static const GameElementType* findType(const std::string& name)
    {
        for (const GameElementType& type : gameElementTypes())
            if (type.type == name)
                return &type;
        return nullptr;
    }
    // The parameter "Action<i>" with the value as it stands (quotes escaped for the document).
    static std::string action(int i, const std::string& value)
    {
        std::string escaped;
        // The value stands in double quotes in the document, so a quote inside would end it early.
        // Nothing else is escaped; texts passed in have to do without & and the opening angle
        // bracket.
        for (char c : value)
            escaped += c == '"' ? std::string("&quot;") : std::string(1, c);
        return "<Parameter name='Action" + std::to_string(i) + "'><Value v=\"" + escaped + "\"/></Parameter>";
    }
    Goal& goal() { return *static_cast<Goal*>(mManager.elements()[0].get()); }
    ScriptRunnerGameElement& runner() { return *static_cast<ScriptRunnerGameElement*>(mManager.elements()[1].get()); }
    // The Lua global `ran`, the texts that ran in order.
    std::string ran()
    {
        // ran is read but not cleared, so successive checks see the text grow.
        mLua.runScript("result = ran or ''");
        lua_State* L = mLua.getState();
        lua_getglobal(L, "result");
        const char* text = lua_tostring(L, -1);
        std::string value = text ? text : "";
        lua_pop(L, 1);
        return value;
    }

    GameLuaState mLua;
    quest_test::FakeQuest mQuest;
    pugi::xml_document mDocument;
    GameElementsManager mManager{nullptr};
};

TEST_F(ScriptRunner, ActionsRunOnceInOrderWhenTheWatchedProgressReachesThem)
{
    // The separator before the threshold varies on purpose: comma, semicolon and space are read
    // alike. The third action has threshold 0 and runs ahead of the two before it, so an action
    // that still waits does not hold up later ones.
    build(action(1, R"("ran = (ran or '') .. 'a'",0.5)") + action(2, R"("ran = (ran or '') .. 'b'";0.5)") +
          action(3, R"("ran = (ran or '') .. 'z'" 0)") + action(4, R"("ran = (ran or '') .. 'c'",1)"));
    ASSERT_EQ(runner().mActions.size(), 4u);
    EXPECT_FLOAT_EQ(runner().mActions[1].threshold, 0.5f);

    mManager.update(0.1f);
    EXPECT_EQ(ran(), "z") << "a threshold of 0 runs at the first update";
    goal().progress = 0.6f;
    mManager.update(0.1f);
    EXPECT_EQ(ran(), "zab") << "two reached in one frame run in their order";
    mManager.update(0.1f);
    EXPECT_EQ(ran(), "zab") << "once";
    goal().progress = 1.0f;
    mManager.update(0.1f);
    EXPECT_EQ(ran(), "zabc");
    // Actions leave the list once they have run, which is what keeps them from running twice; with
    // the list empty the runner reports full progress.
    EXPECT_TRUE(runner().mActions.empty());
    EXPECT_EQ(runner().getProgress(), 1.0f);
}

TEST_F(ScriptRunner, TheListEndsAtTheFirstEmptyActionAndAtTen)
{
    // Action2 is present but Action1 is not, and reading stops at that gap.
    build(action(2, "\"ran = 1\",0"));
    EXPECT_TRUE(runner().mActions.empty()) << "no first action, no actions";

    mManager.clear();
    std::string ten;
    // Eleven actions are offered, and each overwrites ran with its own number, so the value left
    // at the end names the last one that was kept.
    for (int i = 1; i <= 11; ++i)
        ten += action(i, "\"ran = '" + std::to_string(i) + "'\",0");
    build(ten);
    EXPECT_EQ(runner().mActions.size(), 10u);
    mManager.update(0.1f);
    EXPECT_EQ(ran(), "10") << "the eleventh is never read";
}

TEST_F(ScriptRunner, NothingRunsWithoutTheWatchedElementOrTheQuestsScripts)
{
    build(action(1, R"("ran = 'x'",0)"), "nobody");
    mManager.update(0.1f);
    EXPECT_EQ(ran(), "");
    // With nothing to watch the action is not dropped; it stays in the list unrun, even with a
    // threshold of 0.
    EXPECT_EQ(runner().mActions.size(), 1u);

    mManager.clear();
    build(action(1, R"("ran = 'x'",0)"));
    // A missing host delays the action instead of using it up: it runs at the first update after
    // the host is back.
    LuaIntegration::setHost(nullptr);
    mManager.update(0.1f);
    EXPECT_EQ(ran(), "") << "no quest: nothing to run on";
    LuaIntegration::setHost(&mQuest);
    mManager.update(0.1f);
    EXPECT_EQ(ran(), "x");

    // A broken text is reported and dropped like any other.
    mManager.clear();
    build(action(1, "\"this is not lua\",0"));
    VX::test::ScopedLogCapture log;
    mManager.update(0.1f);
    EXPECT_TRUE(log.contains("[*** LUA ERROR***]: Failed to compile script"));
    // The text never compiled, yet it is removed, so its error is not logged again at every frame.
    EXPECT_TRUE(runner().mActions.empty());
}

// A continued level runs none of the actions that ran before it was saved, and the others as their
// thresholds are reached; a save from before the list was kept runs them all again.
TEST_F(ScriptRunner, ALoadedLevelRunsOnlyTheActionsThatHadNotRun)
{
    // The first two actions are both due at a progress of 0.6 and run in list order, giving "ab",
    // although the second has the lower threshold.
    const std::string actions = action(1, R"("ran = (ran or '') .. 'a'",0.5)") + action(2, R"("ran = (ran or '') .. 'b'",0)") +
                                action(3, R"("ran = (ran or '') .. 'c'",1)");
    build(actions);
    goal().progress = 0.6f;
    mManager.update(0.1f);
    ASSERT_EQ(ran(), "ab");
    SaveGameOutputSerializer out;
    out.appendRoot();
    out.saveObject("runner", runner());
    const std::string saved = out.printText();

    // Both rounds start from the same saved text; for the older save the mActionsRun element is
    // cut out of it.
    for (const bool older : {false, true}) {
        SCOPED_TRACE(older ? "older save" : "save");
        // The Lua state outlives the level, so the text of the previous round has to be removed.
        mLua.runScript("ran = nil");
        mManager.clear();
        build(actions);
        std::string text = saved;
        if (older)
            text.erase(text.find("<mActionsRun"), text.find("</mActionsRun>") + std::strlen("</mActionsRun>") - text.find("<mActionsRun"));
        SaveGameInputSerializer in;
        ASSERT_EQ(in.loadFromBytes(encodeSaveGameContainer(text), "level.dat"), 0);
        // The level is built first and the save is read into it: the list of actions comes from
        // the parameters, the save tells which of them have run.
        in.loadObject("runner", runner());
        goal().progress = 0.6f;
        mManager.update(0.1f);
        // At 0.6 the first two are due again. The save marks them as run, so nothing happens;
        // without the mark they run a second time.
        EXPECT_EQ(ran(), older ? "ab" : "");
        goal().progress = 1.0f;
        mManager.update(0.1f);
        EXPECT_EQ(ran(), older ? "abc" : "c");
    }
}

TEST(ScriptRunnerAction, TheTextLiesBetweenTheOuterQuotesAndTheThresholdTwoPastTheLast)
{
    // Taking the last quote lets a text contain quotes of its own, as in say("hi"). The number
    // starts after one separator and ends where it stops being a number, so " .75 ignored" gives
    // 0.75; with nothing there the threshold is 0. A parameter with no quote or a single one is
    // refused.
    const struct
    {
        const char* parameter;
        bool read;
        const char* text;
        float threshold;
    } cases[] = {
        {"\"gQuest.setTriggerActive(3, true)\",0.5", true, "gQuest.setTriggerActive(3, true)", 0.5f},
        {"\"say(\"hi\")\";0.25", true, "say(\"hi\")", 0.25f},
        {"\"x = 1\"", true, "x = 1", 0.0f},
        {"\"x = 1\",", true, "x = 1", 0.0f},
        {"\"x = 1\" .75 ignored", true, "x = 1", 0.75f},
        {"x = 1, 0.5", false, "", 0.0f},
        {"\"x = 1, 0.5", false, "", 0.0f},
    };
    for (const auto& c : cases) {
        ScriptRunnerGameElement::ScriptAction action;
        EXPECT_EQ(ScriptRunnerGameElement::parseAction(c.parameter, action), c.read) << c.parameter;
        if (!c.read)
            continue;
        EXPECT_EQ(action.text, c.text) << c.parameter;
        EXPECT_FLOAT_EQ(action.threshold, c.threshold) << c.parameter;
    }
}

} // namespace
