/*
 * Builds, shows and updates the widgets a Lua script describes, so that a broken description fails
 * the test. The script is first run in a Lua state of its own, just to collect table names; the UI
 * manager then loads each name from the same script and package. Engine managers live only for one
 * call.
 */
#include "ui_descriptions.h"

#include "animationeditor/scene_format.h"
#include "animationeditor/sprite_xml_cache.h"
#include "core/engine_allocators.h"
#include "core/lex_binded_function_manager.h"
#include "core/lua_script.h"
#include "core/object_factory.h"
#include "particles/particle_system.h"
#include "render/sprite_manager.h"
#include "render/texture_manager.h"
#include "text/ui_font_manager.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

#include "core_capture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

extern "C" {
#include <lua.h>
}

namespace tarnhex::test {

namespace {

// The description tables among the script's globals, by name.
std::vector<std::string> descriptionTables(const std::string& package, const std::string& script)
{
    std::vector<std::string> names;
    LuaScript lua;
    // A script that fails to load gives an empty list, which the caller reports as a failure.
    if (!lua.loadScript(script, package))
        return names;
    lua_State* L = lua.getState();
    lua_pushnil(L);
    while (lua_next(L, LUA_GLOBALSINDEX) != 0) {
        // Only string keys pass: lua_tostring on a numeric key would convert it in place and
        // confuse lua_next.
        if (lua_type(L, -2) == LUA_TSTRING && lua_istable(L, -1)) {
            lua_getfield(L, -1, "id");
            lua_getfield(L, -2, "class");
            // The stack is now key -4, table -3, id -2, class -1.
            if (lua_isstring(L, -1) && lua_isstring(L, -2))
                names.push_back(lua_tostring(L, -4));
            lua_pop(L, 2);
        }
        // Drops the value but keeps the key, from which lua_next continues.
        lua_pop(L, 1);
    }
    return names;
}

} // namespace

void buildEveryDescription(const std::string& package, const std::string& script)
{
    // Declared first so that allocators created here are destroyed last, after the managers below.
    std::unique_ptr<VX::EngineAllocators> allocators;
    if (!VX::EngineAllocators::getSingletonPtr()) {
        allocators = std::make_unique<VX::EngineAllocators>();
        allocators->init();
    }
    VX::LexBindedFunctionManager commands;
    VX::TextureManager textures;
    VX::SpriteManager<VX::Sprite> sprites;
    VX::SpriteManager<VX::FastSprite> fastSprites;
    VX::ObjectFactory factory;
    VX::ParticleSystem particles;
    VX::UIFontManager fonts;
    VX::UIManager ui;
    // Scene widgets read their sprites from the scene sheets, as the game does.
    const std::int32_t formatBefore = AE::sceneFormatVersion;
    AE::sceneFormatVersion = 1;
    const std::vector<std::string> tables = descriptionTables(package, script);
    EXPECT_FALSE(tables.empty()) << script << " describes no widget";
    for (const std::string& table : tables) {
        SCOPED_TRACE(table);
        try {
            VX::UIWidget* widget = ui.loadUI(script, table, nullptr, package);
            ASSERT_NE(widget, nullptr);
            widget->show();
            ui.update();
            EXPECT_EQ(ui.removeWidget(widget), 0);
        } catch (const VX::test::FatalError& error) {
            ADD_FAILURE() << error.report;
        }
    }
    AE::sceneFormatVersion = formatBefore;
    AE::clearSpriteXmlCache();
}

} // namespace tarnhex::test
