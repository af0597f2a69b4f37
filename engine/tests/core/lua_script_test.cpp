/*
 * Runs real Lua chunks through LuaScript and checks how values are found, converted and refused.
 * The fixture writes scripts into a temporary data root, maps resource names to them through a
 * package list and loads the main one. With no table open a key names a global; otherwise it names
 * a field of the innermost open table, and every successful open needs its close. On failure the
 * getters by key reset their output, while those by index leave it unchanged.
 */
#include "core/lua_refs.h"
#include "core/lua_script.h"

#include "data_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

extern "C" {
#include <lauxlib.h>
}

namespace {

class LuaScriptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The data is chosen so that mistakes show: currentPlatform exists both as a global and as
        // a field with another value, and any absent field of trap raises a Lua error.
        env.root.write("data.lua", R"(
            currentPlatform = "pc"
            config = { currentPlatform = "mac", n = 12.5, hex = "0x10", neg = -7.9, flag = true,
                       one = 1, zero = 0, word = "abc", big = 4294967297, huge = 1e300 }
            color = {255, 128, 0, 255}
            wrapped = {256, -1, 0.9, 300}
            shortColor = {1, 2, 3}
            vec = {1.5, "2.5"}
            rect = {1, 2, 3, 4}
            refRect = {"other_lua", "default", "target"}
            missingRef = {"other_lua", "default", "nothing"}
            selfRef = {"data_lua", "default", "selfRef"}
            list = {10, "20", "x", 30.7}
            nested = { inner = { value = 5 } }
            trap = setmetatable({}, { __index = function() error("no such field") end })
        )");
        env.root.write("other.lua", "target = {10, 20, 30, 40}\n");
        env.root.write("bad.lua", "this is not lua");
        env.start();
        // Resource names map to loose paths through a package list.
        env.root.write("filelist.lua", "directories = { pc = { {'/list.lua'} } }");
        // pre_lua is listed although its file does not exist yet; the tests that need it write the
        // file themselves.
        env.root.write("list.lua", R"(name = "default"
            filelist = { {name = "data_lua", filename = "/data.lua"}, {name = "other_lua", filename = "/other.lua"},
                         {name = "bad_lua", filename = "/bad.lua"}, {name = "pre_lua", filename = "/pre.luac"} })");
        // Reads the lists written above, so it has to follow them and precede the first load by
        // resource name.
        env.fs().loadDirectory("pc");
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a
        // loaded script.
        ASSERT_TRUE(script.loadScript("data_lua", "default"));
    }

    // Declared before the script, so it is destroyed after it.
    VX::test::DataEnvironment env;
    LuaScript script;
};

TEST_F(LuaScriptTest, KeysNameGlobalsAtDepthZeroAndFieldsInsideTables)
{
    std::string text;
    EXPECT_TRUE(script.getString("currentPlatform", &text));
    EXPECT_EQ(text, "pc");
    ASSERT_TRUE(script.openTable("config"));
    EXPECT_TRUE(script.getString("currentPlatform", &text));
    EXPECT_EQ(text, "mac");
    script.closeTable();
    EXPECT_EQ(script.getDepth(), 0);
    // A failed open leaves the depth unchanged and must not be paired with a closeTable.
    EXPECT_FALSE(script.openTable("currentPlatform"));  // not a table
    EXPECT_FALSE(script.openTable("absent"));
    EXPECT_EQ(script.getDepth(), 0);
}

TEST_F(LuaScriptTest, ScalarConversions)
{
    ASSERT_TRUE(script.openTable("config"));
    std::string text;
    std::int32_t i = -1;
    std::uint32_t u = 1;
    std::uint8_t byte = 1;
    float f = -1;
    bool b = true;

    EXPECT_TRUE(script.getString("n", &text));
    EXPECT_EQ(text, "12.5");
    // Fractions are cut toward zero: 12.5 gives 12 and -7.9 below gives -7.
    EXPECT_TRUE(script.getInt("n", &i));
    EXPECT_EQ(i, 12);
    // Numeric strings count as numbers, hexadecimal ones included, so "0x10" gives 16.
    EXPECT_TRUE(script.getInt("hex", &i));
    EXPECT_EQ(i, 16);
    EXPECT_TRUE(script.getInt("neg", &i));
    EXPECT_EQ(i, -7);
    EXPECT_TRUE(script.getUnsigned("neg", &u));
    EXPECT_EQ(u, static_cast<std::uint32_t>(-7));
    // The value is 2^32 + 1, and keeping the low 32 bits leaves 1.
    EXPECT_TRUE(script.getUnsigned("big", &u));
    EXPECT_EQ(u, 1u);  // through a 64-bit integer
    // A number far outside the range ends at the largest int instead of wrapping.
    EXPECT_TRUE(script.getInt("huge", &i));
    EXPECT_EQ(i, 2147483647);
    EXPECT_TRUE(script.getFloat("n", &f));
    EXPECT_FLOAT_EQ(f, 12.5f);

    // Flags are numbers: a Lua boolean is not a bool.
    EXPECT_FALSE(script.getBool("flag", &b));
    EXPECT_FALSE(b);
    EXPECT_TRUE(script.getBool("one", &b));
    EXPECT_TRUE(b);
    EXPECT_TRUE(script.getBool("zero", &b));
    EXPECT_FALSE(b);

    EXPECT_FALSE(script.getInt("word", &i));
    EXPECT_EQ(i, 0);
    EXPECT_FALSE(script.getString("flag", &text));
    EXPECT_EQ(text, "");
    EXPECT_FALSE(script.getByte("absent", &byte));
    EXPECT_EQ(byte, 0);
    // The key exists, but a null output pointer makes the getter return false.
    EXPECT_FALSE(script.getInt("n", nullptr));
    script.closeTable();
}

TEST_F(LuaScriptTest, StructuredValues)
{
    VX::Color color;
    EXPECT_TRUE(script.getColor("color", &color));
    // The table lists red, green, blue, alpha, while the packed value puts alpha in the top byte:
    // FF, FF, 80, 00.
    EXPECT_EQ(color.argb, 0xFFFF8000u);
    EXPECT_TRUE(script.getColor("wrapped", &color));
    // Components are cut to integers and keep their low byte: 256 gives 0, -1 gives 255, 0.9 gives
    // 0, and 300 gives 300 - 256 = 44.
    EXPECT_EQ(color, VX::Color::fromBytes(0, 255, 0, 44));
    // Preset to a non-zero color so that the reset on failure can be seen.
    color = VX::Color(0x12345678u);
    EXPECT_FALSE(script.getColor("shortColor", &color));
    EXPECT_EQ(color.argb, 0u);

    VX::Vector2<float> v;
    EXPECT_TRUE(script.getVector2("vec", &v));
    EXPECT_EQ(v, VX::Vector2<float>(1.5f, 2.5f));
    EXPECT_FALSE(script.getVector2("color_absent", &v));
    EXPECT_EQ(v, VX::Vector2<float>(0, 0));

    VX::Rect r;
    EXPECT_TRUE(script.getRect("rect", &r));
    EXPECT_EQ(r, VX::Rect(1, 2, 3, 4));
    // A table of three strings refers to a rectangle elsewhere: resource, package and the name of
    // the table in that script. Here it leads to target in other.lua.
    EXPECT_TRUE(script.getRect("refRect", &r));
    EXPECT_EQ(r, VX::Rect(10, 20, 30, 40));
    r = VX::Rect(9, 9, 9, 9);
    EXPECT_FALSE(script.getRect("missingRef", &r));
    EXPECT_EQ(r, VX::Rect());
    r = VX::Rect(9, 9, 9, 9);
    EXPECT_FALSE(script.getRect("selfRef", &r));  // a cycle ends at the reference limit
    EXPECT_EQ(r, VX::Rect());
}

TEST_F(LuaScriptTest, ElementsByIndexAndIteration)
{
    float f = -1;
    EXPECT_FALSE(script.getFloatAt(1, &f));  // no table open
    ASSERT_TRUE(script.openTable("list"));
    std::int32_t i = 0;
    std::string text;
    EXPECT_TRUE(script.getIntAt(2, &i));
    EXPECT_EQ(i, 20);
    i = 99;
    EXPECT_FALSE(script.getIntAt(3, &i));
    EXPECT_EQ(i, 99);  // unchanged when not accepted
    EXPECT_TRUE(script.getStringAt(4, &text));
    EXPECT_EQ(text, "30.7");
    EXPECT_FALSE(script.getFloatAt(5, &f));
    script.closeTable();

    // Iteration with lua_next over a nested table, entering element tables.
    ASSERT_TRUE(script.openTable("nested"));
    lua_State* L = script.getState();
    int found = 0;
    // lua_next expects the previous key on top of the stack with the table beneath it; nil asks
    // for the first pair.
    lua_pushnil(L);
    while (lua_next(L, -2) != 0)
    {
        ASSERT_TRUE(script.openElementTable());
        std::int32_t value = 0;
        EXPECT_TRUE(script.getInt("value", &value));
        EXPECT_EQ(value, 5);
        // Closing leaves the element itself on the stack. The pop then removes it but keeps the
        // key, which the next lua_next call needs.
        script.closeTable();
        lua_pop(L, 1);
        ++found;
    }
    EXPECT_EQ(found, 1);
    script.closeTable();
}

TEST_F(LuaScriptTest, GettersLeaveTheStackAsTheyFoundIt)
{
    lua_State* L = script.getState();
    const int top = lua_gettop(L);
    std::string text;
    VX::Rect r;
    VX::Color c;
    // Mixes successful, failing and reference reads, since each takes its own way out. A single
    // slot left behind per round would raise the top by 100.
    for (int i = 0; i < 100; ++i)
    {
        script.getString("currentPlatform", &text);
        script.getRect("refRect", &r);
        script.getColor("shortColor", &c);
        script.getString("missing", &text);
    }
    EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(LuaScriptTest, ErroringMetamethodReadsAsMissing)
{
    ASSERT_TRUE(script.openTable("trap"));
    std::string text = "x";
    // The __index function raises an error, which the getter has to catch: outside a protected
    // call Lua would panic and end the process.
    EXPECT_FALSE(script.getString("anything", &text));
    EXPECT_EQ(text, "");
    script.closeTable();
}

TEST_F(LuaScriptTest, MisuseOfTheTableStackIsFatal)
{
    // Turns fatal errors into exceptions, so the misuse can be observed without ending the test
    // program.
    VX::test::ScopedFatalCapture fatal;
    LuaScript fresh;
    EXPECT_THROW(fresh.closeTable(), VX::test::FatalError);
    EXPECT_THROW(fresh.openElementTable(), VX::test::FatalError);
}

TEST_F(LuaScriptTest, ScriptsThatFailToLoadOrRun)
{
    LuaScript other;
    EXPECT_FALSE(other.loadScript("bad_lua", "default"));
    EXPECT_FALSE(other.loadScript("missing_lua", "default"));
    // Starts with the signature of a precompiled chunk, so Lua takes it as binary and has to
    // reject the damaged rest.
    env.root.write("pre.luac", "\x1b" "Lua garbage");
    EXPECT_FALSE(other.loadScript("pre_lua", "default"));
}

TEST_F(LuaScriptTest, PrecompiledChunksRun)
{
    // Dump a function compiled in this process and run it from the file system.
    lua_State* L = script.getState();
    ASSERT_EQ(luaL_loadstring(L, "precompiled = 42"), 0);
    std::string bytes;
    // Lua may deliver the chunk in several pieces, so the writer appends; returning 0 tells it to
    // continue. lua_dump leaves the function on the stack, hence the pop afterwards.
    lua_dump(L, [](lua_State*, const void* p, size_t n, void* ud) {
        static_cast<std::string*>(ud)->append(static_cast<const char*>(p), n);
        return 0;
    }, &bytes);
    lua_pop(L, 1);
    env.root.write("pre.luac", bytes);
    LuaScript other;
    ASSERT_TRUE(other.loadScript("pre_lua", "default"));
    std::int32_t value = 0;
    EXPECT_TRUE(other.getInt("precompiled", &value));
    EXPECT_EQ(value, 42);
}

TEST_F(LuaScriptTest, EveryStandardLibraryWithTheGamesModulePaths)
{
    lua_State* L = script.getState();
    for (const char* library : {"string", "table", "math", "io", "os", "debug", "package", "coroutine"})
    {
        lua_getglobal(L, library);
        EXPECT_TRUE(lua_istable(L, -1)) << library;
        lua_pop(L, 1);
    }
    ASSERT_TRUE(script.openTable("package"));
    std::string path;
    std::string cpath = "x";
    EXPECT_TRUE(script.getString("path", &path));
    EXPECT_EQ(path, "./data/scripts/?.dat;./data/scripts/?.lua;./data/scripts/?/init.lua;");
    EXPECT_TRUE(script.getString("cpath", &cpath));
    EXPECT_EQ(cpath, "");
    script.closeTable();
}

TEST_F(LuaScriptTest, FontHelpers)
{
    env.root.write("font.lua", "CharList = { {65, 1, 2, 3, 4}, {66, 1, 2, 'x', 4} }");
    // Replaces the package list from SetUp, and the reload makes the new font name known.
    env.root.write("list.lua", R"(name = "default" filelist = { {name = "font_fnt", filename = "/font.lua"} })");
    env.fs().loadDirectory("pc");
    LuaStateHolder holder(luaL_newstate(), true);
    lua_State* L = holder.get();
    ASSERT_TRUE(LuaScript::runFile(L, "font_fnt"));
    EXPECT_FALSE(LuaScript::runFile(L, "absent_fnt"));
    LuaStackGuard guard(L);
    lua_getglobal(L, "CharList");
    lua_rawgeti(L, -1, 1);
    float v[5] = {};
    const int top = lua_gettop(L);
    EXPECT_TRUE(LuaTableRef(L, -1).getFiveFloats(v[0], v[1], v[2], v[3], v[4]));
    EXPECT_EQ(v[0], 65.0f);
    EXPECT_EQ(v[4], 4.0f);
    lua_pop(L, 1);
    lua_rawgeti(L, -1, 2);
    // The fourth value is not a number, so the whole read fails. The first value would have been
    // 66; finding 65 shows that nothing is written unless all five are accepted.
    EXPECT_FALSE(LuaTableRef(L, -1).getFiveFloats(v[0], v[1], v[2], v[3], v[4]));
    EXPECT_EQ(v[0], 65.0f);  // untouched
    // The second entry took the stack place of the popped first one, so the top matches only if
    // both reads cleaned up after themselves.
    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_TRUE(LuaRef(L, -1).isNumber() == false);
}

}  // namespace
