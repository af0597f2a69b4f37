#pragma once
// The functions the quest scripts call, published in four global tables of a GameLuaState:
// gLog (log), gQuest (triggers, item slots, movies, the background's camera, delays, music, the
// episode's beginning), gScenes (nodes and markers of the background scene) and gUI (the scores
// caption, the fire rush). They act on the quest mode through its QuestScriptHost.
//
// Arguments are taken from the top of the Lua stack, the last first. A boolean must be a boolean;
// a text may be a string or a number; a number may be a number or a numeric string (ints are cut
// toward zero). A wrong or missing value is not taken: the pop logs "[***LUA ERROR***]: Failed to
// pop ... value from stack." and yields false, "" or 0, and the next pop looks at the same value.
// Without a host or a background scene the scene functions and addItemSlot do nothing but log an
// error line. Thread: main thread.
#include <string>

struct lua_State;
class QuestScriptHost;

namespace AE {
class Marker;
}

class LuaIntegration
{
public:
    // Registers the 28 functions in their tables.
    static void registerFunctions(lua_State* state);
    // The quest mode the functions act on; null when there is none.
    static void setHost(QuestScriptHost* host);
    static QuestScriptHost* getHost();

    static bool popBool(lua_State* state);
    static std::string popString(lua_State* state);
    static int popInt(lua_State* state);
    static float popFloat(lua_State* state);

    // Every entry's node enabled or disabled, with all its descendants for a recursive entry.
    static void enableNodesInMarkerRange(AE::Marker* marker, bool enabled);
};
