// The quest scripts' Lua API on a quest mode of the test's own: each published function's effect,
// the argument pops and their error lines, the scene functions on a small background tree, the
// delayed trigger switch and log line through the task queue, and the hooks compiled one by one.
#include "game/game_modes/quest/game_lua_state.h"
#include "game/game_modes/quest/lua_integration.h"
#include "game/game_modes/quest/quest_trigger.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_node.h"
#include "application/game_state_manager.h"
#include "game/services/task_manager.h"
#include "core/job_manager.h"
#include "core_capture.h"
#include "game/profiles_system/game_properties.h"
#include "test_game.h"

#include "fake_quest.h"
#include "support/scoped_user_folder.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using quest_test::FakeQuest;

// root
//   hall (marker "lights": lamp recursive, door alone)
//     lamp
//       flame
//     door
//       handle
//   5
class QuestScriptApiTest : public ::testing::Test
{
protected:
    // The managers are built in the body, so mLua, mQuest and mRoot exist by then. The scripts
    // reach the quest through the host set here, and the scene through mQuest.scene.
    QuestScriptApiTest()
    {
        mStates = std::make_unique<GameStateManager>();
        mProperties = std::make_unique<GameProperties>();
        LuaIntegration::registerFunctions(mLua.getState());
        // setHost stores its pointer outside this fixture, and mQuest dies with the fixture, so
        // the destructor has to set the host back to null.
        LuaIntegration::setHost(&mQuest);

        mRoot.setName("root");
        AE::ISceneNode* hall = add(&mRoot, "hall");
        AE::ISceneNode* lamp = add(hall, "lamp");
        add(lamp, "flame");
        AE::ISceneNode* door = add(hall, "door");
        add(door, "handle");
        // A node whose name is a number. The pop test relies on it: a Lua 5 taken as a name
        // becomes "5" and finds this node.
        add(&mRoot, "5");
        auto* lights = new AE::Marker("lights");
        // The fourth argument is what separates the two entries: true carries lamp's child flame
        // along, false leaves door's child handle out. The marker tests check both sides.
        lights->addEntry(lamp, 0, 10, true, false);
        lights->addEntry(door, 0, 10, false, false);
        hall->addMarker(lights);
        mQuest.scene = &mRoot;
    }
    ~QuestScriptApiTest() override
    {
        LuaIntegration::setHost(nullptr);
        // The job manager is a process-wide singleton, so jobs left by one test would otherwise
        // still be there in the next.
        VX::JobManager::getSingleton()->destroyAllJobs();
    }

    static AE::ISceneNode* add(AE::ISceneNode* parent, const char* name)
    {
        auto* node = new AE::ISceneNode();
        node->setName(name);
        parent->addChild(node, true);
        return node;
    }
    // Names in this tree are unique, so a bare name is enough to pick out a node at any depth.
    AE::ISceneNode* node(const char* name) { return AE::findNode(&mRoot, name); }
    // ASSERT_EQ leaves just this helper when it fails; the calling test goes on. A result of 0
    // means that the text compiled and ran without a Lua error.
    void run(const std::string& script) { ASSERT_EQ(mLua.runScript(script), 0) << script; }
    // Feeds the queue in steps of 0.1 s, as frames would. The 1e-4 margin absorbs float rounding:
    // for 2.4 the loop makes 24 steps, where a sum landing just below 2.4 would otherwise add a
    // 25th.
    void tasks(float seconds)
    {
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.1f)
            mStates->getTaskManager()->update(0.1f);
    }

    // Declared first, so it is constructed before the other members and destroyed after them, the
    // two managers included.
    test::TestGame mGame;
    std::unique_ptr<GameStateManager> mStates;
    std::unique_ptr<GameProperties> mProperties;
    GameLuaState mLua;
    // Stands in for the quest mode and records what the API asks of it as text in calls, with "; "
    // between two calls.
    FakeQuest mQuest;
    AE::ISceneNode mRoot;
};

// Comparing the whole call text catches an extra call as well as a missing one. Two rows are easy
// to misread: addItemSlot hands the quest its second path first, and the string '-3' arrives as
// the number -3. setAsConcealableMarker makes one call per marker entry, and lamp's recursive flag
// adds no call for flame.
TEST_F(QuestScriptApiTest, TheQuestFunctionsReachTheQuestModeWithTheirArgumentsInOrder)
{
    const struct
    {
        const char* script;
        const char* calls;
    } cases[] = {
        {"gQuest.addItemSlot('/root/hall', '/root/hall/lamp')", "addItemSlot /root/hall/lamp /root/hall"},
        {"gQuest.playVideo('intro_movie_xml')", "playVideo intro_movie_xml"},
        {"gQuest.changeQuestBack(12.5, '-3')", "changeQuestBack 12.5 -3"},
        {"gQuest.changeQuestBackWithMovie(1, 2, 'm')", "changeQuestBack 1 2; pendingMovie m"},
        {"gQuest.setBefireGamfieldAppearDelay(2.5)", "appearDelay 2.5"},
        {"gQuest.setLevelFinishDelay(1)", "finishDelay 1"},
        {"gQuest.setLevelMusicPlaying(false)", "music off"},
        {"gUI.setScoresCaptionPos(640, 40)", "caption 640 40"},
        {"gScenes.setAsConcealableNode('root/hall/door')", "conceal door"},
        {"gScenes.setAsConcealableMarker('root/hall', 'lights')", "conceal lamp; conceal door"},
    };
    for (const auto& c : cases) {
        // Without this the text of the previous row would stay in front of the next one.
        mQuest.calls.clear();
        run(c.script);
        EXPECT_EQ(mQuest.calls, c.calls) << c.script;
    }

    // The answer is read from the quest at the time of the call, so it changes once beginning is
    // set. The comparison with false, instead of a plain "not", makes a function that returns
    // nothing fail, since nil is not equal to false.
    run("first = gQuest.isQuestBeginningEpisode()");
    mQuest.beginning = true;
    run("second = gQuest.isQuestBeginningEpisode()");
    run("assert(first == false and second == true)");

    // This setting is looked up in the stats of GameProperties, not in the quest's call list,
    // which is why the fixture builds a GameProperties.
    run("gUI.setFireRushAvailable(true)");
    EXPECT_TRUE(mProperties->getStats().mData.mAvailableFire);
}

TEST_F(QuestScriptApiTest, TriggersSwitchAtOnceOrThroughTheTaskQueue)
{
    // The trigger starts switched on, so the first call has something to change, and it must do so
    // without a single task update.
    mQuest.triggers[3] = std::make_unique<QuestTrigger>(3, true);
    run("gQuest.setTriggerActive(3, false)");
    EXPECT_FALSE(mQuest.triggers[3]->isActive());

    // 24 steps bring the queue to 2.4 s, short of the 2.5 s delay; two more bring it to 2.6 s, and
    // the switch has happened. Staying a step away from 2.5 keeps float rounding from deciding the
    // result.
    run("gQuest.setTriggerDelayActive(3, true, 2.5)");
    tasks(2.4f);
    EXPECT_FALSE(mQuest.triggers[3]->isActive());
    tasks(0.2f);
    EXPECT_TRUE(mQuest.triggers[3]->isActive());

    VX::test::ScopedLogCapture log;
    run("gQuest.setTriggerActive(4, true)");
    // The delayed form looks at the id when it is called, not when the delay is over: the warning
    // is there although no task update follows.
    run("gQuest.setTriggerDelayActive(4, true, 1)");
    EXPECT_TRUE(log.contains("Bad trigger id 4 in LuaIntegration::setTriggerActivate", "WARNING:"));
    EXPECT_TRUE(log.contains("Bad trigger id 4 in LuaIntegration::setTriggerActivateDelay", "WARNING:"));
    // Zero proves two things: the unknown id 4 queued nothing, and the finished switch of trigger
    // 3 has left the queue.
    EXPECT_EQ(mStates->getTaskManager()->getCount(), 0u);
}

TEST_F(QuestScriptApiTest, ALogLineIsWrittenASecondLater)
{
    VX::test::ScopedLogCapture log;
    run("gLog.log('the door opens')");
    // Checked at 0.9 s and at 1.1 s, a step to either side of the full second, so that the
    // rounding of the summed steps does not matter.
    tasks(0.9f);
    EXPECT_FALSE(log.contains("the door opens"));
    tasks(0.2f);
    EXPECT_TRUE(log.contains("the door opens"));
}

TEST_F(QuestScriptApiTest, SceneFunctionsPlayAndSwitchNodesByNameOrPath)
{
    // The last argument decides about the subtree: with 1 flame plays along with lamp, with 0 in
    // the next call handle stays still. The functions ending in Path take the way from the root,
    // the others a bare name.
    run("gScenes.playSceneNode('lamp', true, 1)");
    EXPECT_TRUE(node("lamp")->isPlaying() && node("flame")->isPlaying());
    run("gScenes.playSceneNodePath('root/hall/door', true, 0)");
    EXPECT_TRUE(node("door")->isPlaying());
    EXPECT_FALSE(node("handle")->isPlaying()) << "not recursive";

    // The order of the two frames gives the direction, while the stored range is sorted: 30 and 10
    // become lower 10, upper 30 and a reverse flag. The same frames as 10 and 30 leave lamp
    // playing forward.
    run("gScenes.playSceneNodeInterval('door', 30, 10)");
    EXPECT_TRUE(node("door")->isReverse()) << "a range from 30 to 10 plays backward";
    EXPECT_EQ(node("door")->getRangeLower(), 10);
    EXPECT_EQ(node("door")->getRangeUpper(), 30);
    run("gScenes.playSceneNodeIntervalPath('root/hall/lamp', 10, 30)");
    EXPECT_FALSE(node("lamp")->isReverse());

    // The check is made on flame, the child, because switching lamp has to reach its subtree in
    // both directions.
    run("gScenes.setSceneNodeEnable('lamp', false)");
    EXPECT_FALSE(node("flame")->isEnabled());
    run("gScenes.setSceneNodeEnablePath('root/hall/lamp', true)");
    EXPECT_TRUE(node("flame")->isEnabled());

    run("gScenes.setNodeLooping('root/hall/door', true)");
    // Looping is kept in two places, on the node and in its animation, and the call has to set
    // both.
    EXPECT_TRUE(node("door")->isLooped());
    EXPECT_TRUE(node("door")->getAnimation().mLoop);

    // A recursive entry takes its subtree along; the other only the node itself.
    node("handle")->setEnabled(true);
    // handle was switched on just before, so finding it still on afterwards shows that door's
    // entry did not touch its child.
    run("gScenes.setEnableNodesInNodeMarker('root/hall', 'lights', false)");
    EXPECT_FALSE(node("lamp")->isEnabled() || node("flame")->isEnabled() || node("door")->isEnabled());
    EXPECT_TRUE(node("handle")->isEnabled());
    // Here the marker is named without its node. It hangs on hall, not on the root, so the search
    // has to go down the tree.
    run("gScenes.setEnableNodesInMarker('lights', true)");
    EXPECT_TRUE(node("lamp")->isEnabled() && node("flame")->isEnabled() && node("door")->isEnabled());

    // lamp and door still play from the steps above; stopping them first makes sure that what
    // plays next was started by the marker.
    node("hall")->stop(true);
    run("gScenes.playNodeMarker('root/hall', 'lights', true)");
    EXPECT_TRUE(node("lamp")->isPlaying() && node("door")->isPlaying());
    run("gScenes.stopNodeMarker('root/hall', 'lights')");
    EXPECT_FALSE(node("lamp")->isPlaying() || node("door")->isPlaying());
}

// A missing name is logged and not raised as a Lua error: run() still expects 0, so the rest of a
// hook would go on after such a call.
TEST_F(QuestScriptApiTest, MissingScenesNodesAndMarkersAreReportedAndChangeNothing)
{
    const struct
    {
        const char* script;
        const char* line;
    } cases[] = {
        {"gScenes.stopMarker('dusk')", "ERROR: LuaIntegration::stopMarker Can't find marker 'dusk' in node 'root'"},
        {"gScenes.playMarker('dusk', true)", "ERROR: Can't find marker 'dusk'"},
        {"gScenes.setAsConcealableNode('root/cellar')",
         "ERROR: Can't find node 'root/cellar' in scene LuaIntegration::setAsConcealableNode"},
        {"gScenes.playNodeMarker('root/hall', 'dusk', true)", "ERROR: Can't find marker 'dusk'"},
    };
    for (const auto& c : cases) {
        // A capture for each row, so that a line logged by an earlier one cannot satisfy the
        // check.
        VX::test::ScopedLogCapture log;
        mQuest.calls.clear();
        run(c.script);
        EXPECT_TRUE(log.contains(c.line)) << c.script;
        EXPECT_EQ(mQuest.calls, "") << c.script;
    }

    // Without a scene the same two strings serve every function, whatever arguments it really
    // takes, because the line about the scene is expected in any case.
    mQuest.scene = nullptr;
    for (const char* name : {"playMarker", "stopMarker", "setAsConcealableNode", "playSceneNode", "addItemSlot"}) {
        VX::test::ScopedLogCapture log;
        // addItemSlot is published in gQuest, the other four in gScenes.
        const std::string table = std::string(name) == "addItemSlot" ? "gQuest." : "gScenes.";
        run(table + name + "('a', 'b')");
        EXPECT_TRUE(log.contains(std::string("ERROR: Bad scene pointer! LuaIntegration::") + name)) << name;
    }
    EXPECT_EQ(mQuest.calls, "") << "no item slot without a background";
}

// Numbers and numeric strings pass as numbers, and popInt cuts toward zero, so -3.9 gives -3 and
// not -4. A number also passes as a string. A flag has to be a real boolean: 0 is refused. A
// refused pop yields 0, an empty string or false, and popInt and popFloat share the word "number"
// in their error line.
TEST_F(QuestScriptApiTest, PopsTakeOnlyValuesOfTheirKindAndLeaveTheRest)
{
    lua_State* L = mLua.getState();
    lua_settop(L, 0);
    struct
    {
        const char* value; // pushed as a Lua expression
        const char* pop;
        const char* taken; // what the pop yields, as text
        const char* error; // "" when it takes the value
    } cases[] = {
        {"'12.7'", "int", "12", ""},
        {"-3.9", "int", "-3", ""},
        {"'2.5'", "float", "2.5", ""},
        {"'abc'", "float", "0", "number"},
        {"true", "int", "0", "number"},
        {"5", "string", "5", ""},
        {"false", "string", "", "string"},
        {"0", "bool", "false", "bool"},
        {"true", "bool", "true", ""},
    };
    for (const auto& c : cases) {
        // runScript leaves the value the text returns on the stack, and that is what the pop below
        // finds. It is also why the stack is emptied at the end of each round.
        ASSERT_EQ(mLua.runScript(std::string("return ") + c.value), 0);
        // The depth tells the two outcomes apart: a taken value lowers it by one, a refused one
        // stays where it is and will be met by the next pop.
        const int before = lua_gettop(L);
        VX::test::ScopedLogCapture log;
        std::string taken;
        const std::string pop = c.pop;
        if (pop == "int")
            taken = std::to_string(LuaIntegration::popInt(L));
        else if (pop == "float")
            taken = FakeQuest::number(LuaIntegration::popFloat(L));
        else if (pop == "string")
            taken = LuaIntegration::popString(L);
        else
            taken = LuaIntegration::popBool(L) ? "true" : "false";
        EXPECT_EQ(taken, c.taken) << c.value << " as " << c.pop;
        const bool failed = *c.error != 0;
        EXPECT_EQ(lua_gettop(L), failed ? before : before - 1) << c.value << " as " << c.pop;
        if (failed) {
            EXPECT_TRUE(log.contains(std::string("[***LUA ERROR***]: Failed to pop ") + c.error + " value from stack."))
                << c.value << " as " << c.pop;
        }
        lua_settop(L, 0);
    }
    VX::test::ScopedLogCapture log;
    EXPECT_EQ(LuaIntegration::popInt(L), 0) << "an empty stack";
    EXPECT_TRUE(log.contains("Failed to pop number value"));

    // A number where the flag belongs: the flag pop fails, the name pop takes the number.
    node("5")->play(true);
    // Arguments are popped from the last to the first. The 1 goes first; 5 is refused as the flag,
    // which therefore reads false, and stays on the stack; the name pop then takes it as "5".
    // 'lamp' is never looked at.
    run("gScenes.playSceneNode('lamp', 5, 1)");
    EXPECT_FALSE(node("lamp")->isPlaying());
    EXPECT_FALSE(node("5")->isPlaying()) << "the node named by the number, told to stop";
}

TEST(GameLuaState, EachHookIsItsOwnFunctionAndErrorsAreLogged)
{
    VX::test::ScopedLogCapture log;
    GameLuaState lua;
    // The text is the body of a function with the given name. Defining it compiles the body and
    // stores it under that name; the count in hits starts with the first callFunction.
    EXPECT_EQ(lua.defineFunction("onStartLevel_1_1", "hits = (hits or 0) + 1"), 0);
    EXPECT_EQ(lua.runScript("assert(hits == nil)"), 0) << "defining runs nothing";
    lua.callFunction("onStartLevel_1_1");
    lua.callFunction("onStartLevel_1_1");
    EXPECT_EQ(lua.runScript("assert(hits == 2)"), 0);

    // A text that closes its function early is a compile error, not code run at once.
    EXPECT_EQ(lua.defineFunction("onCompleteLevel_1_1", "x = 1 end escaped = true --"), 1);
    // Placed between a function header and an "end", this text would finish the function after x =
    // 1, set escaped while being defined, and comment out the last "end". It is refused as a whole
    // instead, and the name stays undefined as well.
    EXPECT_TRUE(log.contains("[*** LUA ERROR***]: Failed to compile script"));
    EXPECT_EQ(lua.runScript("assert(escaped == nil and onCompleteLevel_1_1 == nil)"), 0);

    // No such hook was defined. The call logs the error with a call stack between its two marker
    // lines and returns normally, so the state can be used further.
    lua.callFunction("beforeDelay_1_1_1");
    EXPECT_TRUE(log.contains("[***LUA ERROR***]: attempt to call a nil value"));
    EXPECT_TRUE(log.contains("[*** LUA CALLSTACK BEGIN***]"));
    EXPECT_TRUE(log.contains("[*** LUA CALLSTACK END***]"));

    // runScript answers 1 both for a text that does not compile and for one that fails while
    // running; the log tells them apart.
    EXPECT_EQ(lua.runScript("this is not lua"), 1);
    EXPECT_EQ(lua.runScript("error('thrown')"), 1);
    EXPECT_EQ(lua.runScript("return 1"), 0);
}

// A level file may come from anywhere: none of its scripts may reach a file, a process or a
// module, nor run a precompiled chunk; the pure libraries stay.
TEST(GameLuaState, LevelScriptsCannotReachFilesProcessesOrBytecode)
{
    game_test::ScopedUserFolder folder;
    const std::string written = folder.home() + "/written.txt";
    // This file really exists, so dofile and loadfile cannot fail merely because there is nothing
    // to open.
    const std::string lua = folder.home() + "/sets_global.lua";
    // The stream is a temporary and closes at the end of the statement, so the text is on disk
    // before a script is tried.
    std::ofstream(lua) << "reached = true\n";
    VX::test::ScopedLogCapture log;
    GameLuaState state;

    const std::vector<std::string> attempts = {
        "io.open('" + written + "', 'w'):write('x')",
        "os.execute('touch " + written + "')",
        "require('io').open('" + written + "', 'w'):write('x')",
        "package.loadlib('libc.so.6', 'system')",
        "debug.getregistry()",
        "dofile('" + lua + "')",
        "loadfile('" + lua + "')()",
        "loadstring('reached = true')()",
        "load(function() return 'reached = true' end)()",
        "module('m')",
    };
    for (std::size_t i = 0; i < attempts.size(); ++i) {
        const std::string hook = "onStartLevel_1_" + std::to_string(i);
        // Defining must succeed: the attempts are valid Lua and have to fail when they run, not
        // when they are compiled. callFunction's outcome is not looked at here, so the same text
        // goes through runScript too, whose result shows the failure.
        ASSERT_EQ(state.defineFunction(hook, attempts[i]), 0) << attempts[i];
        state.callFunction(hook);
        EXPECT_NE(state.runScript(attempts[i]), 0) << attempts[i];
    }
    // Looks for the traces an attempt would leave: the file, and the global reached that the
    // loaded texts would set.
    EXPECT_FALSE(std::filesystem::exists(written));
    EXPECT_EQ(state.runScript("assert(reached == nil)"), 0);

    EXPECT_EQ(state.runScript("assert(string.format('%d', math.floor(2.5)) == '2' and table.concat({1, 2}) == '12' "
                              "and type(pairs) == 'function' and type(pcall) == 'function')"),
              0)
        << "the pure libraries stay";

    // A chunk compiled elsewhere is refused, however it is handed over.
    lua_State* full = luaL_newstate();
    // A separate state with the full standard libraries makes the precompiled chunk, so the state
    // under test does not have to offer string.dump.
    luaL_openlibs(full);
    ASSERT_EQ(luaL_dostring(full, "return string.dump(function() reached = true end)"), 0);
    // Bytecode contains zero bytes, so the length has to be passed along; a plain C string would
    // end at the first of them. The copy must be made before lua_close frees the original.
    const std::string chunk(lua_tostring(full, -1), lua_objlen(full, -1));
    lua_close(full);
    EXPECT_EQ(state.runScript(chunk), 1);
    EXPECT_EQ(state.defineFunction("onCompleteLevel_1_1", chunk), 1);
    // The refused chunk defined no hook, so this call finds nothing to run and reached stays nil.
    state.callFunction("onCompleteLevel_1_1");
    EXPECT_EQ(state.runScript("assert(reached == nil)"), 0);
}

// A level script that would hold the game (an endless loop, one its own pcall keeps going, a
// pattern whose matching never ends, memory without end) is stopped with one ERROR naming the level
// and the script; the state goes on serving the other hooks, and the stopped hook or text is not
// run again in that level, only in the next.
TEST(GameLuaState, RunawayScriptsAreStoppedOnceALevelAndTheLevelGoesOn)
{
    struct Case {
        const char* name;
        const char* text;
        const char* logged;
    };
    // Each row gets past a simpler limit. An ordinary error raised in the loop would be swallowed
    // by the script's own pcall. A single pattern match runs inside the library, where no Lua
    // instruction is counted. Forty doublings of one character would need 2^40 bytes, about a
    // terabyte, after very few instructions.
    const std::vector<Case> cases = {
        {"endless loop", "while true do end", "ran too long"},
        {"loop inside its own pcall", "while true do pcall(function() while true do end end) end", "ran too long"},
        {"recursion through pcall", "local function f() pcall(f) pcall(f) end f()", "ran too long"},
        {"backtracking find", "local s = string.rep('a', 30000) s:find('.-.-.-.-b')", "ran too long"},
        {"backtracking gsub", "string.rep('a', 5000):gsub('(.-)(.-)(.-)x', '')", "ran too long"},
        {"backtracking gmatch", "for x in string.rep('a', 5000):gmatch('(a*)*b') do end", "ran too long"},
        {"doubling text", "local s = 'x' for i = 1, 40 do s = s .. s end", "not enough memory"},
        {"growing table", "local t = {} for i = 1, 1e9 do t[i] = i end", "not enough memory"},
        {"long strings", "local t = {} for i = 1, 1e9 do t[i] = string.rep('x', 1000) .. i end", "not enough memory"},
    };
    // Matches the start of the line, so lines beginning with "[***LUA ERROR***]" are not counted;
    // what remains is the one summary per stopped script.
    const auto errors = [](const VX::test::ScopedLogCapture& log) {
        std::vector<std::string> found;
        for (const std::string& line : log.lines())
            if (line.rfind("ERROR", 0) == 0)
                found.push_back(line);
        return found;
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        VX::test::ScopedLogCapture log;
        // A new state for each row, so memory or stopped scripts of one case do not influence the
        // next.
        GameLuaState lua;
        lua.setLevel("level_quest_1_1_xml");
        const std::string hook = "onStartLevel_1_" + std::to_string(i);
        ASSERT_EQ(lua.defineFunction(hook, cases[i].text), 0);
        ASSERT_EQ(lua.defineFunction("onCompleteLevel_1_1", "done = (done or 0) + 1"), 0);
        lua.callFunction(hook);
        EXPECT_TRUE(log.contains(cases[i].logged, "[***LUA ERROR***]"));
        ASSERT_EQ(errors(log).size(), 1u);
        EXPECT_EQ(errors(log)[0].find("ERROR: Level level_quest_1_1_xml: " + hook + " was stopped"), 0u)
            << errors(log)[0];
        // The number of lines is compared, not their text, because a skipped hook must log nothing
        // whatever.
        std::size_t lines = log.lines().size();
        lua.callFunction(hook);
        EXPECT_EQ(log.lines().size(), lines) << "a stopped hook is not called again";

        lua.callFunction("onCompleteLevel_1_1");
        EXPECT_EQ(lua.runScript("assert(done == 1)"), 0) << "the other hooks still run";
        // The hook with this same text is already stopped, yet the text given to runScript counts
        // separately: it runs, is stopped on its own and adds the second ERROR.
        EXPECT_NE(lua.runScript(cases[i].text), 0) << "a script text is stopped as well";
        ASSERT_EQ(errors(log).size(), 2u);
        // A script text has no name, so the message quotes its beginning. At most 40 characters
        // are compared; a shorter text such as "while true do end" is compared whole.
        EXPECT_EQ(errors(log)[1].find("ERROR: Level level_quest_1_1_xml: script '" +
                                      std::string(cases[i].text).substr(0, 40)),
                  0u)
            << errors(log)[1];
        lines = log.lines().size();
        // A skipped text still returns a failure, so the caller can tell that it did not run
        // although the log stays silent.
        EXPECT_NE(lua.runScript(cases[i].text), 0);
        EXPECT_EQ(log.lines().size(), lines) << "a stopped text is not run again";
        EXPECT_EQ(lua.runScript("assert(done == 1)"), 0);

        // The next level runs it again, and stops it again.
        lua.setLevel("level_quest_1_2_xml");
        // The hook needs no new definition after setLevel; its function is still there, and just
        // the record of what was stopped starts afresh.
        lua.callFunction(hook);
        ASSERT_EQ(errors(log).size(), 3u);
        EXPECT_EQ(errors(log)[2].find("ERROR: Level level_quest_1_2_xml: " + hook + " was stopped"), 0u);
    }

    // What scripts ordinarily do with patterns is untouched.
    GameLuaState lua;
    // 40 times "word " is 200 characters, and the trim removes the last space along with the
    // padding, which leaves 199.
    EXPECT_EQ(lua.runScript("local k, v = ('speed = 12'):match('^(%w+)%s*=%s*(%w+)$') assert(k == 'speed' and v == '12') "
                            "assert(string.find('a.b', '.', 1, true) == 2) "
                            "assert(('a,b,c'):gsub(',', function(c) return ';' end) == 'a;b;c') "
                            "local n = 0 for w in ('one two three'):gmatch('%a+') do n = n + 1 end assert(n == 3) "
                            "local trimmed = ('  ' .. string.rep('word ', 40) .. '  '):match('^%s*(.-)%s*$') "
                            "assert(#trimmed == 199)"),
              0);
}

} // namespace
