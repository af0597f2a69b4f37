#include "game/game_elements/core/game_elements_manager.h"

#include "core/log_system.h"
#include "game/game_elements/core/element_host.h"
#include "game/game_elements/core/element_parameters.h"
#include "game/game_field/game_field.h"
#include "game/game_field/render/game_field_renderer.h"
#include "render/drawn_quads.h"
#include "game/game_field/scenes/scenenode_save_data.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

#include <pugixml.hpp>

#include <algorithm>

GameElementsManager::GameElementsManager(ElementHost* owner)
    : mOwner(owner), mTriggerManager(std::make_unique<TriggerManager>())
{
    mTriggerManager->setField(owner ? owner->mGameField : nullptr);
}

GameElementsManager::~GameElementsManager()
{
    clear();
}

void GameElementsManager::createElements(const pugi::xml_node& node, std::span<const GameElementType> types)
{
    clear();
    const GameField* field = mOwner ? mOwner->mGameField : nullptr;
    const auto levelScope = [&](const std::string& type) {
        return ElementParameters::Scope(field ? field->levelName : std::string(), type, 0, 0);
    };
    for (pugi::xml_node block : node.children("GameElement")) {
        const std::string type = block.attribute("type").value();
        IGameElement* element = nullptr;
        for (const GameElementType& entry : types) {
            if (type == entry.type) {
                element = entry.create ? entry.create(this, mOwner) : nullptr;
                break;
            }
        }
        if (!element) {
            const ElementParameters::Scope scope = levelScope(type.empty() ? "(no type)" : type);
            ElementParameters::refuse("", "is no game element type");
            mRefusesLevel = true;
            continue;
        }
        // A refused element never joins the level: it would play with parameters it cannot work with,
        // and the level without it is not the one its author wrote.
        if (!element->initFromXml(block))
        {
            delete element;
            mRefusesLevel = true;
            continue;
        }
        mElements.emplace_back(element);
    }
    if (mRefusesLevel)
        return;
    // Only once all are built: a kind's goal may depend on the others (an endless game's end).
    for (const auto& element : mElements)
        mRefusesLevel = !element->answersPlayable() || mRefusesLevel;
}

void GameElementsManager::setActive(bool active)
{
    if (active == mActivated)
        return;
    mActivated = active;
    for (const auto& element : mElements) {
        if (element->mActive == active)
            continue;
        element->mActive = active;
        if (active)
            element->activate();
        else
            element->deactivate();
    }
}

void GameElementsManager::update(float dt)
{
    // By index: a trigger's handler may register a new trigger.
    const auto& triggers = mTriggerManager->triggers();
    for (std::size_t i = 0; i < triggers.size(); ++i) {
        if (triggers[i]->mActive)
            triggers[i]->update(dt);
    }
    for (std::size_t i = 0; i < mElements.size(); ++i)
        mElements[i]->update(dt);
    // Once the level's end has faded out its displays on the background (which lives on into
    // what follows the level) stand as the level found them. The elements still run, since the
    // end goes on (the moves left turn into points), so they are put back after every update.
    if (levelEndFade() <= 0.0f)
        for (const auto& [node, state] : mBackDisplays)
            state->restore(node);
}

float GameElementsManager::levelEndFade() const
{
    const GameField* field = mOwner ? mOwner->mGameField : nullptr;
    return field && field->mGameFieldRenderer ? field->mGameFieldRenderer->levelEndFade() : 1.0f;
}

float GameElementsManager::getProgress() const
{
    // An activated level without elements would divide 0 by 0; 0 keeps it from ending by itself.
    if (!mActivated || mElements.empty())
        return 0.0f;
    // A goal counted past its target (a behaviour counter's, a rotor's) would make up for another
    // still short and end the level early: each counts at most as reached.
    float sum = 0.0f;
    for (const auto& element : mElements)
        sum += std::min(element->getProgress(), 1.0f);
    return sum / static_cast<float>(mElements.size());
}

FieldTimer* GameElementsManager::levelTimer() { return find<FieldTimer>(); }

IGameElement* GameElementsManager::findElement(const std::string& name) const
{
    for (const auto& element : mElements) {
        if (element->name == name)
            return element.get();
    }
    return nullptr;
}

void GameElementsManager::clear()
{
    // In list order, as the level built them.
    for (auto& element : mElements)
        element.reset();
    mElements.clear();
    mRefusesLevel = false;
    mTriggerManager->clear();
    mBackDisplays.clear();
}

void GameElementsManager::keepBackDisplay(AE::ISceneNode* node)
{
    for (const auto& [kept, state] : mBackDisplays)
        if (kept == node)
            return;
    mBackDisplays.emplace_back(node, std::make_unique<ScenenodeSaveData>(node));
}

std::vector<AE::ISceneNode*> GameElementsManager::backDisplays() const
{
    std::vector<AE::ISceneNode*> nodes;
    for (const auto& [node, state] : mBackDisplays)
        nodes.push_back(node);
    return nodes;
}

void GameElementsManager::restoreBackDisplays()
{
    for (const auto& [node, state] : mBackDisplays)
        state->restore(node);
    mBackDisplays.clear();
}

void GameElementsManager::addElement(IGameElement* element)
{
    if (element)
        mElements.emplace_back(element);
}

int GameElementsManager::save(SaveGameOutputSerializer& out)
{
    out.saveVector("mGameElements", mElements);
    return out.saveBool("mActivated", mActivated);
}

int GameElementsManager::load(SaveGameInputSerializer& in)
{
    const int result = in.loadEntries(
        "mGameElements", kMaxSaveGamePointerSlots,
        [&](std::size_t size) {
            if (size != mElements.size())
            {
                const GameField* field = mOwner ? mOwner->mGameField : nullptr;
                VX::logMessage("ERROR: %s: GameElements \"mGameElements\" the save holds %zu game elements, the level "
                               "%zu; only the first %zu are restored",
                               field && !field->levelName.empty() ? field->levelName.c_str() : "(level)", size,
                               mElements.size(), std::min(size, mElements.size()));
            }
        },
        [&](std::size_t i, const std::string& entry) {
            if (i < mElements.size() && mElements[i])
                in.loadObject(entry.c_str(), *mElements[i]);
        });
    in.loadBool("mActivated", mActivated);
    for (const auto& element : mElements)
        if (element->mActive)
            element->restoreAfterLoad();
    return result;
}

void GameElementsManager::drawBottomLayers()
{
    const VX::AlphaScale fading(levelEndFade());
    for (const auto& element : mElements)
        element->drawBottomLayers();
}

void GameElementsManager::drawMiddleLayers()
{
    const VX::AlphaScale fading(levelEndFade());
    for (const auto& element : mElements)
        element->drawMiddleLayers();
}

void GameElementsManager::drawTopLayers()
{
    const VX::AlphaScale fading(levelEndFade());
    for (const auto& element : mElements)
        element->drawTopLayers();
}

GameElementsManager* levelElements(const GameField* field)
{
    return field ? dynamic_cast<GameElementsManager*>(field->elements()) : nullptr;
}

TriggerManager* levelTriggers(const GameField* field)
{
    GameElementsManager* elements = levelElements(field);
    return elements ? elements->getTriggerManager() : nullptr;
}
