// Reading animations and track keys from Lua data scripts.
#include "render/animation.h"

#include "core/lua_script.h"

namespace VX {

namespace {

// Left without a body, so a key type lacking a specialisation below fails to build.
template <class T> bool readLuaValue(LuaScript& script, const std::string& name, T* out);

template <> bool readLuaValue<float>(LuaScript& script, const std::string& name, float* out) {
    script.pushField(name);
    // The pushed value is popped whether or not it converted, so a missing field leaves the stack
    // balanced.
    const bool ok = script.toFloat(out);
    lua_pop(script.getState(), 1);
    return ok;
}
template <>
bool readLuaValue<Vector2<float>>(LuaScript& script, const std::string& name, Vector2<float>* out) {
    return script.getVector2(name, out);
}
template <> bool readLuaValue<Color>(LuaScript& script, const std::string& name, Color* out) {
    return script.getColor(name, out);
}
template <> bool readLuaValue<Rect>(LuaScript& script, const std::string& name, Rect* out) {
    return script.getRect(name, out);
}

// A number field converted like an int: missing or not numeric gives 0.
int32_t readIntField(LuaScript& script, const char* key) {
    int32_t value = 0;
    script.pushField(key);
    script.toInt(&value);
    lua_pop(script.getState(), 1);
    return value;
}

float readFloatField(LuaScript& script, const char* key, float fallback) {
    float value = 0.0f;
    script.pushField(key);
    const bool ok = script.toFloat(&value);
    lua_pop(script.getState(), 1);
    return ok ? value : fallback;
}

} // namespace

template <class T> void Animation::Container<T>::loadKeyFromLua(LuaScript& script) {
    // A disabled track skips the lookup, so a value appearing in a later frame does not revive it.
    if (!mEnabled) return;
    T value = Container<T>::zeroKey();
    const bool found = readLuaValue<T>(script, mName, &value);
    acceptKey(found, value);
}

// animation_tracks.cpp instantiates the class without seeing this body, so the four versions have
// to be emitted here.
template void Animation::Container<float>::loadKeyFromLua(LuaScript&);
template void Animation::Container<Vector2<float>>::loadKeyFromLua(LuaScript&);
template void Animation::Container<Color>::loadKeyFromLua(LuaScript&);
template void Animation::Container<Rect>::loadKeyFromLua(LuaScript&);

bool Animation::loadFromLua(const std::string& tableName, const std::string& scriptName,
                            const std::string& package) {
    LuaScript script;
    if (!script.loadScript(scriptName, package)) return false;
    const bool named = !tableName.empty();
    // An early return needs no closeTable, as the script object is local to this call.
    if (named && !script.openTable(tableName)) return false;
    const bool ok = readFromTable(script);
    if (named) script.closeTable();
    return ok;
}

bool Animation::readFromTable(LuaScript& script) {
    if (!script.openTable("Animation")) return false;
    // A Lua boolean is not numeric, so `loop = true` reads as not looped.
    mLooped = readIntField(script, "loop") != 0;
    mSpeed = readFloatField(script, "speedCoef", 1.0f);
    if (!script.openTable("Frames")) {
        script.closeTable();
        return false;
    }

    lua_State* state = script.getState();
    bool ok = true;
    // nil asks lua_next for the first entry; each call replaces the key with the next key and its
    // value. It expects Frames directly under the key, so each pass must leave the stack level.
    lua_pushnil(state);
    while (lua_next(state, -2) != 0) {
        if (!script.openElementTable()) {
            lua_pop(state, 2);  // the entry and its key
            ok = false;
            break;
        }
        const float duration = readFloatField(script, "duration", 0.0f);
        mFrameDurations.push_back(duration);
        mTotalLength += duration;
        mLoopCoefficients.push_back(readFloatField(script, "loopCoeff", 1.0f));
        // Run while the frame's table is open, because each track reads the field that bears its
        // own name.
        for (auto& track : mTracks) track->loadKeyFromLua(script);
        script.closeTable();
        // Drops the value but keeps the key, which the next lua_next call needs.
        lua_pop(state, 1);
    }

    // Reached after a bad entry too, closing Frames and then Animation.
    script.closeTable();
    script.closeTable();
    return ok;
}

} // namespace VX
