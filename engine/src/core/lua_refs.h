// Small helpers over a raw Lua state, used by the simple bitmap font, which keeps a state of its
// own: ownership of the state, stack-height restoring and typed reads of stack slots.
#pragma once

extern "C" {
#include <lua.h>
}

// Closes the state on destruction when it owns it.
class LuaStateHolder
{
public:
    LuaStateHolder(lua_State* state, bool owns) : mState(state), mOwns(owns) {}
    ~LuaStateHolder();
    LuaStateHolder(const LuaStateHolder&) = delete;
    LuaStateHolder& operator=(const LuaStateHolder&) = delete;

    lua_State* get() const { return mState; }

private:
    lua_State* mState;
    bool mOwns;
};

// Sets the stack top back to its height at construction.
class LuaStackGuard
{
public:
    explicit LuaStackGuard(lua_State* state) : mState(state), mTop(lua_gettop(state)) {}
    ~LuaStackGuard() { lua_settop(mState, mTop); }
    LuaStackGuard(const LuaStackGuard&) = delete;
    LuaStackGuard& operator=(const LuaStackGuard&) = delete;

private:
    lua_State* mState;
    int mTop;
};

// A stack slot of a state.
class LuaRef
{
public:
    LuaRef(lua_State* state, int index);

    bool isNumber() const;
    // 0 when not numeric.
    float toFloat() const;

protected:
    lua_State* mState;
    int mIndex;  // made absolute at construction
};

class LuaTableRef : public LuaRef
{
public:
    using LuaRef::LuaRef;

    // Raw elements [1] to [5], written only when all five are numeric. The stack is unchanged.
    bool getFiveFloats(float& a, float& b, float& c, float& d, float& e) const;
};
