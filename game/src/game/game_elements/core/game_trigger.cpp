/*
 * Fills a trigger's zone with cells and, once per update, delivers the chips filed for the trigger
 * since its lists were last emptied. Each list passes through the virtual handler first and the
 * installed callback second, and is emptied only at the end. Zones reach the field's size and the
 * cell clusters through their owner's manager, so without one they can neither add the whole field
 * nor leave a cluster.
 */
#include "game/game_elements/core/game_trigger.h"

#include "game/game_elements/core/element_parameters.h"
#include "game/game_elements/core/game_element.h"
#include "game/game_elements/core/trigger_manager.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

#include <pugixml.hpp>

#include <algorithm>
#include <string>

void TriggerZone::loadFromXml(const pugi::xml_node& zone)
{
    mCells.clear();
    const std::string key = std::string("Zone ") + zone.attribute("name").value();
    // If either size is 0 or less the field is unknown, and the bounds check below lets every cell
    // through.
    const int width = ElementParameters::fieldWidth();
    const int height = ElementParameters::fieldHeight();
    for (pugi::xml_node cell : zone.children("Cell")) {
        constexpr int kFar = 1 << 16;
        const int x = ElementParameters::countText(cell.attribute("x").value(), key.c_str(), 0, -kFar, kFar);
        // The added 1 makes room for the spawn row: on a field 9 high, y = 8 is stored as 9, the
        // last row accepted, and y = -1 names the spawn row itself.
        const int y = ElementParameters::countText(cell.attribute("y").value(), key.c_str(), 0, -kFar, kFar) + 1;
        // Row 0 is the spawn row above the board; a cell beyond the field can never be reached.
        if (width > 0 && height > 0 && (x < 0 || x >= width || y < 0 || y > height)) {
            ElementParameters::warn(key.c_str(), "cell (" + std::to_string(x) + ", " + std::to_string(y - 1) +
                                                     ") lies outside the " + std::to_string(width) + " x " +
                                                     std::to_string(height) + " field; it is left out");
            continue;
        }
        mCells.emplace_back(x, y);
    }
}

void TriggerZone::addAllFieldCells()
{
    const TriggerManager* manager = mOwner ? mOwner->mManager : nullptr;
    if (!manager)
        return;
    // Cells are appended to those already there. The row loop includes height, so a field of 8 x 9
    // adds 8 * 10 = 80 cells.
    const int width = manager->fieldWidth();
    const int height = manager->fieldHeight();
    for (int x = 0; x < width; ++x)
        for (int y = 0; y <= height; ++y)
            mCells.emplace_back(x, y);
}

void TriggerZone::removeCell(const VX::Vector2<int>& cell)
{
    const auto found = std::find(mCells.begin(), mCells.end(), cell);
    if (found == mCells.end())
        return;
    // The cell is read again after this erase, so the argument must not refer to an entry of
    // mCells.
    mCells.erase(found);
    if (mOwner && mOwner->mManager)
        mOwner->mManager->removeFromCluster(cell.x, cell.y, mOwner);
}

int TriggerZone::save(SaveGameOutputSerializer& out)
{
    return IGameElement::saveCells(out, "mCells", mCells);
}

int TriggerZone::load(SaveGameInputSerializer& in)
{
    return IGameElement::loadCells(in, "mCells", mCells);
}

int GameTrigger::save(SaveGameOutputSerializer& out)
{
    return out.saveBool("mActive", mActive);
}

int GameTrigger::load(SaveGameInputSerializer& in)
{
    return in.loadBool("mActive", mActive);
}

void GameTrigger::update(float dt)
{
    // Returns before the lists are emptied: chips filed while the trigger is inactive stay until
    // an active update or clearChipLists.
    if (!mActive)
        return;
    const struct {
        std::vector<Chip*> GameTrigger::*chips;
        void (GameTrigger::*handler)(std::vector<Chip*>*);
        ChipList list;
    } lists[] = {
        {&GameTrigger::mDestroyedChips, &GameTrigger::onChipsDestroyed, Destroyed},
        {&GameTrigger::mEnteredChips, &GameTrigger::onChipsEntered, Entered},
        {&GameTrigger::mLeftChips, &GameTrigger::onChipsLeft, Left},
        {&GameTrigger::mAuxChips, &GameTrigger::onChipsAux, Aux},
    };
    for (const auto& entry : lists) {
        std::vector<Chip*>& chips = this->*entry.chips;
        if (chips.empty())
            continue;
        (this->*entry.handler)(&chips);
        // The callback gets the same vector, so it sees any change the handler made to it. An
        // unset callback is skipped because calling an empty std::function throws.
        if (mCallbacks[entry.list])
            mCallbacks[entry.list](&chips);
    }
    // The time must exceed the period, and the excess is dropped: with a period of 0.5 and steps
    // of 0.2 the timer fires at 0.6 and starts again from 0, not 0.1. onTimer receives the frame's
    // dt, not the time gathered.
    if (mTimerPeriod >= 0.0f) {
        mTimerTime += dt;
        if (mTimerTime > mTimerPeriod) {
            mTimerTime = 0.0f;
            onTimer(dt);
        }
    }
    clearChipLists();
}

void GameTrigger::clearChipLists()
{
    mDestroyedChips.clear();
    mEnteredChips.clear();
    mLeftChips.clear();
    mAuxChips.clear();
}
