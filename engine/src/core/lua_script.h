// Reader of Lua data scripts: runs a script of a package in a Lua state of its own, then reads
// globals and nested table fields with typed getters.
//
// Data scripts are the game's own installed data: the state has every standard library, and
// precompiled chunks are accepted like source. Modules are searched in "./data/scripts/" only
// ("?.dat", "?.lua", "?/init.lua"); there is no C-module path.
//
// Conversions shared by the getters (a "numeric" value is a number or a text Lua converts):
//   int, unsigned, byte, float: numeric values, truncated toward zero (byte keeps the low 8 bits,
//     unsigned wraps through a 64-bit integer); anything else gives 0 and false.
//   text: a text, or a number printed with "%.14g"; else empty text and false.
//   bool: numeric and non-zero. A Lua boolean is not accepted and reads as false.
//   Vector2 {x, y}; Color {r, g, b, a} as bytes; Rect {left, top, right, bottom} or a reference
//     {file, package, table} to a rectangle global of another script (at most 8 references deep).
// Getters by key return false and write nothing when the out pointer is null; otherwise a failed
// read writes the default above. Every getter leaves the Lua stack as it found it.
//
// Tables: at depth 0 keys name globals; openTable/openElementTable push the current table, which
// stays on top of the stack (callers iterating with lua_next keep their key and value below it);
// closeTable pops it. Closing more tables than were opened, or openElementTable at depth 0, is a
// fatal engine error.
//
// Threads: one thread at a time per LuaScript; loading jobs make their own.
#pragma once

#include "core/color.h"
#include "core/rect.h"
#include "core/vector2.h"

#include <cstdint>
#include <string>

extern "C" {
#include <lua.h>
}

namespace VX {
class File;
}

class LuaScript
{
public:
    LuaScript();
    ~LuaScript();
    LuaScript(const LuaScript&) = delete;
    LuaScript& operator=(const LuaScript&) = delete;

    // Reads the resource through VX::FileSystem::openFile and runs it. False when the file is
    // missing or the chunk fails to load or run (its error message stays on the stack).
    bool loadScript(const std::string& name, const std::string& package);

    bool openTable(const std::string& key);
    bool openElementTable();
    void closeTable();
    void pushField(const std::string& key);

    bool getString(const std::string& key, std::string* out);
    bool getBool(const std::string& key, bool* out);
    bool getInt(const std::string& key, std::int32_t* out);
    bool getFloat(const std::string& key, float* out);
    bool getUnsigned(const std::string& key, std::uint32_t* out);
    bool getByte(const std::string& key, std::uint8_t* out);
    bool getVector2(const std::string& key, VX::Vector2<float>* out);
    bool getColor(const std::string& key, VX::Color* out);
    bool getRect(const std::string& key, VX::Rect* out);

    // Conversions of the value on top of the stack, which stays there.
    bool toInt(std::int32_t* out);
    bool toFloat(float* out);
    bool toUnsigned(std::uint32_t* out);
    bool toByte(std::uint8_t* out);
    bool toString(std::string* out);

    // Raw element [index] (1-based) of the current table; false, and the out value unchanged, when
    // not accepted or when no table is open.
    bool getFloatAt(int index, float* out);
    bool getIntAt(int index, std::int32_t* out);
    bool getByteAt(int index, std::uint8_t* out);
    bool getStringAt(int index, std::string* out);

    // Reads the rectangle global `table` of the script (file, package) in a fresh LuaScript.
    static bool loadRectFromScript(VX::Rect* out, const std::string& file, const std::string& package,
                                   const std::string& table);

    // Runs resource `name` of package "default" in `state` (the simple font's own state). False
    // when the file cannot be opened or the chunk fails to load or run.
    static bool runFile(lua_State* state, const std::string& name);

    lua_State* getState() const { return mState; }
    int getDepth() const { return mDepth; }

    // Conversions of any stack slot, shared with the font helpers.
    static bool convertInt(lua_State* state, int index, std::int32_t* out);
    static bool convertFloat(lua_State* state, int index, float* out);
    static bool convertUnsigned(lua_State* state, int index, std::uint32_t* out);
    static bool convertByte(lua_State* state, int index, std::uint8_t* out);
    static bool convertString(lua_State* state, int index, std::string* out);

private:
    bool readRect(int index, VX::Rect* out, int referenceDepth);
    static bool loadRectFromScript(VX::Rect* out, const std::string& file, const std::string& package,
                                   const std::string& table, int referenceDepth);

    lua_State* mState = nullptr;
    int mDepth = 0;
};
