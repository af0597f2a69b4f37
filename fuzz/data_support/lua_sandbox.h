// Fences in a Lua data script run by a fuzz target. Data scripts are trusted game data with every
// standard library, so the fuzzer itself limits them: no os, io, debug or module loading, a memory
// budget, an instruction budget, and no precompiled chunks (Lua 5.1 does not verify bytecode; the
// game accepts them only as its own installed data).
#pragma once

#include "core/lua_script.h"

#include <cstdint>
#include <cstdlib>

extern "C" {
#include <lauxlib.h>
}

namespace fuzzdata {

class LuaSandbox
{
public:
    static constexpr long kMemoryBudget = 64L << 20;
    static constexpr int kHookEvery = 1000;

    // Fences the script's state in; the sandbox must outlive the script, or release() first.
    LuaSandbox(LuaScript& script, long instructions) : mState(script.getState())
    {
        sInstructionsLeft = instructions;
        lua_setallocf(mState, &LuaSandbox::allocate, &mUsed);
        lua_sethook(mState, &LuaSandbox::stopRunaway, LUA_MASKCOUNT, kHookEvery);
        for (const char* library : {"os", "io", "debug", "package", "require", "dofile", "loadfile"})
        {
            lua_pushnil(mState);
            lua_setglobal(mState, library);
        }
    }
    // The state allocates freely again (for a script that lives on).
    ~LuaSandbox() { lua_setallocf(mState, &LuaSandbox::plain, nullptr); }
    LuaSandbox(const LuaSandbox&) = delete;
    LuaSandbox& operator=(const LuaSandbox&) = delete;

    // A precompiled chunk is not run.
    static bool acceptable(const std::uint8_t* data, std::size_t size) { return size == 0 || data[0] != 0x1b; }

private:
    static void* allocate(void* ud, void* ptr, size_t osize, size_t nsize)
    {
        auto* used = static_cast<long*>(ud);
        if (nsize == 0)
        {
            *used -= static_cast<long>(osize);
            std::free(ptr);
            return nullptr;
        }
        const long grow = static_cast<long>(nsize) - static_cast<long>(ptr ? osize : 0);
        if (*used + grow > kMemoryBudget)
            return nullptr;
        void* block = std::realloc(ptr, nsize);
        if (block)
            *used += grow;
        return block;
    }
    static void* plain(void*, void* ptr, size_t, size_t nsize)
    {
        if (nsize == 0)
        {
            std::free(ptr);
            return nullptr;
        }
        return std::realloc(ptr, nsize);
    }
    static void stopRunaway(lua_State* state, lua_Debug*)
    {
        sInstructionsLeft -= kHookEvery;
        if (sInstructionsLeft <= 0)
            luaL_error(state, "instruction budget spent");
    }

    static inline long sInstructionsLeft = 0;
    lua_State* mState;
    long mUsed = 0;
};

} // namespace fuzzdata
