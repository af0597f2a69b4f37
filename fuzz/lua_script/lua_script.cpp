// Lua data scripts of arbitrary bytes, then every getter over their globals and tables.
//
// Data scripts are trusted game data with every standard library, so the fuzzer itself fences
// the script in: no os or io, a memory budget, an instruction budget, and no precompiled chunks
// (Lua 5.1 does not verify bytecode; the game accepts them only as its own installed data).
#include "../data_support/fuzz_data_environment.h"

#include "core/lua_script.h"

#include <cstdlib>

extern "C" {
#include <lauxlib.h>
}

namespace {

struct Budget
{
    long used = 0;
};
constexpr long kMemoryBudget = 64L << 20;

void* limitedAlloc(void* ud, void* ptr, size_t osize, size_t nsize)
{
    auto* budget = static_cast<Budget*>(ud);
    if (nsize == 0)
    {
        budget->used -= static_cast<long>(osize);
        std::free(ptr);
        return nullptr;
    }
    const long grow = static_cast<long>(nsize) - static_cast<long>(ptr ? osize : 0);
    if (budget->used + grow > kMemoryBudget)
        return nullptr;
    void* block = std::realloc(ptr, nsize);
    if (block)
        budget->used += grow;
    return block;
}

// Every run gets a fixed number of Lua instructions and of table entries to visit in total.
long gInstructionsLeft = 0;
int gVisitsLeft = 0;
constexpr int kHookEvery = 1000;

void stopRunaway(lua_State* state, lua_Debug*)
{
    gInstructionsLeft -= kHookEvery;
    if (gInstructionsLeft <= 0)
        luaL_error(state, "instruction budget spent");
}

void readValue(LuaScript& script, const std::string& key)
{
    std::string text;
    bool b;
    std::int32_t i;
    std::uint32_t u;
    std::uint8_t byte;
    float f;
    VX::Vector2<float> v;
    VX::Color c;
    VX::Rect r;
    script.getString(key, &text);
    script.getBool(key, &b);
    script.getInt(key, &i);
    script.getUnsigned(key, &u);
    script.getByte(key, &byte);
    script.getFloat(key, &f);
    script.getVector2(key, &v);
    script.getColor(key, &c);
    script.getRect(key, &r);
}

// Walks the current table: every key read by name, element tables entered.
void walk(LuaScript& script, int depth)
{
    lua_State* state = script.getState();
    float f;
    std::int32_t i;
    std::uint8_t byte;
    std::string text;
    for (int index = 1; index <= 4; ++index)
    {
        script.getFloatAt(index, &f);
        script.getIntAt(index, &i);
        script.getByteAt(index, &byte);
        script.getStringAt(index, &text);
    }
    lua_pushnil(state);
    int visited = 0;
    bool stopped = false;
    while (lua_next(state, -2) != 0)
    {
        if (visited++ >= 64 || gVisitsLeft-- <= 0)
        {
            stopped = true;  // key and value stay on the stack
            break;
        }
        std::string key;
        if (lua_type(state, -2) == LUA_TSTRING)
        {
            key = lua_tostring(state, -2);
            lua_pushvalue(state, -3);  // the current table back on top for the getters
            readValue(script, key);
            lua_pop(state, 1);
        }
        script.toString(&text);
        script.toInt(&i);
        if (depth < 4 && script.openElementTable())
        {
            walk(script, depth + 1);
            script.closeTable();
        }
        lua_pop(state, 1);
    }
    if (stopped)
        lua_pop(state, 2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0 && data[0] == 0x1b)
        return 0;
    fuzzdata::MemoryReader& memory = fuzzdata::environment();
    memory.setInput(data, size);
    gInstructionsLeft = 2000000;
    gVisitsLeft = 4000;
    Budget budget;  // outlives the script, whose state allocates through it
    try
    {
        LuaScript script;
        lua_State* state = script.getState();
        lua_setallocf(state, limitedAlloc, &budget);
        lua_sethook(state, stopRunaway, LUA_MASKCOUNT, kHookEvery);
        for (const char* library : {"os", "io", "debug", "package", "require", "dofile", "loadfile"})
        {
            lua_pushnil(state);
            lua_setglobal(state, library);
        }
        script.loadScript("config", "default");
        lua_settop(state, 0);
        for (const char* key : {"config", "name", "filelist", "directories", "CharList", "a", "b", "r"})
        {
            readValue(script, key);
            if (script.openTable(key))
            {
                walk(script, 0);
                script.closeTable();
            }
        }
        if (script.getDepth() != 0)
            std::abort();
        lua_setallocf(state, [](void*, void* ptr, size_t, size_t nsize) -> void* {
            if (nsize == 0)
            {
                std::free(ptr);
                return nullptr;
            }
            return std::realloc(ptr, nsize);
        }, nullptr);
    }
    catch (const fuzzdata::FatalError&)
    {
    }
    return 0;
}
