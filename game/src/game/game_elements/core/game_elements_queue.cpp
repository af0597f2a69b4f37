/*
 * Each update advances the whole list of children, then looks at the current child's progress
 * alone to decide whether to move on. mCurrent follows mCurrentIndex and is null once the index
 * equals the child count, so the calls passed on to it test it first. add leaves mCurrent alone,
 * so loadParameters or setCurrentIndex must run after the children are added, or nothing plays.
 */
#include "game/game_elements/core/game_elements_queue.h"

#include <pugixml.hpp>

#include <algorithm>

namespace {

// A child is done once its progress passes this, taken in single precision (0.99999988).
constexpr float kChildDone = 0.9999999f;

void switchOn(IGameElement* element)
{
    if (element->mActive)
        return;
    // Set before the call, so the element already finds itself active inside activate.
    element->mActive = true;
    element->activate();
}

void switchOff(IGameElement* element)
{
    if (!element->mActive)
        return;
    element->mActive = false;
    element->deactivate();
}

} // namespace

GameElementsQueue* GameElementsQueue::add(IGameElement* element)
{
    mEntries.emplace_back(element);
    return this;
}

void GameElementsQueue::loadParameters(const pugi::xml_node& node)
{
    const char* childName = node.attribute("name").value();
    for (const auto& child : mEntries) {
        child->name = childName;
        child->loadParameters(node);
    }
    mCurrentIndex = 0;
    mCurrent = mEntries.empty() ? nullptr : mEntries.front().get();
}

void GameElementsQueue::setCurrentIndex(int index)
{
    // The child count itself is a valid index and means finished: with three children, 7 becomes 3
    // and leaves no current child, while -2 becomes 0.
    mCurrentIndex = std::clamp(index, 0, int(mEntries.size()));
    mCurrent = mCurrentIndex < int(mEntries.size()) ? mEntries[std::size_t(mCurrentIndex)].get() : nullptr;
}

void GameElementsQueue::activate()
{
    if (mCurrent)
        switchOn(mCurrent);
}

void GameElementsQueue::deactivate()
{
    if (mCurrent)
        switchOff(mCurrent);
}

void GameElementsQueue::drawTopLayers()
{
    if (mCurrent)
        mCurrent->drawTopLayers();
}

void GameElementsQueue::drawBottomLayers()
{
    if (mCurrent)
        mCurrent->drawBottomLayers();
}

void GameElementsQueue::update(float dt)
{
    if (!mCurrent)
        return;
    // The finished and the waiting children too, so that they can play their animations.
    for (const auto& child : mEntries)
        child->update(dt);
    // Written as "not above" so that a progress that is not a number never counts as done.
    if (!(mCurrent->getProgress() > kChildDone))
        return;
    switchOff(mCurrent);
    ++mCurrentIndex;
    if (mCurrentIndex >= int(mEntries.size())) {
        mCurrent = nullptr;
        return;
    }
    mCurrent = mEntries[std::size_t(mCurrentIndex)].get();
    // One step at most per update: the new child's progress is first tested in the next one, even
    // if it is already done.
    switchOn(mCurrent);
}

float GameElementsQueue::getProgress()
{
    const float current = mCurrent ? mCurrent->getProgress() : 1.0f;
    // With four children, the third (index 2) at 0.5 gives (2 - 1 + 0.5) / 4 = 0.375; a finished
    // queue gives (4 - 1 + 1) / 4 = 1.
    return (float(mCurrentIndex) - 1.0f + current) / float(mEntries.size());
}

void GameElementsQueue::restoreAfterLoad()
{
    if (mCurrent)
        switchOn(mCurrent);
}

void GameElementsQueue::resume()
{
    if (mCurrent)
        mCurrent->resume();
}
