/*
 * Compiles and runs quest script texts in one sandboxed Lua state. A text either runs at once
 * through runScript, or becomes a global function through defineFunction and runs later, by name,
 * through callFunction. Both kinds of run go through VX::callWithBudget, and noteStopped puts
 * those ended by the instruction budget or by lack of memory into mStopped, which both look up
 * before the next run. setLevel empties that set when the level changes. If the constructor got no
 * state, the methods that need one return without touching Lua.
 */
#include "game/game_modes/quest/game_lua_state.h"

#include "core/log_system.h"
#include "core/lua_sandbox.h"

#include <algorithm>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

GameLuaState::GameLuaState() : mState(VX::newSandboxState())
{
    // Level files may come from anywhere: their scripts get the pure libraries only.
    if (mState)
        VX::openSandboxLibraries(mState);
    VX::logMessage("GameLuaState initialized");
}

GameLuaState::~GameLuaState()
{
    VX::closeSandboxState(mState);
}

int GameLuaState::runScript(const std::string& text)
{
    if (!mState || mStopped.count(text) != 0)
        return 1;
    if (VX::isPrecompiledChunk(text.data(), text.size())) {
        VX::logMessage("[*** LUA ERROR***]: Failed to compile script (precompiled chunks are not run)");
        return 1;
    }
    if (luaL_loadbuffer(mState, text.data(), text.size(), text.c_str()) != 0) {
        VX::logMessage("[*** LUA ERROR***]: Failed to compile script");
        return 1;
    }
    bool overran = false;
    const int result = VX::callWithBudget(mState, 0, LUA_MULTRET, VX::kSandboxInstructionBudget, &overran);
    if (result == 0)
        return 0;
    if (noteStopped(text, "script " + quotedStart(text), result, overran))
        printError();
    else
        VX::logMessage("[*** LUA ERROR***]: Failed to compile script");
    return 1;
}

int GameLuaState::defineFunction(const std::string& name, const std::string& text)
{
    if (!mState)
        return 1;
    if (VX::isPrecompiledChunk(text.data(), text.size())) {
        VX::logMessage("[*** LUA ERROR***]: Failed to compile script (precompiled chunks are not run)");
        return 1;
    }
    // The compiled chunk is the function: its body is the text and nothing else.
    if (luaL_loadbuffer(mState, text.data(), text.size(), name.c_str()) != 0) {
        VX::logMessage("[*** LUA ERROR***]: Failed to compile script");
        printError();
        return 1;
    }
    // lua_setglobal takes the compiled function off the stack, so a successful definition leaves
    // the stack as it was.
    lua_setglobal(mState, name.c_str());
    // A new text under an old name has not been stopped yet, so it gets a fresh run even within
    // the same level.
    mStopped.erase(name);
    return 0;
}

void GameLuaState::callFunction(const std::string& name)
{
    if (!mState)
        return;
    if (mStopped.count(name) != 0)
        return;
    lua_getglobal(mState, name.c_str());
    bool overran = false;
    const int result = VX::callWithBudget(mState, 0, 0, VX::kSandboxInstructionBudget, &overran);
    if (result == 0)
        return;
    noteStopped(name, name, result, overran);
    printError();
}

void GameLuaState::setLevel(const std::string& level)
{
    // Setting the same level again keeps the stops, so a repeated call can't revive a script that
    // was cut off.
    if (level == mLevel)
        return;
    mLevel = level;
    mStopped.clear();
}

bool GameLuaState::noteStopped(const std::string& key, const std::string& what, int result, bool overran)
{
    // An ordinary error is not remembered: a function that failed that way is called again next
    // time.
    if (!overran && result != LUA_ERRMEM)
        return false;
    // Run again it would only stall the game, or fill the memory, until stopped again.
    VX::logMessage("ERROR: Level %s: %s was stopped (%s); it is not run again in this level",
                   mLevel.empty() ? "(none)" : mLevel.c_str(), what.c_str(),
                   overran ? "it ran too long" : "out of memory");
    mStopped.insert(key);
    return true;
}

std::string GameLuaState::quotedStart(const std::string& text)
{
    constexpr std::size_t kShown = 40;
    // Without a line break find gives npos, the largest size_t, so the minimum falls to the size
    // or the limit. A text of 60 characters on one line shows its first 40 and three dots.
    const std::size_t end = std::min({text.find('\n'), text.size(), kShown});
    return "'" + text.substr(0, end) + (end < text.size() ? "...'" : "'");
}

void GameLuaState::printError()
{
    if (!mState)
        return;
    const char* message = lua_tostring(mState, -1);
    VX::logMessage("[***LUA ERROR***]: %s", message ? message : "(no message)");
    VX::logMessage("[*** LUA CALLSTACK BEGIN***]");
    lua_Debug info{};
    for (int level = 0; lua_getstack(mState, level, &info) != 0; ++level) {
        lua_getinfo(mState, "Sln", &info);
        const char* kind = info.namewhat && *info.namewhat ? info.namewhat : "<unknown>";
        VX::logMessage("%i: %s | %s", level, kind, info.name ? info.name : "<unknown>");
    }
    VX::logMessage("[*** LUA CALLSTACK END***]\n");
    lua_pop(mState, 1);
}
