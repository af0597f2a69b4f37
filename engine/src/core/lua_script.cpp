/*
 * Runs a packaged Lua chunk and turns the values it leaves behind into C++ types. A script is read
 * whole into memory, loaded from that buffer and run protected; afterwards a getter by key pushes
 * one field, converts the top slot and pops it. The Lua stack and mDepth work as a pair: at depth
 * 0 a key names a global, deeper it is looked up in the table on top of the stack. So opens and
 * closes must balance, and a value a caller pushes must be gone before the outer table is read
 * again.
 */
#include "core/lua_script.h"

#include "core/file.h"
#include "core/file_system.h"
#include "core/raise_error.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lualib.h>
}

namespace {

// A rectangle may refer to a rectangle of another script; a cycle must not recurse without end.
constexpr int kMaxRectReferences = 8;

// Truncation toward zero that stays defined for NaN and out-of-range values.
std::int64_t truncateToInt64(double value)
{
    // NaN fails both range tests below and would reach the cast, which is undefined for it.
    if (std::isnan(value))
        return 0;
    // The literal is 2^63, one above the largest int64, which a double cannot hold exactly; hence
    // >=, so that 2^63 itself saturates.
    if (value >= 9.2233720368547758e18)
        return std::numeric_limits<std::int64_t>::max();
    if (value <= -9.2233720368547758e18)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

// Reads a whole file; false when it cannot be read completely.
bool readWhole(VX::File& file, std::vector<char>& bytes)
{
    const std::int32_t size = file.size();
    if (size < 0)
        return false;
    // The extra zero byte lets callers use strlen on the buffer: it stops inside the vector even
    // for an empty file or a text without a NUL.
    bytes.assign(static_cast<std::size_t>(size) + 1, 0);
    return VX::readFully(file, bytes.data(), size) == size;
}

// Loads a chunk from a buffer: precompiled when it starts with ESC, otherwise text up to its
// first NUL. Runs it protected; results stay on the stack.
bool loadAndRun(lua_State* state, const std::vector<char>& buffer, std::size_t size, const std::string& chunkName)
{
    const char* data = buffer.data();
    // Compiled chunks contain zero bytes, so only the file size gives their length. An empty file
    // has the added zero at data[0], loads as an empty chunk and counts as success.
    const std::size_t length = size > 0 && data[0] == '\x1b' ? size : std::strlen(data);
    if (luaL_loadbuffer(state, data, length, chunkName.c_str()) != 0)
        return false;
    // Results or an error message left here do not disturb later reads: depth 0 goes through the
    // globals pseudo-index, and an opened table lies above them.
    return lua_pcall(state, 0, LUA_MULTRET, 0) == 0;
}

}  // namespace

LuaScript::LuaScript()
{
    mState = luaL_newstate();
    if (mState == nullptr)
        VX_RAISE_ERROR("Failed to create a Lua state");
    luaL_openlibs(mState);
    // The game's own module paths, not the system's (nor LUA_PATH / LUA_CPATH): no C modules.
    lua_getglobal(mState, "package");
    lua_pushstring(mState, "./data/scripts/?.dat;./data/scripts/?.lua;./data/scripts/?/init.lua;");
    lua_setfield(mState, -2, "path");
    lua_pushstring(mState, "");
    lua_setfield(mState, -2, "cpath");
    lua_pop(mState, 1);
}

LuaScript::~LuaScript()
{
    if (mState != nullptr)
        lua_close(mState);
}

bool LuaScript::loadScript(const std::string& name, const std::string& package)
{
    std::unique_ptr<VX::File> file(VX::FileSystem::getSingleton()->openFile(package, name));
    if (!file)
        return false;
    std::vector<char> buffer;
    const bool complete = readWhole(*file, buffer);
    // Taken while the file object still exists; the file is then released before the script runs.
    const std::int32_t size = file->size();
    file.reset();
    if (!complete)
        return false;
    return loadAndRun(mState, buffer, static_cast<std::size_t>(size), name);
}

// Works on the caller's state and leaves the chunk's results, or the error message, on its stack.
// Unlike loadScript it has no branch for ESC: the length always ends at the first NUL.
bool LuaScript::runFile(lua_State* state, const std::string& name)
{
    std::unique_ptr<VX::File> file(VX::FileSystem::getSingleton()->openFile("default", name));
    if (!file)
        return false;
    std::vector<char> buffer;
    if (!readWhole(*file, buffer))
        return false;
    // Loaded as text, like the font script runner always did.
    if (luaL_loadbuffer(state, buffer.data(), std::strlen(buffer.data()), name.c_str()) != 0)
        return false;
    return lua_pcall(state, 0, LUA_MULTRET, 0) == 0;
}

namespace {

// Runs as a C function under lua_pcall, with the table in slot 1 and the key on top; lua_gettable
// replaces the key with the value, which is returned.
int getFieldUnprotected(lua_State* state)
{
    lua_gettable(state, 1);
    return 1;
}

// table[key] with metamethods, as lua_getfield does, but an error raised by a metamethod gives
// nil instead of ending the process through Lua's panic handler.
void pushFieldOf(lua_State* state, int table, const std::string& key)
{
    // The table index must be absolute or a pseudo-index, because the pushes here would shift a
    // negative one. Without a metatable a raw read gives the same value, runs no script code and
    // needs no protected call.
    if (!lua_getmetatable(state, table))
    {
        lua_pushlstring(state, key.data(), key.size());
        lua_rawget(state, table);
        return;
    }
    // The metatable was only a test; drop it, so that just the one result is left at the end.
    lua_pop(state, 1);
    lua_pushcfunction(state, getFieldUnprotected);
    lua_pushvalue(state, table);
    lua_pushlstring(state, key.data(), key.size());
    if (lua_pcall(state, 2, 1, 0) != 0)
    {
        // Swap the error message for nil: every path pushes exactly one value, which FieldScope
        // and openTable count on.
        lua_pop(state, 1);
        lua_pushnil(state);
    }
}

}  // namespace

void LuaScript::pushField(const std::string& key)
{
    pushFieldOf(mState, mDepth == 0 ? LUA_GLOBALSINDEX : lua_gettop(mState), key);
}

bool LuaScript::openTable(const std::string& key)
{
    pushField(key);
    if (!lua_istable(mState, -1))
    {
        // A value that is no table is dropped and the depth stays, so closeTable belongs only
        // after a true result.
        lua_pop(mState, 1);
        return false;
    }
    ++mDepth;
    return true;
}

bool LuaScript::openElementTable()
{
    if (mDepth == 0)
        VX::raiseError("VX", "Невозможно читать текущую таблицу из глобального пространства.", "lua_script_2", 144);
    if (!lua_istable(mState, -1))
        return false;
    // Pushes a second reference to the same table, so closeTable removes that one and the caller's
    // stays. In a lua_next loop the stack goes from key, value to key, value, value and back.
    lua_pushvalue(mState, -1);
    ++mDepth;
    return true;
}

void LuaScript::closeTable()
{
    // Tested before the counter and the stack change, so a surplus close does not pop a value that
    // no open call pushed.
    if (mDepth - 1 < 0)
        VX::raiseError("VX", "LuaScript::closeTable() вызван излишнее кол-во раз", "lua_script_2", 163);
    --mDepth;
    lua_pop(mState, 1);
}

// Conversions -------------------------------------------------------------------------------

bool LuaScript::convertInt(lua_State* state, int index, std::int32_t* out)
{
    // lua_isnumber also accepts text that Lua can convert, such as "12".
    if (!lua_isnumber(state, index))
    {
        *out = 0;
        return false;
    }
    // Clamped through 64 bits instead of wrapped: 3000000000 gives 2147483647, and -2.9 gives -2.
    const std::int64_t value = truncateToInt64(lua_tonumber(state, index));
    const std::int64_t low = std::numeric_limits<std::int32_t>::min();
    const std::int64_t high = std::numeric_limits<std::int32_t>::max();
    *out = static_cast<std::int32_t>(value < low ? low : value > high ? high : value);
    return true;
}

bool LuaScript::convertFloat(lua_State* state, int index, float* out)
{
    if (!lua_isnumber(state, index))
    {
        *out = 0.0f;
        return false;
    }
    *out = static_cast<float>(lua_tonumber(state, index));
    return true;
}

bool LuaScript::convertUnsigned(lua_State* state, int index, std::uint32_t* out)
{
    // Wraps where convertInt clamps: -1 gives 4294967295, and 4294967301 gives 5.
    if (!lua_isnumber(state, index))
    {
        *out = 0;
        return false;
    }
    *out = static_cast<std::uint32_t>(truncateToInt64(lua_tonumber(state, index)));
    return true;
}

bool LuaScript::convertByte(lua_State* state, int index, std::uint8_t* out)
{
    // Only the low 8 bits survive, without clamping: 300 gives 44 and -1 gives 255, both reported
    // as success.
    if (!lua_isnumber(state, index))
    {
        *out = 0;
        return false;
    }
    *out = static_cast<std::uint8_t>(truncateToInt64(lua_tonumber(state, index)));
    return true;
}

bool LuaScript::convertString(lua_State* state, int index, std::string* out)
{
    const int type = lua_type(state, index);
    if (type != LUA_TSTRING && type != LUA_TNUMBER)
    {
        out->clear();
        return false;
    }
    // Convert a copy: lua_tolstring changes a number in place, which would upset lua_next.
    lua_pushvalue(state, index);
    std::size_t length = 0;
    const char* text = lua_tolstring(state, -1, &length);
    // Copied before the pop, as Lua guarantees the pointer only while the value is on the stack;
    // the explicit length keeps embedded zero bytes.
    out->assign(text, length);
    lua_pop(state, 1);
    return true;
}

// These five read whatever is on top at any depth, such as the value in a lua_next loop, so the
// stack must not be empty.
bool LuaScript::toInt(std::int32_t* out) { return out && convertInt(mState, -1, out); }
bool LuaScript::toFloat(float* out) { return out && convertFloat(mState, -1, out); }
bool LuaScript::toUnsigned(std::uint32_t* out) { return out && convertUnsigned(mState, -1, out); }
bool LuaScript::toByte(std::uint8_t* out) { return out && convertByte(mState, -1, out); }
bool LuaScript::toString(std::string* out) { return out && convertString(mState, -1, out); }

// Getters by key --------------------------------------------------------------------------------

namespace {

// Pushes the field for the scope of one getter and pops it again.
class FieldScope
{
public:
    FieldScope(LuaScript& script, const std::string& key) : mState(script.getState())
    {
        script.pushField(key);
    }
    // Pops exactly the one value pushField pushed; code inside the scope must remove its own
    // pushes first.
    ~FieldScope() { lua_pop(mState, 1); }

private:
    lua_State* mState;
};

}  // namespace

bool LuaScript::getString(const std::string& key, std::string* out)
{
    if (!out)
        return false;
    FieldScope field(*this, key);
    return convertString(mState, -1, out);
}

bool LuaScript::getBool(const std::string& key, bool* out)
{
    if (!out)
        return false;
    FieldScope field(*this, key);
    std::int32_t value = 0;
    // The number is truncated before the test, so 0.5 gives false in *out while the call returns
    // true.
    const bool ok = lua_type(mState, -1) != LUA_TBOOLEAN && convertInt(mState, -1, &value);
    *out = ok && value != 0;
    return ok;
}

bool LuaScript::getInt(const std::string& key, std::int32_t* out)
{
    if (!out)
        return false;
    FieldScope field(*this, key);
    return convertInt(mState, -1, out);
}

bool LuaScript::getFloat(const std::string& key, float* out)
{
    if (!out)
        return false;
    FieldScope field(*this, key);
    return convertFloat(mState, -1, out);
}

bool LuaScript::getUnsigned(const std::string& key, std::uint32_t* out)
{
    if (!out)
        return false;
    FieldScope field(*this, key);
    return convertUnsigned(mState, -1, out);
}

bool LuaScript::getByte(const std::string& key, std::uint8_t* out)
{
    if (!out)
        return false;
    FieldScope field(*this, key);
    return convertByte(mState, -1, out);
}

bool LuaScript::getVector2(const std::string& key, VX::Vector2<float>* out)
{
    if (!out)
        return false;
    FieldScope field(*this, key);
    bool ok = false;
    if (lua_istable(mState, -1))
    {
        lua_rawgeti(mState, -1, 1);
        // The table is at -2 now, since the first element was pushed above it.
        lua_rawgeti(mState, -2, 2);
        const bool x = convertFloat(mState, -2, &out->x);
        const bool y = convertFloat(mState, -1, &out->y);
        ok = x && y;
        lua_pop(mState, 2);
    }
    // One bad component resets both: {3, "x"} gives (0, 0) and not (3, 0).
    if (!ok)
        *out = VX::Vector2<float>(0.0f, 0.0f);
    return ok;
}

bool LuaScript::getColor(const std::string& key, VX::Color* out)
{
    if (!out)
        return false;
    FieldScope field(*this, key);
    bool ok = false;
    if (lua_istable(mState, -1))
    {
        std::uint8_t channels[4] = {};
        ok = true;
        for (int i = 0; i < 4; ++i)
        {
            lua_rawgeti(mState, -1, i + 1);
            // The conversion stands before && so that each channel is read, while one failure
            // keeps ok false. {255, 0, 0} fails on the missing fourth element and gives Color(0u).
            ok = convertByte(mState, -1, &channels[i]) && ok;
            lua_pop(mState, 1);
        }
        if (ok)
            *out = VX::Color::fromBytes(channels[0], channels[1], channels[2], channels[3]);
    }
    if (!ok)
        *out = VX::Color(0u);
    return ok;
}

bool LuaScript::getRect(const std::string& key, VX::Rect* out)
{
    if (!out)
        return false;
    FieldScope field(*this, key);
    return readRect(-1, out, 0);
}

bool LuaScript::readRect(int index, VX::Rect* out, int referenceDepth)
{
    bool ok = false;
    if (lua_istable(mState, index))
    {
        // Turns the negative index into an absolute one, which the pushes below do not shift: with
        // 5 values on the stack, -1 becomes 5.
        const int table = lua_gettop(mState) + index + 1;
        float values[4];
        ok = true;
        for (int i = 0; i < 4; ++i)
        {
            lua_rawgeti(mState, table, i + 1);
            ok = convertFloat(mState, -1, &values[i]) && ok;
            lua_pop(mState, 1);
        }
        if (ok)
        {
            *out = VX::Rect(values[0], values[1], values[2], values[3]);
        }
        else
        {
            // Four numbers were not found, so the first three elements are tried as file, package
            // and table name.
            std::string texts[3];
            bool named = true;
            for (int i = 0; i < 3; ++i)
            {
                lua_rawgeti(mState, table, i + 1);
                named = convertString(mState, -1, &texts[i]) && named;
                lua_pop(mState, 1);
            }
            // getRect starts at 0 and each reference adds 1, so the eighth is still followed and a
            // ninth is refused. Two rectangles that name each other thus end in false and an empty
            // Rect. The states of the outer scripts stay open meanwhile.
            if (named && referenceDepth < kMaxRectReferences)
                ok = loadRectFromScript(out, texts[0], texts[1], texts[2], referenceDepth + 1);
        }
    }
    if (!ok)
        *out = VX::Rect();
    return ok;
}

bool LuaScript::loadRectFromScript(VX::Rect* out, const std::string& file, const std::string& package,
                                   const std::string& table)
{
    return loadRectFromScript(out, file, package, table, 1);
}

bool LuaScript::loadRectFromScript(VX::Rect* out, const std::string& file, const std::string& package,
                                   const std::string& table, int referenceDepth)
{
    if (!out)
        return false;
    LuaScript script;
    // The result is not needed: if the file is missing, the global is nil and readRect answers
    // false with an empty Rect.
    script.loadScript(file, package);
    // Declared after script, so it is destroyed first and pops its value while the Lua state is
    // still open.
    FieldScope field(script, table);
    return script.readRect(-1, out, referenceDepth);
}

// Getters by index ------------------------------------------------------------------------------

namespace {

// Shared body of the getters by index. It reads raw, without metamethods, and needs an open table
// on top of the stack.
template <class T, class Convert>
bool elementAt(lua_State* state, int depth, int index, T* out, Convert convert)
{
    if (!out || depth == 0 || !lua_istable(state, -1))
        return false;
    lua_rawgeti(state, -1, index);
    // Converted into a local because the conversions overwrite their target on failure, while *out
    // must then keep its value.
    T value{};
    const bool ok = convert(state, -1, &value);
    lua_pop(state, 1);
    if (ok)
        *out = value;
    return ok;
}

}  // namespace

bool LuaScript::getFloatAt(int index, float* out) { return elementAt(mState, mDepth, index, out, convertFloat); }
bool LuaScript::getIntAt(int index, std::int32_t* out) { return elementAt(mState, mDepth, index, out, convertInt); }
bool LuaScript::getByteAt(int index, std::uint8_t* out) { return elementAt(mState, mDepth, index, out, convertByte); }
bool LuaScript::getStringAt(int index, std::string* out) { return elementAt(mState, mDepth, index, out, convertString); }
