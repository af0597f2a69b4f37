// Lua data scripts of arbitrary bytes, fenced in (data_support/lua_sandbox.h), then every getter
// over their globals and tables.
#include "../data_support/fuzz_data_environment.h"
#include "../data_support/lua_sandbox.h"
#include "../data_support/read_every_value.h"

#include "core/lua_script.h"

#include <cstdlib>

namespace {

// Table entries to visit in total per run.
int gVisitsLeft = 0;

void readValue(LuaScript& script, const std::string& key)
{
    fuzzdata::readEveryValue(script, key);
    std::uint8_t byte;
    script.getByte(key, &byte);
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
    if (!fuzzdata::LuaSandbox::acceptable(data, size))
        return 0;
    fuzzdata::MemoryReader& memory = fuzzdata::environment();
    memory.setInput(data, size);
    gVisitsLeft = 4000;
    try
    {
        LuaScript script;
        lua_State* state = script.getState();
        fuzzdata::LuaSandbox sandbox(script, 2000000);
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
    }
    catch (const fuzzdata::FatalError&)
    {
    }
    return 0;
}
