#include "core/lua_sandbox.h"

#include <initializer_list>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

namespace VX {

void openSandboxLibraries(lua_State* state)
{
    const luaL_Reg libs[] = {{"", luaopen_base},
                             {LUA_TABLIBNAME, luaopen_table},
                             {LUA_STRLIBNAME, luaopen_string},
                             {LUA_MATHLIBNAME, luaopen_math}};
    for (const luaL_Reg& lib : libs) {
        lua_pushcfunction(state, lib.func);
        lua_pushstring(state, lib.name);
        lua_call(state, 1, 0);
    }
    for (const char* loader : {"dofile", "loadfile", "load", "loadstring"}) {
        lua_pushnil(state);
        lua_setglobal(state, loader);
    }
}

bool isPrecompiledChunk(const char* text, std::size_t size)
{
    return size > 0 && text[0] == LUA_SIGNATURE[0];
}

} // namespace VX
