/*
 * Fills a text style from one table of a Lua script, falling back to a default for each value the
 * table does not yield, and takes its font from the font manager.
 */
#include "text/font_preset.h"

#include "core/lua_script.h"
#include "text/ui_font_manager.h"

namespace VX {

std::int32_t loadFontPreset(const std::string& scriptName, const std::string& tableName, FontPreset* preset)
{
    if (!preset)
        return 1;
    UIFontManager* fonts = UIFontManager::getSingleton();
    LuaScript script;
    if (!script.loadScript(scriptName, fonts->getFontPackage()) || !script.openTable(tableName))
        return 1;
    // Collected in a local and copied out at the end; past this point no path returns 1, so the
    // font taken below is handed to the caller.
    FontPreset loaded;
    if (!script.getInt("halign", &loaded.halign))
        loaded.halign = 0;
    if (!script.getInt("valign", &loaded.valign))
        loaded.valign = 0;
    if (!script.getFloat("xcoeff", &loaded.xcoeff))
        loaded.xcoeff = 0.0f;
    if (!script.getFloat("ycoeff", &loaded.ycoeff))
        loaded.ycoeff = 0.0f;
    if (!script.getBool("wordWrap", &loaded.wordWrap))
        loaded.wordWrap = false;
    if (!script.getColor("color", &loaded.color))
        loaded.color = Color::fromBytes(255, 255, 255, 255);
    std::string fontName;
    if (!script.getString("font", &fontName))
        fontName = "system_font_fnt";
    loaded.font = fonts->getFont(fontName);
    script.closeTable();
    *preset = loaded;
    return 0;
}

} // namespace VX
