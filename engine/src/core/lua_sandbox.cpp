#include "core/lua_sandbox.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

namespace {

// Instructions between two looks at the budget.
constexpr int kSandboxHookStep = 1000;

// The allocator's user data: the memory in use and the running call's budget.
struct SandboxAccount {
    std::size_t used = 0;
    std::size_t limit = 0;
    long remaining = 0;
    bool budgeted = false;
    bool overran = false;
};

void* sandboxAllocate(void* userData, void* block, std::size_t oldSize, std::size_t newSize)
{
    auto* account = static_cast<SandboxAccount*>(userData);
    if (newSize == 0) {
        std::free(block);
        account->used -= oldSize;
        return nullptr;
    }
    // Lua 5.1 takes a shrink as always granted.
    if (newSize > oldSize && account->used - oldSize + newSize > account->limit)
        return nullptr;
    void* grown = std::realloc(block, newSize);
    if (grown == nullptr)
        return nullptr;
    account->used = account->used - oldSize + newSize;
    return grown;
}

SandboxAccount* accountOf(lua_State* state)
{
    void* userData = nullptr;
    return lua_getallocf(state, &userData) == sandboxAllocate ? static_cast<SandboxAccount*>(userData) : nullptr;
}

[[noreturn]] void stopForBudget(lua_State* state, SandboxAccount* account)
{
    account->overran = true;
    // From now on every instruction is checked, so a script's own pcall cannot keep it going.
    lua_sethook(state, lua_gethook(state), LUA_MASKCOUNT, 1);
    luaL_error(state, "the script ran too long and was stopped");
    std::abort(); // luaL_error does not return
}

void budgetHook(lua_State* state, lua_Debug*)
{
    SandboxAccount* account = accountOf(state);
    if (account == nullptr || !account->budgeted)
        return;
    account->remaining -= account->overran ? 1 : kSandboxHookStep;
    if (account->remaining < 0 || account->overran)
        stopForBudget(state, account);
}

// An estimate of a match's steps: the start positions (one when anchored) times the ways the
// pattern's repetitions, balance scans and back references can split the subject, C(n + q, q).
// Lua 5.1 patterns do not nest repetitions, so this grows as fast as the matcher's worst case.
double estimatePatternSteps(std::size_t subjectSize, const char* pattern, std::size_t patternSize, bool anchoredCall)
{
    int repeats = 0;
    bool specials = false;
    for (std::size_t i = 0; i < patternSize; ++i) {
        const char c = pattern[i];
        if (c == '%' && i + 1 < patternSize) {
            specials = true;
            repeats += pattern[i + 1] == 'b' || (pattern[i + 1] >= '1' && pattern[i + 1] <= '9') ? 1 : 0;
            ++i;
        } else if (c == '[') {
            specials = true;
            for (++i; i < patternSize && pattern[i] != ']'; ++i)
                i += pattern[i] == '%' ? 1 : 0;
        } else if (c == '*' || c == '+' || c == '-' || c == '?') {
            specials = true;
            ++repeats;
        } else if (c == '.' || c == '(' || c == '^' || c == '$') {
            specials = true;
        }
    }
    const double n = static_cast<double>(subjectSize) + 1;
    if (!specials)
        return n * static_cast<double>(patternSize + 1);
    double splits = 1;
    for (int k = 1; k <= repeats && splits < 1e300; ++k)
        splits = splits * (n - 1 + k) / k;
    const bool anchored = anchoredCall || (patternSize > 0 && pattern[0] == '^');
    return (anchored ? 1 : n) * splits;
}

// The string library's matcher, charged to the budget before it runs. Upvalues: the library's own
// function, and 1 for find (whose fourth argument asks for a plain search).
int boundedMatch(lua_State* state)
{
    std::size_t subjectSize = 0;
    std::size_t patternSize = 0;
    luaL_checklstring(state, 1, &subjectSize);
    const char* pattern = luaL_checklstring(state, 2, &patternSize);
    // find with its fourth argument matches plainly.
    const bool plain = lua_tointeger(state, lua_upvalueindex(2)) == 1 && lua_toboolean(state, 4);
    const double steps = plain ? static_cast<double>(subjectSize) + 1
                               : estimatePatternSteps(subjectSize, pattern, patternSize, false);
    SandboxAccount* account = accountOf(state);
    const double left = account != nullptr && account->budgeted ? static_cast<double>(account->remaining)
                                                                : static_cast<double>(VX::kSandboxInstructionBudget);
    if (steps > left) {
        if (account != nullptr && account->budgeted)
            stopForBudget(state, account);
        return luaL_error(state, "the pattern is too costly for a subject of %d bytes", static_cast<int>(subjectSize));
    }
    if (account != nullptr && account->budgeted)
        account->remaining -= static_cast<long>(steps);
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_call(state, lua_gettop(state) - 1, LUA_MULTRET);
    return lua_gettop(state);
}

void boundPatternFunctions(lua_State* state)
{
    lua_getglobal(state, LUA_STRLIBNAME);
    for (const char* name : {"find", "match", "gmatch", "gsub"}) {
        lua_getfield(state, -1, name);
        lua_pushinteger(state, std::strcmp(name, "find") == 0 ? 1 : 0);
        lua_pushcclosure(state, boundedMatch, 2);
        lua_setfield(state, -2, name);
    }
    lua_pop(state, 1);
}

} // namespace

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
    boundPatternFunctions(state);
}

lua_State* newSandboxState(std::size_t memoryLimit)
{
    auto* account = new SandboxAccount;
    account->limit = memoryLimit;
    lua_State* state = lua_newstate(sandboxAllocate, account);
    if (state == nullptr) {
        delete account;
        return nullptr;
    }
    return state;
}

void closeSandboxState(lua_State* state)
{
    if (state == nullptr)
        return;
    // The account counts the frees of lua_close, so it goes after the state.
    SandboxAccount* account = accountOf(state);
    lua_close(state);
    delete account;
}

int callWithBudget(lua_State* state, int args, int results, long budget, bool* overran)
{
    SandboxAccount* account = accountOf(state);
    if (account == nullptr) {
        if (overran)
            *overran = false;
        return lua_pcall(state, args, results, 0);
    }
    account->remaining = budget;
    account->budgeted = true;
    account->overran = false;
    lua_sethook(state, budgetHook, LUA_MASKCOUNT, kSandboxHookStep);
    const int result = lua_pcall(state, args, results, 0);
    lua_sethook(state, nullptr, 0, 0);
    account->budgeted = false;
    // Lua 5.1 collects nothing when an allocation fails: without this, the garbage of a script
    // stopped at the cap could keep every later allocation failing.
    if (result == LUA_ERRMEM)
        lua_gc(state, LUA_GCCOLLECT, 0);
    if (overran)
        *overran = account->overran;
    return result;
}

bool isPrecompiledChunk(const char* text, std::size_t size)
{
    return size > 0 && text[0] == LUA_SIGNATURE[0];
}

} // namespace VX
