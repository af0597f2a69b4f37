#pragma once
// Walks the list that is the LuaScript's current table, in the Lua library's iteration order
// (index order for a plain list). visit(script) runs with the element on top of the stack and
// must leave the stack as it found it; an element table is entered with openElementTable.
#include "core/lua_script.h"

template <class Visit>
void forEachListElement(LuaScript& script, Visit&& visit)
{
    lua_State* state = script.getState();
    lua_pushnil(state);
    while (lua_next(state, -2) != 0)
    {
        visit(script);
        lua_pop(state, 1);
    }
}
