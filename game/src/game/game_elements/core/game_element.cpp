#include "game/game_elements/core/game_element.h"

#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

#include <pugixml.hpp>

#include <array>
#include <cstdlib>

namespace {

constexpr char kBackScene[] = "@back";

pugi::xml_node findNamedChild(const pugi::xml_node& node, const char* element, const char* key)
{
    for (pugi::xml_node child : node.children(element)) {
        if (std::string_view(child.attribute("name").value()) == key)
            return child;
    }
    return {};
}

// The text of "Value"@v, or null when the parameter, the child or the attribute is missing.
const char* parameterText(const pugi::xml_node& node, const char* key)
{
    const pugi::xml_attribute v = IGameElement::findParameter(node, key).child("Value").attribute("v");
    return v ? v.value() : nullptr;
}

} // namespace

int IGameElement::save(SaveGameOutputSerializer& out)
{
    return out.saveBool("mActive", mActive);
}

int IGameElement::load(SaveGameInputSerializer& in)
{
    return in.loadBool("mActive", mActive);
}

void IGameElement::initFromXml(const pugi::xml_node& node)
{
    name = node.attribute("name").value();
    loadParameters(node);
}

pugi::xml_node IGameElement::findParameter(const pugi::xml_node& node, const char* key)
{
    return findNamedChild(node, "Parameter", key);
}

pugi::xml_node IGameElement::findZone(const pugi::xml_node& node, const char* key)
{
    return findNamedChild(node, "Zone", key);
}

int IGameElement::getIntParameter(const pugi::xml_node& node, const char* key)
{
    const char* text = parameterText(node, key);
    return text ? static_cast<int>(std::strtol(text, nullptr, 10)) : 0;
}

float IGameElement::getFloatParameter(const pugi::xml_node& node, const char* key)
{
    const char* text = parameterText(node, key);
    return text ? static_cast<float>(std::strtod(text, nullptr)) : 0.0f;
}

std::string IGameElement::getStringParameter(const pugi::xml_node& node, const char* key)
{
    const char* text = parameterText(node, key);
    return text ? text : "";
}

AE::ISceneNode* IGameElement::resolveSceneNode(const std::string& path, bool& owned, AE::ISceneNode* backScene)
{
    const std::size_t at = path.find(kBackScene);
    if (at == std::string::npos) {
        owned = true;
        return AE::loadScene(path.c_str());
    }
    if (!backScene)
        return nullptr;
    if (path == kBackScene)
        return backScene;
    owned = false;
    return backScene->findByPath(path.c_str() + at + sizeof(kBackScene) - 1);
}

VX::Color IGameElement::getChipGroupColor(int index)
{
    // Built on first use: the float constructor is not constexpr.
    static const std::array<VX::Color, 8> colors = {
        VX::Color(1.0f, 10 / 255.0f, 10 / 255.0f, 1.0f),  VX::Color(30 / 255.0f, 1.0f, 30 / 255.0f, 1.0f),
        VX::Color(30 / 255.0f, 30 / 255.0f, 1.0f, 1.0f),  VX::Color(1.0f, 1.0f, 30 / 255.0f, 1.0f),
        VX::Color(1.0f, 105 / 255.0f, 30 / 255.0f, 1.0f), VX::Color(125 / 255.0f, 30 / 255.0f, 1.0f, 1.0f),
        VX::Color(1 / 255.0f, 0.0f, 0.0f, 1.0f),          VX::Color(1 / 255.0f, 0.0f, 0.0f, 1.0f),
    };
    // A chip group without a colour gets an untinted ribbon instead of a read past the table.
    if (index < 0 || index >= static_cast<int>(colors.size()))
        return VX::Color(0xFFFFFFFFu);
    return colors[static_cast<std::size_t>(index)];
}

int IGameElement::saveCells(SaveGameOutputSerializer& out, const char* name, const std::vector<VX::Vector2<int>>& cells)
{
    return out.saveEntries(name, cells.size(), [&](std::size_t i, const std::string& entry) {
        out.saveVector2Int(entry.c_str(), cells[i]);
    });
}

int IGameElement::loadCells(SaveGameInputSerializer& in, const char* name, std::vector<VX::Vector2<int>>& cells)
{
    return in.loadEntries(
        name, SaveGameInputSerializer::kEntriesHeld, [&](std::size_t size) { cells.resize(size); },
        [&](std::size_t i, const std::string& entry) { in.loadVector2Int(entry.c_str(), cells[i]); });
}
