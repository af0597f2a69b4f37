/*
 * Reads typed settings from a level's XML block. Each getter goes through parameterText, which
 * chains findParameter and the Value child, and turns a null result into its own default. The
 * steps between need no checks, since a lookup on a null pugixml handle gives another null handle.
 */
#include "game/game_field/level_parameters.h"

#include "game/game_field/field_numbers.h"

#include <pugixml.hpp>

#include <string_view>

namespace LevelParameters {
namespace {

pugi::xml_node findNamedChild(const pugi::xml_node& node, const char* element, const char* key)
{
    for (pugi::xml_node child : node.children(element)) {
        // The view compares characters; comparing the two char pointers would test addresses.
        if (std::string_view(child.attribute("name").value()) == key)
            return child;
    }
    return {};
}

// The text of "Value"@v, or null when the parameter, the child or the attribute is missing.
const char* parameterText(const pugi::xml_node& node, const char* key)
{
    const pugi::xml_attribute v = findParameter(node, key).child("Value").attribute("v");
    // A present but empty attribute yields text, not null, so the numeric getters still parse it.
    return v ? v.value() : nullptr;
}

} // namespace

pugi::xml_node findParameter(const pugi::xml_node& node, const char* key)
{
    return findNamedChild(node, "Parameter", key);
}

pugi::xml_node findZone(const pugi::xml_node& node, const char* key)
{
    return findNamedChild(node, "Zone", key);
}

int getInt(const pugi::xml_node& node, const char* key)
{
    const char* text = parameterText(node, key);
    return text ? FieldNumbers::parseInt(text) : 0;
}

float getFloat(const pugi::xml_node& node, const char* key)
{
    const char* text = parameterText(node, key);
    return text ? FieldNumbers::parseFloat(text) : 0.0f;
}

std::string getString(const pugi::xml_node& node, const char* key)
{
    const char* text = parameterText(node, key);
    return text ? text : "";
}

} // namespace LevelParameters
