#pragma once
// Reading description keys that keep the present value when absent: LuaScript's getters write a
// default on a failed read, while a UI description's absent key leaves the property as it was (the
// constructor's default or an instance's value). Flags are numbers; a Lua boolean counts as absent.
#include "core/color.h"
#include "core/lua_script.h"
#include "core/rect.h"
#include "core/vector2.h"

#include <cstdint>
#include <string>

namespace VX {

inline bool readKey(LuaScript& script, const std::string& key, float& value)
{
    float read = 0.0f;
    return script.getFloat(key, &read) ? (value = read, true) : false;
}

inline bool readKey(LuaScript& script, const std::string& key, std::int32_t& value)
{
    std::int32_t read = 0;
    return script.getInt(key, &read) ? (value = read, true) : false;
}

inline bool readKey(LuaScript& script, const std::string& key, std::string& value)
{
    std::string read;
    return script.getString(key, &read) ? (value = std::move(read), true) : false;
}

inline bool readKey(LuaScript& script, const std::string& key, Vector2<float>& value)
{
    Vector2<float> read;
    return script.getVector2(key, &read) ? (value = read, true) : false;
}

inline bool readKey(LuaScript& script, const std::string& key, Color& value)
{
    Color read;
    return script.getColor(key, &read) ? (value = read, true) : false;
}

inline bool readKey(LuaScript& script, const std::string& key, Rect& value)
{
    Rect read;
    return script.getRect(key, &read) ? (value = read, true) : false;
}

inline bool readFlag(LuaScript& script, const std::string& key, bool& value)
{
    std::int32_t read = 0;
    return script.getInt(key, &read) ? (value = read != 0, true) : false;
}

// The text of a key, empty when absent.
inline std::string readText(LuaScript& script, const std::string& key)
{
    std::string text;
    readKey(script, key, text);
    return text;
}

} // namespace VX
