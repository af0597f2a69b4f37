/*
 * Gives quest scripts their C++ functions and carries their calls to the quest mode.
 * registerFunctions publishes the kFunctions list in a Lua state; a call from a script then pops
 * its arguments and acts on gHost, on its background scene or, for the fire rush, on the game
 * properties. setHost has to supply the host first, as calls change nothing in the quest mode
 * without it. Log lines and delayed trigger changes are handed to the TaskManager and happen
 * later. The pop helpers return a default for a bad argument instead of raising a Lua error, so
 * the script carries on after it.
 */
#include "game/game_modes/quest/lua_integration.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_node.h"
#include "game/services/task.h"
#include "game/services/task_manager.h"
#include "core/log_system.h"
#include "game/game_elements/core/element_scripts.h"
#include "game/game_modes/quest/game_lua_state.h"
#include "game/game_modes/quest/quest_script_host.h"
#include "game/game_modes/quest/quest_trigger.h"
#include "game/profiles_system/game_properties.h"
#include "game/states/state_host.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Not owned: setHost stores the pointer as given, so a host must be withdrawn with
// setHost(nullptr) before it is destroyed.
QuestScriptHost* gHost = nullptr;

// The level elements' texts run on the registered quest's script state.
class QuestElementScripts final : public ElementScripts
{
public:
    bool ready() override { return gHost && gHost->getScripts(); }
    // Tests neither the host nor its scripts, so ready() must have returned true just before. The
    // result of runScript is dropped.
    void run(const std::string& text) override { gHost->getScripts()->runScript(text); }
};

QuestElementScripts gElementScripts;

// Takes ownership of the task: it goes to the TaskManager, or is deleted here when there is no
// StateHost or no manager, so the work is dropped and not leaked.
void addTask(Task* task)
{
    auto* states = StateHost::getSingletonPtr();
    TaskManager* tasks = states ? states->getTaskManager() : nullptr;
    if (tasks)
        tasks->addTask(task);
    else
        delete task;
}

void writeLogLine(std::string text)
{
    VX::logMessage("%s", text.c_str());
}

// The background scene, or null after logging that it is missing.
AE::ISceneNode* backScene(const char* function)
{
    // A non-null result also proves that gHost is set, which lets callers such as addItemSlot use
    // gHost without a test of their own.
    AE::ISceneNode* scene = gHost ? gHost->getBackScene() : nullptr;
    if (!scene)
        VX::logMessage("ERROR: Bad scene pointer! LuaIntegration::%s", function);
    return scene;
}

// Needs a non-null scene, so callers get it from backScene first. Functions that do without this
// helper, such as playSceneNodePath, pass over an unknown path without a log line.
AE::ISceneNode* nodeByPath(AE::ISceneNode* scene, const std::string& path, const char* function)
{
    AE::ISceneNode* node = scene->findByPath(path.c_str());
    if (!node)
        VX::logMessage("ERROR: Can't find node '%s' in scene LuaIntegration::%s", path.c_str(), function);
    return node;
}

// The node's marker, or null after the lookup's own error line and one of the caller's.
AE::Marker* markerOf(AE::ISceneNode* node, const std::string& name, const char* function)
{
    AE::Marker* marker = node->getMarker(name);
    if (!marker)
        VX::logMessage("ERROR: LuaIntegration::%s Can't find marker '%s' in node '%s'", function, name.c_str(),
                       node->getName().c_str());
    return marker;
}

// ---- gLog

int log(lua_State* state)
{
    // The line is written by a task with a delay of 1. popString has already copied the text, so
    // the task does not depend on the Lua value, which may be collected by then.
    addTask(new Param1Task<std::string, &writeLogLine>(1.0f, 0, LuaIntegration::popString(state)));
    return 0;
}

// ---- gQuest

int setTriggerActive(lua_State* state)
{
    // The last argument is on top, so a call with (7, true) yields true here and 7 below. With (7,
    // "x") popBool fails and leaves "x" in place, popInt then fails on the same value, and the
    // lookup runs with id 0.
    const bool active = LuaIntegration::popBool(state);
    const int id = LuaIntegration::popInt(state);
    QuestTrigger* trigger = gHost ? gHost->findTrigger(id) : nullptr;
    if (!trigger) {
        VX::logMessage("WARNING: Bad trigger id %i in LuaIntegration::setTriggerActivate", id);
        return 0;
    }
    trigger->setActive(active);
    return 0;
}

int setTriggerDelayActive(lua_State* state)
{
    const float delay = LuaIntegration::popFloat(state);
    const bool active = LuaIntegration::popBool(state);
    const int id = LuaIntegration::popInt(state);
    QuestTrigger* trigger = gHost ? gHost->findTrigger(id) : nullptr;
    if (!trigger) {
        VX::logMessage("WARNING: Bad trigger id %i in LuaIntegration::setTriggerActivateDelay", id);
        return 0;
    }
    addTask(new Param2Task<QuestTrigger*, bool, &QuestTrigger::setTriggerActivate>(delay, 1, trigger, active));
    return 0;
}

int addItemSlot(lua_State* state)
{
    const std::string item = LuaIntegration::popString(state);
    const std::string panel = LuaIntegration::popString(state);
    if (backScene("addItemSlot"))
        gHost->addItemSlot(item, panel);
    return 0;
}

int playVideo(lua_State* state)
{
    const std::string movie = LuaIntegration::popString(state);
    if (gHost)
        gHost->playVideo(movie);
    return 0;
}

int changeQuestBack(lua_State* state)
{
    const float y = LuaIntegration::popFloat(state);
    const float x = LuaIntegration::popFloat(state);
    if (gHost)
        gHost->changeQuestBack(x, y);
    return 0;
}

int changeQuestBackWithMovie(lua_State* state)
{
    const std::string movie = LuaIntegration::popString(state);
    const float y = LuaIntegration::popFloat(state);
    const float x = LuaIntegration::popFloat(state);
    // Tested after the pops, so a bad argument is logged even when there is no host.
    if (!gHost)
        return 0;
    gHost->changeQuestBack(x, y);
    gHost->setPendingMovie(movie);
    return 0;
}

int setBeforeGamefieldAppearDelay(lua_State* state)
{
    const float seconds = LuaIntegration::popFloat(state);
    if (gHost)
        gHost->setBeforeGamefieldAppearDelay(seconds);
    return 0;
}

int setLevelFinishDelay(lua_State* state)
{
    const float seconds = LuaIntegration::popFloat(state);
    if (gHost)
        gHost->setLevelFinishDelay(seconds);
    return 0;
}

int setLevelMusicPlaying(lua_State* state)
{
    const bool playing = LuaIntegration::popBool(state);
    if (gHost)
        gHost->setLevelMusicPlaying(playing);
    return 0;
}

int isQuestBeginningEpisode(lua_State* state)
{
    // Without a host the script gets false. Returning 1 tells Lua that one result lies on the
    // stack; the other functions return 0, and Lua drops whatever a failed pop left behind.
    lua_pushboolean(state, gHost && gHost->isQuestBeginningEpisode());
    return 1;
}

// ---- gScenes

int playSceneNode(lua_State* state)
{
    // This flag is taken as a number, with anything but 0 meaning yes, while the one before it
    // must be a Lua boolean. With ("door", false, true) popInt fails on true, popBool then takes
    // that same true as playing, and popString is left with false and yields "".
    const bool recursive = LuaIntegration::popInt(state) != 0;
    const bool playing = LuaIntegration::popBool(state);
    const std::string name = LuaIntegration::popString(state);
    if (AE::ISceneNode* scene = backScene("playSceneNode"))
        if (AE::ISceneNode* node = AE::findNode(scene, name.c_str()))
            node->setPlaying(playing, recursive);
    return 0;
}

// Accepts null, so callers can pass a lookup's result straight on. A range given backwards, such
// as 30 to 10, makes the third argument of playRange true; 10 to 30, or two equal ends, makes it
// false.
void playInterval(AE::ISceneNode* node, int from, int to)
{
    if (node)
        node->playRange(from, to, to < from, true);
}

int playSceneNodeInterval(lua_State* state)
{
    const int to = LuaIntegration::popInt(state);
    const int from = LuaIntegration::popInt(state);
    const std::string name = LuaIntegration::popString(state);
    if (AE::ISceneNode* scene = backScene("playSceneNodeInterval"))
        playInterval(AE::findNode(scene, name.c_str()), from, to);
    return 0;
}

int playSceneNodePath(lua_State* state)
{
    const bool recursive = LuaIntegration::popInt(state) != 0;
    const bool playing = LuaIntegration::popBool(state);
    const std::string path = LuaIntegration::popString(state);
    if (AE::ISceneNode* scene = backScene("playSceneNodePath"))
        if (AE::ISceneNode* node = scene->findByPath(path.c_str()))
            node->setPlaying(playing, recursive);
    return 0;
}

int playSceneNodeIntervalPath(lua_State* state)
{
    const int to = LuaIntegration::popInt(state);
    const int from = LuaIntegration::popInt(state);
    const std::string path = LuaIntegration::popString(state);
    if (AE::ISceneNode* scene = backScene("playSceneNodeIntervalPath"))
        playInterval(scene->findByPath(path.c_str()), from, to);
    return 0;
}

int setSceneNodeEnable(lua_State* state)
{
    const bool enabled = LuaIntegration::popBool(state);
    const std::string name = LuaIntegration::popString(state);
    if (AE::ISceneNode* scene = backScene("setSceneNodeEnable"))
        if (AE::ISceneNode* node = AE::findNode(scene, name.c_str()))
            node->setEnabled(enabled);
    return 0;
}

int setSceneNodeEnablePath(lua_State* state)
{
    const bool enabled = LuaIntegration::popBool(state);
    const std::string path = LuaIntegration::popString(state);
    if (AE::ISceneNode* scene = backScene("setSceneNodeEnablePath"))
        if (AE::ISceneNode* node = scene->findByPath(path.c_str()))
            node->setEnabled(enabled);
    return 0;
}

int playMarker(lua_State* state)
{
    const bool restart = LuaIntegration::popBool(state);
    const std::string name = LuaIntegration::popString(state);
    if (AE::ISceneNode* scene = backScene("playMarker"))
        if (AE::Marker* marker = markerOf(scene, name, "playMarker"))
            marker->play(restart);
    return 0;
}

int stopMarker(lua_State* state)
{
    const std::string name = LuaIntegration::popString(state);
    AE::ISceneNode* scene = backScene("stopMarker");
    if (!scene)
        return 0;
    if (AE::Marker* marker = scene->getMarker(name))
        marker->stop(true);
    else
        VX::logMessage("ERROR: LuaIntegration::stopMarker Can't find marker '%s' in node '%s' in scene '%s'",
                       name.c_str(), scene->getName().c_str(), scene->getFileName().c_str());
    return 0;
}

int playNodeMarker(lua_State* state)
{
    const bool restart = LuaIntegration::popBool(state);
    const std::string name = LuaIntegration::popString(state);
    const std::string path = LuaIntegration::popString(state);
    // Each step runs if the one before it found something, and the step that fails writes its own
    // error line, so the log tells whether the scene, the node or the marker was missing.
    if (AE::ISceneNode* scene = backScene("playNodeMarker"))
        if (AE::ISceneNode* node = nodeByPath(scene, path, "playNodeMarker"))
            if (AE::Marker* marker = markerOf(node, name, "playNodeMarker"))
                marker->play(restart);
    return 0;
}

int stopNodeMarker(lua_State* state)
{
    const std::string name = LuaIntegration::popString(state);
    const std::string path = LuaIntegration::popString(state);
    if (AE::ISceneNode* scene = backScene("stopNodeMarker"))
        if (AE::ISceneNode* node = nodeByPath(scene, path, "stopNodeMarker"))
            if (AE::Marker* marker = markerOf(node, name, "stopNodeMarker"))
                marker->stop(true);
    return 0;
}

int setEnableNodesInMarker(lua_State* state)
{
    const bool enabled = LuaIntegration::popBool(state);
    const std::string name = LuaIntegration::popString(state);
    AE::ISceneNode* scene = backScene("setEnableNodesInMarker");
    if (!scene)
        return 0;
    // The marker is looked up on the scene's first child, not on the scene itself as in
    // playMarker, so a scene without children has to be turned away before front() is called.
    if (scene->getChildren().empty()) {
        VX::logMessage("ERROR: The scene has no nodes LuaIntegration::setEnableNodesInMarker");
        return 0;
    }
    if (AE::Marker* marker = markerOf(scene->getChildren().front(), name, "setEnableNodesInMarker"))
        LuaIntegration::enableNodesInMarkerRange(marker, enabled);
    return 0;
}

int setEnableNodesInNodeMarker(lua_State* state)
{
    const bool enabled = LuaIntegration::popBool(state);
    const std::string name = LuaIntegration::popString(state);
    const std::string path = LuaIntegration::popString(state);
    if (AE::ISceneNode* scene = backScene("setEnableNodesInNodeMarker"))
        if (AE::ISceneNode* node = nodeByPath(scene, path, "setEnableNodesInNodeMarker"))
            if (AE::Marker* marker = markerOf(node, name, "setEnableNodesInNodeMarker"))
                LuaIntegration::enableNodesInMarkerRange(marker, enabled);
    return 0;
}

int setAsConcealableNode(lua_State* state)
{
    const std::string path = LuaIntegration::popString(state);
    if (AE::ISceneNode* scene = backScene("setAsConcealableNode"))
        if (AE::ISceneNode* node = nodeByPath(scene, path, "setAsConcealableNode"))
            gHost->addConcealableNode(node);
    return 0;
}

int setAsConcealableMarker(lua_State* state)
{
    const std::string name = LuaIntegration::popString(state);
    const std::string path = LuaIntegration::popString(state);
    if (AE::ISceneNode* scene = backScene("setAsConcealableMarker"))
        if (AE::ISceneNode* node = nodeByPath(scene, path, "setAsConcealableMarker"))
            if (AE::Marker* marker = markerOf(node, name, "setAsConcealableMarker"))
                for (const AE::Marker::Entry& entry : marker->getEntries())
                    gHost->addConcealableNode(entry.node);
    return 0;
}

int setNodeLooping(lua_State* state)
{
    const bool looping = LuaIntegration::popBool(state);
    const std::string path = LuaIntegration::popString(state);
    if (AE::ISceneNode* scene = backScene("setNodeLooping"))
        if (AE::ISceneNode* node = nodeByPath(scene, path, "setNodeLooping")) {
            node->setLooped(looping);
            node->getAnimation().mLoop = looping;
        }
    return 0;
}

// ---- gUI

int setScoresCaptionPos(lua_State* state)
{
    const float y = LuaIntegration::popFloat(state);
    const float x = LuaIntegration::popFloat(state);
    if (gHost)
        gHost->setScoresCaptionPos(x, y);
    return 0;
}

int setFireRushAvailable(lua_State* state)
{
    const bool available = LuaIntegration::popBool(state);
    // Goes to the game properties and not to the host, so it works without a registered quest too;
    // when there are no GameProperties the call does nothing.
    if (auto* properties = GameProperties::getSingletonPtr())
        properties->getStats().mData.mAvailableFire = available;
    return 0;
}

struct Published
{
    const char* table;
    const char* name;
    lua_CFunction function;
};
// The strings are what scripts look up, so changing a spelling here breaks the level data that
// calls it, whatever the C++ function is named. A new function needs a row here before
// registerFunctions publishes it.
constexpr Published kFunctions[] = {
    {"gLog", "log", &log},
    {"gQuest", "setTriggerActive", &setTriggerActive},
    {"gQuest", "setTriggerDelayActive", &setTriggerDelayActive},
    {"gQuest", "addItemSlot", &addItemSlot},
    {"gQuest", "playVideo", &playVideo},
    {"gQuest", "changeQuestBack", &changeQuestBack},
    {"gQuest", "changeQuestBackWithMovie", &changeQuestBackWithMovie},
    {"gQuest", "setBefireGamfieldAppearDelay", &setBeforeGamefieldAppearDelay},
    {"gQuest", "setLevelFinishDelay", &setLevelFinishDelay},
    {"gQuest", "setLevelMusicPlaying", &setLevelMusicPlaying},
    {"gQuest", "isQuestBeginningEpisode", &isQuestBeginningEpisode},
    {"gScenes", "playSceneNode", &playSceneNode},
    {"gScenes", "playSceneNodeInterval", &playSceneNodeInterval},
    {"gScenes", "playSceneNodePath", &playSceneNodePath},
    {"gScenes", "playSceneNodeIntervalPath", &playSceneNodeIntervalPath},
    {"gScenes", "setSceneNodeEnable", &setSceneNodeEnable},
    {"gScenes", "setSceneNodeEnablePath", &setSceneNodeEnablePath},
    {"gScenes", "playMarker", &playMarker},
    {"gScenes", "stopMarker", &stopMarker},
    {"gScenes", "playNodeMarker", &playNodeMarker},
    {"gScenes", "stopNodeMarker", &stopNodeMarker},
    {"gScenes", "setEnableNodesInMarker", &setEnableNodesInMarker},
    {"gScenes", "setEnableNodesInNodeMarker", &setEnableNodesInNodeMarker},
    {"gScenes", "setAsConcealableNode", &setAsConcealableNode},
    {"gScenes", "setAsConcealableMarker", &setAsConcealableMarker},
    {"gScenes", "setNodeLooping", &setNodeLooping},
    {"gUI", "setScoresCaptionPos", &setScoresCaptionPos},
    {"gUI", "setFireRushAvailable", &setFireRushAvailable},
};

// The value on the top, or none when the stack is empty.
int topType(lua_State* state)
{
    // The height is checked first, since index -1 is not valid on an empty stack, as when a script
    // passes too few arguments.
    return lua_gettop(state) > 0 ? lua_type(state, -1) : LUA_TNONE;
}

// The number on the top (a number or a numeric string); false, and nothing taken, otherwise.
bool popNumber(lua_State* state, double& value)
{
    const int type = topType(state);
    // The type test comes first, so lua_isnumber is not asked about index -1 on an empty stack.
    // lua_isnumber then sorts the strings: "12.5" passes and "abc" does not.
    if ((type != LUA_TNUMBER && type != LUA_TSTRING) || !lua_isnumber(state, -1)) {
        VX::logMessage("[***LUA ERROR***]: Failed to pop number value from stack.");
        return false;
    }
    value = lua_tonumber(state, -1);
    lua_pop(state, 1);
    return true;
}

} // namespace

void LuaIntegration::registerFunctions(lua_State* state)
{
    for (const Published& published : kFunctions) {
        // luaL_register wants a list closed by a null pair, so each function is wrapped in a list
        // of its own. The named global table is created on first use and added to afterwards.
        const luaL_Reg entry[] = {{published.name, published.function}, {nullptr, nullptr}};
        luaL_register(state, published.table, entry);
        // luaL_register leaves the table on the stack; without the pop each function would add one
        // more.
        lua_pop(state, 1);
    }
}

void LuaIntegration::setHost(QuestScriptHost* host)
{
    gHost = host;
    setElementScripts(host ? &gElementScripts : nullptr);
}

QuestScriptHost* LuaIntegration::getHost()
{
    return gHost;
}

bool LuaIntegration::popBool(lua_State* state)
{
    // lua_toboolean would take a number as true, 0 included, so the type is tested first. A number
    // or nil is an error here and stays on the stack.
    if (topType(state) != LUA_TBOOLEAN) {
        VX::logMessage("[***LUA ERROR***]: Failed to pop bool value from stack.");
        return false;
    }
    const bool value = lua_toboolean(state, -1) != 0;
    lua_pop(state, 1);
    return value;
}

std::string LuaIntegration::popString(lua_State* state)
{
    const int type = topType(state);
    if (type != LUA_TSTRING && type != LUA_TNUMBER) {
        VX::logMessage("[***LUA ERROR***]: Failed to pop string value from stack.");
        return std::string();
    }
    std::size_t length = 0;
    // For a number lua_tolstring turns the stack value itself into a string, so 5 arrives as "5".
    // The length keeps embedded zero bytes, and the copy must be made before the pop, after which
    // Lua may free the text.
    const char* text = lua_tolstring(state, -1, &length);
    std::string value(text, length);
    lua_pop(state, 1);
    return value;
}

int LuaIntegration::popInt(lua_State* state)
{
    double value = 0.0;
    if (!popNumber(state, value) || std::isnan(value))
        return 0;
    // Cut toward zero; beyond the int range the nearest end.
    if (value >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    // Reached with a value strictly inside the int range, where the cast is defined: 2.9 gives 2
    // and -2.9 gives -2, while 3e9 has already been held to 2147483647 above.
    return static_cast<int>(value);
}

float LuaIntegration::popFloat(lua_State* state)
{
    double value = 0.0;
    return popNumber(state, value) ? static_cast<float>(value) : 0.0f;
}

void LuaIntegration::enableNodesInMarkerRange(AE::Marker* marker, bool enabled)
{
    if (!marker)
        return;
    for (const AE::Marker::Entry& entry : marker->getEntries()) {
        if (!entry.node)
            continue;
        // setEnabled also changes the descendants, which is what a recursive entry wants; the rest
        // of the loop undoes that for the others.
        if (entry.recursive) {
            entry.node->setEnabled(enabled);
            continue;
        }
        // The node alone: its descendants get their own flags back, parents before children.
        std::vector<AE::ISceneNode*> below;
        entry.node->collectNodes(below);
        std::vector<bool> flags;
        // The flags must be read before setEnabled below overwrites them.
        for (AE::ISceneNode* node : below)
            flags.push_back(node->isEnabled());
        entry.node->setEnabled(enabled);
        // Index 0 is the entry's node itself and keeps its new state, so restoring starts at 1.
        // Take a node with one child on and one off: disabling the node switches all of them off,
        // then the first child is switched on again and the second stays off. Parents go first
        // because setting one also sets what lies below it.
        for (std::size_t i = 1; i < below.size(); ++i)
            below[i]->setEnabled(flags[i]);
    }
}
