/*
 * Reads Animation tables from Lua and checks the frames, the loop and speed settings and the
 * values that reach bound variables. The usual path is: Script runs the source, variables are
 * bound to an Animation, readFromTable fills its frames, then mTime is set and update(0.0f) writes
 * out the values for that moment without advancing it. The tests on AnimationScripts take the same
 * path through loadFromLua, with scripts stored as files in a data root. Stack checks make sure
 * that reading leaves the Lua state as it found it.
 */
#include <gtest/gtest.h>

#include <string>

extern "C" {
#include <lauxlib.h>
}

#include "../core/data_fixture.h"
#include "animation_test_helpers.h"
#include "core/lua_script.h"
#include "render/animation.h"

namespace {

using VX::Animation;
using VX::Color;
using VX::Rect;
using Vec = VX::Vector2<float>;

// A script state holding the given Lua source, as a data script would after loading.
struct Script {
    LuaScript lua;
    explicit Script(const std::string& source) {
        // A source that does not run is reported but does not stop the test, since the fatal
        // ASSERT macros cannot be used in a constructor.
        EXPECT_EQ(luaL_dostring(lua.getState(), source.c_str()), 0) << source;
        // Starting from an empty stack lets the tests compare top() with exact numbers.
        lua_settop(lua.getState(), 0);
    }
    int top() { return lua_gettop(lua.getState()); }
};

// The variables a sprite binds, in the sprite's order.
struct SpriteLike {
    // The -1 values occur in none of the scripts, so a variable still holding them was never
    // written by update.
    Vec pos{-1, -1};
    float angle = -1.0f;
    Color vertexColors[4];
    Rect frame0;

    explicit SpriteLike(Animation& a) {
        a.bindParameter("pos", &pos);
        a.bindParameter("angle", &angle, true);
        // Four variables share one name, so the single color of a frame has to reach all four
        // vertices.
        for (Color& c : vertexColors) a.bindParameter("color", &c);
        a.bindParameter("SrcRect0", &frame0);
    }
};

TEST(AnimationLua, ReadsASpriteDescriptionsAnimationTable) {
    Script s(R"(
        Flag = { Image0 = "flag_png",
          Animation = { loop = 1, speedCoef = 0.5, Frames = {
            { duration = 0.5, pos = {10, 20}, angle = 30, color = {255, 128, 0, 255}, SrcRect0 = {0, 0, 32, 32} },
            { duration = 1.5, loopCoeff = 3, pos = {30, 60}, angle = "90", color = {0, 0, 0, 0}, SrcRect0 = {32, 0, 64, 32} },
          } } })");
    Animation a;
    SpriteLike sprite(a);
    ASSERT_TRUE(s.lua.openTable("Flag"));
    ASSERT_TRUE(a.readFromTable(s.lua));
    // Only the table opened above may still be open: readFromTable has to close Animation, Frames
    // and each frame itself.
    EXPECT_EQ(s.lua.getDepth(), 1);
    EXPECT_EQ(s.top(), 1);

    EXPECT_TRUE(a.mLooped);
    EXPECT_EQ(a.mSpeed, 0.5f);
    ASSERT_EQ(a.getFrameCount(), 2u);
    EXPECT_EQ(a.getTotalLength(), 2.0f);
    EXPECT_EQ(a.getLoopCoefficient(0), 1.0f);
    EXPECT_EQ(a.getLoopCoefficient(1), 3.0f);
    EXPECT_EQ(a.getKeyValue<Vec>("pos", 1), Vec(30, 60));
    // The script gives this angle as the string "90", which is converted like a number.
    EXPECT_EQ(a.getKeyValue<float>("angle", 1), 90.0f);
    EXPECT_EQ(a.getKeyValue<Color>("color", 0), Color::fromBytes(255, 128, 0, 255));
    EXPECT_EQ(a.getKeyValue<Rect>("SrcRect0", 1), Rect(32, 0, 64, 32));

    // 0.25 s is half of frame 0's 0.5 s, so values lie midway to frame 1: pos (10 + 30) / 2 = 20
    // and (20 + 60) / 2 = 40, angle (30 + 90) / 2 = 60. The colour bytes 255 and 128 fade toward 0
    // and give 127 and 63, a little under half. SrcRect0 is not blended and stays that of frame 0.
    a.mTime = 0.25f;
    a.update(0.0f);
    EXPECT_EQ(sprite.pos, Vec(20, 40));
    EXPECT_FLOAT_EQ(sprite.angle, 60.0f);
    for (const Color& c : sprite.vertexColors) EXPECT_EQ(c, Color::fromBytes(127, 63, 0, 127));
    EXPECT_EQ(sprite.frame0, Rect(0, 0, 32, 32));
}

TEST(AnimationLua, LoopAndSpeedFields) {
    struct Case {
        const char* fields;
        bool looped;
        float speed;
    };
    const Case cases[] = {
        {"loop = 1", true, 1.0f},
        {"loop = 0.5", false, 1.0f},  // truncated toward zero
        {"loop = -2", true, 1.0f},
        {"loop = '3'", true, 1.0f},
        {"loop = true", false, 1.0f},  // a Lua boolean is not a number
        {"loop = {}", false, 1.0f},
        {"speedCoef = 2.5", false, 2.5f},
        {"speedCoef = '0.25'", false, 0.25f},
        {"speedCoef = 'fast'", false, 1.0f},
        {"other = 1", false, 1.0f},  // neither field
    };
    for (const Case& c : cases) {
        Script s(std::string("Animation = { ") + c.fields + ", Frames = {} }");
        Animation a;
        // Starts from the opposite of the expected value, so the check passes only if reading sets
        // the flag. With neither field present, that means a flag of true is put back to false.
        a.mLooped = !c.looped;
        EXPECT_TRUE(a.readFromTable(s.lua)) << c.fields;
        EXPECT_EQ(a.mLooped, c.looped) << c.fields;
        EXPECT_EQ(a.mSpeed, c.speed) << c.fields;
        EXPECT_EQ(s.top(), 0) << c.fields;
    }
}

TEST(AnimationLua, MissingDurationAndLoopCoeffTakeDefaults) {
    // The first frame lacks both fields and the second has strings that are not numbers; both must
    // end with duration 0 and loop coefficient 1.
    Script s("Animation = { Frames = { { pos = {1, 1} }, { duration = 'x', loopCoeff = 'y', pos = {2, 2} } } }");
    Animation a;
    Vec pos;
    a.bindParameter("pos", &pos);
    ASSERT_TRUE(a.readFromTable(s.lua));
    ASSERT_EQ(a.getFrameCount(), 2u);
    EXPECT_EQ(a.getFrameDuration(0), 0.0f);
    EXPECT_EQ(a.getFrameDuration(1), 0.0f);
    EXPECT_EQ(a.getLoopCoefficient(0), 1.0f);
    EXPECT_EQ(a.getLoopCoefficient(1), 1.0f);
}

TEST(AnimationLua, MissingTablesFailAndLeaveTheStackAsItWas) {
    struct Case {
        const char* source;
        unsigned frames;  // frames read before the failure stay
    };
    // In the last case the number 7 stands where a frame table should be. Reading stops there, so
    // the first frame stays, the third is never reached and the count is 1.
    const Case cases[] = {
        {"Other = {}", 0},
        {"Animation = 5", 0},
        {"Animation = { loop = 1 }", 0},
        {"Animation = { Frames = 'none' }", 0},
        {"Animation = { Frames = { { duration = 1 }, 7, { duration = 2 } } }", 1},
    };
    for (const Case& c : cases) {
        Script s(c.source);
        Animation a;
        EXPECT_FALSE(a.readFromTable(s.lua)) << c.source;
        EXPECT_EQ(a.getFrameCount(), c.frames) << c.source;
        // The failures happen at different nesting levels, yet every table opened on the way must
        // be closed again.
        EXPECT_EQ(s.lua.getDepth(), 0) << c.source;
        EXPECT_EQ(s.top(), 0) << c.source;
    }
}

TEST(AnimationLua, ValueMissingFromTheFirstFrameDisablesTheTrackQuietly) {
    Script s(R"(Animation = { Frames = {
        { duration = 1, pos = {1, 2} },
        { duration = 1, pos = {3, 4}, angle = 45 } } })");
    Animation a;
    SpriteLike sprite(a);
    ASSERT_TRUE(a.readFromTable(s.lua));
    // Frame 0 covers the first second, so 1.5 s falls in the last frame. It has no successor to
    // blend with, and pos stays at (3, 4).
    a.mTime = 1.5f;
    a.update(0.0f);
    EXPECT_EQ(sprite.pos, Vec(3, 4));
    EXPECT_EQ(sprite.angle, -1.0f);  // its own value stays
    EXPECT_EQ(sprite.frame0, Rect());

    // Clearing the frames does not bring the track back, even for a description that has it.
    a.clearFrames();
    Script again("Animation = { Frames = { { duration = 1, pos = {5, 6}, angle = 45 } } }");
    ASSERT_TRUE(a.readFromTable(again.lua));
    // Set by hand, so the check does not depend on what clearing the frames does to the time.
    a.mTime = 0.0f;
    a.update(0.0f);
    EXPECT_EQ(sprite.pos, Vec(5, 6));
    EXPECT_EQ(sprite.angle, -1.0f);
}

TEST(AnimationLua, ValueMissingFromALaterFrameIsFatal) {
    VX::test::ScopedFatalCapture fatal;
    Script s(R"(Animation = { Frames = {
        { duration = 1, pos = {1, 2}, angle = 10 },
        { duration = 1, pos = {3, 4} } } })");
    Animation a;
    SpriteLike sprite(a);
    // Here the first frame has an angle, so the track is in use and each later frame must supply
    // one. The gap in frame 1 is a fatal error, unlike a value that is absent from the first
    // frame.
    const std::string report = fatalReportOf([&] { a.readFromTable(s.lua); });
    EXPECT_TRUE(reportHasDescription(report, "Failed to load animation parameter angle")) << report;
}

TEST(AnimationLua, ValuesOfTheWrongShapeCountAsMissing) {
    // A number for pos, two components for color and two for SrcRect0. As this is the first frame,
    // the three tracks are switched off without a fatal error and the variables keep their initial
    // values.
    Script s("Animation = { Frames = { { duration = 1, pos = 5, color = {1, 2}, SrcRect0 = {1, 2} } } }");
    Animation a;
    SpriteLike sprite(a);
    ASSERT_TRUE(a.readFromTable(s.lua));
    a.update(0.0f);
    EXPECT_EQ(sprite.pos, Vec(-1, -1));
    EXPECT_EQ(sprite.vertexColors[0], Color());
    EXPECT_EQ(sprite.frame0, Rect());
}

TEST(AnimationLua, ReadingAppendsToTheFramesPresent) {
    Script s("Animation = { Frames = { { duration = 0.5, angle = 7 } } }");
    Animation a;
    float angle = 0.0f;
    a.bindParameter("angle", &angle, true);
    a.addFrame(1.0f);
    // getKeyValue returns a reference, so the key of a frame added by hand can be assigned
    // directly. The frame read afterwards must become index 1 and leave this 3 alone, for a total
    // of 1.0 + 0.5 = 1.5 s.
    a.getKeyValue<float>("angle", 0) = 3.0f;
    ASSERT_TRUE(a.readFromTable(s.lua));
    ASSERT_EQ(a.getFrameCount(), 2u);
    EXPECT_EQ(a.getTotalLength(), 1.5f);
    EXPECT_EQ(a.getKeyValue<float>("angle", 0), 3.0f);
    EXPECT_EQ(a.getKeyValue<float>("angle", 1), 7.0f);
}

// A data root whose "default" package lists the scripts given as (resource name, source).
class AnimationScripts : public ::testing::Test {
protected:
    // Writes each script as a file named after its resource and lists it in the package. The
    // configuration and file list then lead from the "common" directory to that package. All files
    // must be in place before env.start() and loadConfiguration() run, as those calls come last.
    void install(std::initializer_list<std::pair<std::string, std::string>> scripts) {
        std::string list = "name = \"default\" filelist = {";
        for (const auto& [name, source] : scripts) {
            // The comma after the last entry is harmless, since Lua allows one at the end of a
            // table.
            list += "{name = \"" + name + "\", filename = \"/" + name + ".lua\"},";
            env.root.write(name + ".lua", source);
        }
        env.root.write("packages/default.lua", list + "}");
        env.root.write("config.lua", R"(config = {
            platforms = { { name = "pc", directories = {"common"}, resolution = {1024, 768} } },
            currentPlatform = "pc", currentLanguage = "en" })");
        env.root.write("filelist.lua", R"(directories = { common = { {"/packages/default.lua"} } })");
        env.start();
        env.loadConfiguration();
    }

    VX::test::DataEnvironment env;
};

TEST_F(AnimationScripts, LoadsFromANamedTableOrTheGlobalAnimation) {
    install({{"flag_lua", "Flag = { Animation = { Frames = { { duration = 2, angle = 45 } } } }"},
             {"comet_lua", "Animation = { loop = 1, Frames = { { duration = 0.5, pos = {7, 8} } } }"}});
    Animation sprite;
    float angle = 0.0f;
    sprite.bindParameter("angle", &angle, true);
    ASSERT_TRUE(sprite.loadFromLua("Flag", "flag_lua", "default"));
    sprite.update(0.0f);
    EXPECT_EQ(angle, 45.0f);
    EXPECT_EQ(sprite.getTotalLength(), 2.0f);

    Animation effect;
    Vec pos;
    effect.bindParameter("pos", &pos);
    // comet_lua defines Animation at the top level with no table around it, so it is found as a
    // global.
    ASSERT_TRUE(effect.loadFromLua("", "comet_lua", "default"));
    effect.update(0.0f);
    EXPECT_EQ(pos, Vec(7, 8));
    EXPECT_TRUE(effect.mLooped);
}

TEST_F(AnimationScripts, MissingScriptOrTableGivesFalse) {
    install({{"flag_lua", "Flag = { Animation = { Frames = { { duration = 2 } } } }"},
             {"broken_lua", "Flag = { Animation = "}});
    struct Case {
        const char* table;
        const char* script;
    };
    // In order: a script the package does not list, a script without the requested table, and a
    // source that ends in the middle of a table and cannot be parsed. Each must return false with
    // no frames added.
    const Case cases[] = {{"Flag", "absent_lua"}, {"Other", "flag_lua"}, {"Flag", "broken_lua"}};
    for (const Case& c : cases) {
        Animation a;
        EXPECT_FALSE(a.loadFromLua(c.table, c.script, "default")) << c.table << " " << c.script;
        EXPECT_EQ(a.getFrameCount(), 0u);
    }
}

} // namespace
