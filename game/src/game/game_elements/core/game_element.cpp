/*
 * Gives every element the shared steps of its life: reading its block, the check that its goal can
 * still be played for, saving its active flag, and lookups for scenes and colours. Loading and the
 * goal check both open a parameter scope, run a virtual hook that may call
 * ElementParameters::refuse, and then ask the scope whether anything was refused. The manager runs
 * initFromXml on each element first, and answersPlayable only once all are built and none was
 * refused. Parameter lookups are passed on to LevelParameters.
 */
#include "game/game_elements/core/game_element.h"

#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "game/game_elements/core/element_host.h"
#include "game/game_elements/core/element_names.h"
#include "game/game_elements/core/element_parameters.h"
#include "game/game_elements/core/game_elements_manager.h"
#include "game/game_field/game_field.h"
#include "game/game_field/level_parameters.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

#include <pugixml.hpp>

#include <array>
#include <cstdlib>

namespace {

constexpr char kBackScene[] = "@back";
// The field ends a level whose mean progress passes this.
constexpr float kGoalReached = 0.999f;

} // namespace

int IGameElement::save(SaveGameOutputSerializer& out)
{
    return out.saveBool("mActive", mActive);
}

// Sets the flag without calling activate(); the manager's load reads it afterwards to pick the
// elements that get restoreAfterLoad().
int IGameElement::load(SaveGameInputSerializer& in)
{
    return in.loadBool("mActive", mActive);
}

ElementParameters::Scope IGameElement::parameterScope() const
{
    const GameField* field = owner ? owner->mGameField : nullptr;
    // An element made in code has no type text, so its class name stands in; without a field the
    // level name is empty and the size 0 by 0.
    return ElementParameters::Scope(field ? field->levelName : std::string(), mTypeText.empty() ? getTypeName() : mTypeText,
                                    field ? int(field->gridWidth) : 0, field ? int(field->gridHeight) : 0);
}

bool IGameElement::initFromXml(const pugi::xml_node& node)
{
    name = node.attribute("name").value();
    // Must be set before parameterScope(), which reads it to name the element.
    mTypeText = node.attribute("type").value();
    // Has to be open before loadParameters runs, because refused() is asked of this same scope
    // afterwards.
    const ElementParameters::Scope scope = parameterScope();
    loadParameters(node);
    return !scope.refused();
}

// The base getProgress() answers 1.0, which is above 0.999, so a class that keeps both that and
// holdsGoal() at their defaults is refused here and its level with it.
void IGameElement::checkPlayable()
{
    // Nothing to hit, find or collect: the level would be won before the player moves.
    if (getProgress() > kGoalReached)
        ElementParameters::refuse("", "has nothing to reach: its goal is met before the first move");
}

bool IGameElement::answersPlayable()
{
    // Must come before the check: an element without a goal reports progress 1.0 and would be
    // refused.
    if (!holdsGoal())
        return true;
    const ElementParameters::Scope scope = parameterScope();
    checkPlayable();
    return !scope.refused();
}

pugi::xml_node IGameElement::findParameter(const pugi::xml_node& node, const char* key)
{
    return LevelParameters::findParameter(node, key);
}

pugi::xml_node IGameElement::findZone(const pugi::xml_node& node, const char* key)
{
    return LevelParameters::findZone(node, key);
}

int IGameElement::getIntParameter(const pugi::xml_node& node, const char* key)
{
    return LevelParameters::getInt(node, key);
}

float IGameElement::getFloatParameter(const pugi::xml_node& node, const char* key)
{
    return LevelParameters::getFloat(node, key);
}

std::string IGameElement::getStringParameter(const pugi::xml_node& node, const char* key)
{
    return LevelParameters::getString(node, key);
}

AE::ISceneNode* IGameElement::resolveSceneNode(const std::string& path, bool& owned) const
{
    const std::size_t at = path.find(kBackScene);
    // Set before any return, so the caller can rely on it even when the result is null.
    owned = at == std::string::npos;
    if (owned)
    {
        AE::ISceneNode* loaded = path.empty() ? nullptr : AE::loadScene(path.c_str());
        if (!loaded)
            ElementParameters::sceneMissing(path);
        return loaded;
    }
    // Without a back scene the mode shows none: nothing here for the level to mend.
    AE::ISceneNode* backScene = owner ? owner->mBackScene : nullptr;
    if (!backScene)
        return nullptr;
    // For "@back/lamp" the marker is at 0 and five characters are skipped, so "/lamp" is looked up
    // below the back scene.
    AE::ISceneNode* node = path == kBackScene ? backScene : backScene->findByPath(path.c_str() + at + sizeof(kBackScene) - 1);
    // Done before the node is handed out, so the kept state predates what the caller changes on
    // it.
    if (node && manager)
        manager->keepBackDisplay(node);
    if (!node)
        ElementParameters::sceneMissing(path);
    return node;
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
    // The sizing callback has to run before the entry callback, which indexes cells without
    // growing it.
    return in.loadEntries(
        name, SaveGameInputSerializer::kEntriesHeld, [&](std::size_t size) { cells.resize(size); },
        [&](std::size_t i, const std::string& entry) { in.loadVector2Int(entry.c_str(), cells[i]); });
}
