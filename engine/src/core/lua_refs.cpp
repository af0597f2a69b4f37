/*
 * Closes owned Lua states and reads numbers from stack slots through the script class's float
 * conversion.
 */
#include "core/lua_refs.h"

#include "core/lua_script.h"

LuaStateHolder::~LuaStateHolder()
{
    if (mOwns && mState != nullptr)
        lua_close(mState);
}

// With three values on the stack, -1 becomes 3 and stays right after later pushes; pseudo-indices
// pass unchanged.
LuaRef::LuaRef(lua_State* state, int index)
    : mState(state), mIndex(index < 0 && index > LUA_REGISTRYINDEX ? lua_gettop(state) + index + 1 : index)
{
}

bool LuaRef::isNumber() const
{
    return lua_isnumber(mState, mIndex) != 0;
}

float LuaRef::toFloat() const
{
    float value = 0.0f;
    LuaScript::convertFloat(mState, mIndex, &value);
    return value;
}

bool LuaTableRef::getFiveFloats(float& a, float& b, float& c, float& d, float& e) const
{
    if (!lua_istable(mState, mIndex))
        return false;
    // Each lua_rawgeti below pushes a value; the guard drops them on both the early and the final
    // return.
    LuaStackGuard guard(mState);
    float values[5];
    for (int i = 0; i < 5; ++i)
    {
        lua_rawgeti(mState, mIndex, i + 1);
        if (!LuaScript::convertFloat(mState, -1, &values[i]))
            return false;
    }
    a = values[0];
    b = values[1];
    c = values[2];
    d = values[3];
    e = values[4];
    return true;
}
