#pragma once
// The parameters of a level file's block: children "Parameter"@name -> "Value"@v (and "Zone"@name).
// The field's ribbons read their settings from the element block that uses them, and every game
// element reads its own through IGameElement, which forwards here.
#include <string>

namespace pugi {
class xml_node;
}

namespace LevelParameters {

// The first child "Parameter" (or "Zone") whose "name" equals the key; a null node when none.
pugi::xml_node findParameter(const pugi::xml_node& node, const char* key);
pugi::xml_node findZone(const pugi::xml_node& node, const char* key);
// "Value"@v of the parameter: the leading base-10 integer (clamped to int), the leading number
// (NaN and infinities read as 0; FieldNumbers), or the text as it stands; 0, 0.0 or empty text when
// anything on the way is missing.
int getInt(const pugi::xml_node& node, const char* key);
float getFloat(const pugi::xml_node& node, const char* key);
std::string getString(const pugi::xml_node& node, const char* key);

} // namespace LevelParameters
