/*
 * Holds a level's elements and triggers and passes activation, frame time and progress queries on
 * to them. createElements() empties both lists and only logs what it reads, so elements arrive
 * through addElement() alone.
 */
#include "game/game_field/game_elements/game_elements_manager.h"

#include "core/log_system.h"

#include <pugixml.hpp>

GameElementsManager::GameElementsManager(BasicGameFieldExtension* owner)
    : mOwner(owner), mTriggerManager(std::make_unique<TriggerManager>())
{
}

GameElementsManager::~GameElementsManager() { clear(); }

void GameElementsManager::createElements(const pugi::xml_node& node)
{
    clear();
    for (pugi::xml_node element = node.child("GameElement"); element; element = element.next_sibling("GameElement"))
        VX::logMessage("ERROR: Bad game element type specified - %s", element.attribute("type").as_string());
}

void GameElementsManager::setActive(bool active)
{
    // A repeated call ends here, so an element added after activation keeps its own state until
    // the next real switch.
    if (active == mActivated)
        return;
    mActivated = active;
    for (const auto& element : mElements)
    {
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
    for (const auto& trigger : mTriggerManager->triggers())
        if (trigger->mActive)
            trigger->update(dt);
    // Indexed with the size read anew, so an element may append another during its update without
    // invalidating the loop.
    for (std::size_t i = 0; i < mElements.size(); ++i)
        mElements[i]->update(dt);
}

float GameElementsManager::getProgress() const
{
    if (!mActivated || mElements.empty())
        return 0.0f;
    float sum = 0.0f;
    for (const auto& element : mElements)
        sum += element->getProgress();
    return sum / float(mElements.size());
}

IGameElement* GameElementsManager::findElement(const std::string& name) const
{
    for (const auto& element : mElements)
        if (element->name == name)
            return element.get();
    return nullptr;
}

void GameElementsManager::clear()
{
    // Elements can hold plain pointers to triggers, as RisingFlurnGameElement does, so they go
    // first.
    mElements.clear();
    mTriggerManager->clear();
}

void GameElementsManager::addElement(IGameElement* element)
{
    if (element)
        mElements.emplace_back(element);
}
