#include "game/game_modes/quest/game_lua_state.h"

#include "core/log_system.h"
#include "core/lua_sandbox.h"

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
    if (!mState)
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
    if (VX::callWithBudget(mState, 0, LUA_MULTRET, VX::kSandboxInstructionBudget, &overran) != 0) {
        if (overran)
            VX::logMessage("ERROR: A level script ran too long and was stopped");
        VX::logMessage("[*** LUA ERROR***]: Failed to compile script");
        return 1;
    }
    return 0;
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
    lua_setglobal(mState, name.c_str());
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
    if (VX::callWithBudget(mState, 0, 0, VX::kSandboxInstructionBudget, &overran) == 0)
        return;
    if (overran) {
        // Called again it would only stall every frame until stopped again.
        VX::logMessage("ERROR: Level script %s ran too long and was stopped; it is not called again", name.c_str());
        mStopped.insert(name);
    }
    printError();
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
