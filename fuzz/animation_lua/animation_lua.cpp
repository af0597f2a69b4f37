// Runs fuzzed bytes as an animation script (source or precompiled chunk) and reads its global
// `Animation` into an animation with the tracks a sprite binds, then plays it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "core/color.h"
#include "core/lua_script.h"
#include "core/raise_error.h"
#include "core/rect.h"
#include "core/vector2.h"
#include "render/animation.h"

namespace {

struct Fatal : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Scripts may loop or allocate without end: stop them after a budget of instructions and bytes.
constexpr long long kMemoryBudget = 64ll << 20;
long long gAllocated = 0;  // relative: blocks made before the swap are freed too

void* countingAlloc(void*, void* block, size_t oldSize, size_t newSize) {
    if (newSize == 0) {
        gAllocated -= static_cast<long long>(oldSize);
        std::free(block);
        return nullptr;
    }
    if (newSize > oldSize && gAllocated + static_cast<long long>(newSize - oldSize) > kMemoryBudget)
        return nullptr;
    void* grown = std::realloc(block, newSize);
    if (grown) gAllocated += static_cast<long long>(newSize) - static_cast<long long>(oldSize);
    return grown;
}

void stopRunaway(lua_State* state, lua_Debug*) { luaL_error(state, "instruction budget spent"); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool reporterSet = [] {
        VX::setErrorReporter([](const std::string&, const std::string& text) -> VX::ErrorReply {
            throw Fatal(text);
        });
        return true;
    }();
    (void)reporterSet;

    LuaScript script;
    lua_State* state = script.getState();
    gAllocated = 0;
    lua_setallocf(state, countingAlloc, nullptr);
    // Fuzzed scripts must not reach the files, the process or the hook that bounds them.
    for (const char* name : {"os", "io", "debug", "package", "require", "dofile", "loadfile", "module"}) {
        lua_pushnil(state);
        lua_setglobal(state, name);
    }
    lua_sethook(state, stopRunaway, LUA_MASKCOUNT, 100000);
    if (luaL_loadbuffer(state, reinterpret_cast<const char*>(data), size, "fuzz") != 0 ||
        lua_pcall(state, 0, 0, 0) != 0) {
        lua_settop(state, 0);
        return 0;
    }
    lua_sethook(state, nullptr, 0, 0);

    VX::Animation animation;
    VX::Vector2<float> pos, scale;
    float angle = 0.0f;
    VX::Color color;
    VX::Rect frame;
    animation.bindParameter("pos", &pos);
    animation.bindParameter("angle", &angle, true);
    animation.bindParameter("scale", &scale);
    animation.bindParameter("color", &color);
    animation.bindParameter("SrcRect0", &frame);
    try {
        animation.readFromTable(script);
    } catch (const Fatal&) {
        // A later frame missing a value is a fatal error by design.
        return 0;
    }
    animation.enableSmoothing();
    for (float dt : {0.0f, 0.016f, 0.5f, -0.3f, 1e9f}) animation.update(dt);
    animation.mLooped = true;
    for (float dt : {0.016f, 3.0f, 1e30f}) animation.update(dt);
    return 0;
}
