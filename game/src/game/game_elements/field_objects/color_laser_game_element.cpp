/*
 * Works out, frame by frame, how far a beam runs along a field row before a chip of one prototype
 * stops it, and draws one scene in each free column. The watched trigger serves as the holder of
 * the zone's cells; its callback does nothing. findBlockColumn turns the zone and the chips into a
 * column, beamColumns turns that into a half-open range, and drawBottomLayers walks the range.
 * Parameters must be loaded first, since without a trigger no chip is searched for and nothing is
 * drawn.
 */
#include "game/game_elements/field_objects/color_laser_game_element.h"
#include "game/game_elements/core/element_names.h"
#include "game/game_elements/core/element_parameters.h"

#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "game/game_elements/core/field_visibility.h"
#include "game/game_elements/core/goal_trigger.h"
#include "game/game_elements/field_objects/zone_cells.h"
#include "game/game_field/cell.h"
#include "game/game_field/chip.h"
#include "game/game_field/game_field_properties.h"

#include <algorithm>
#include <pugixml.hpp>

ColorLaserGameElement::ColorLaserGameElement(GameElementsManager* manager, ElementHost* owner)
    : IGameElement(manager, owner)
{
}

ColorLaserGameElement::~ColorLaserGameElement()
{
    goal_trigger::release(manager, mTrigger);
}

void ColorLaserGameElement::loadParameters(const pugi::xml_node& node)
{
    mTrigger = zone_cells::zoneTrigger(manager, node, [](std::vector<Chip*>*) {});
    if (mTrigger)
        mTrigger->setCallback(GameTrigger::Entered, [](std::vector<Chip*>*) {});
    goal_trigger::enlist(manager, mTrigger);
    mBlockChip = getStringParameter(node, "blockChip");
    const GameFieldProperties* cells = zone_cells::workingCells(owner);
    // Until the first search a forward beam covers the whole row. A backward one is empty: with
    // width 9 its range would be 10 to 9.
    mBlockColumn = cells ? cells->mGridWidth : 0;
    mForward = ElementParameters::count(node, "direction", ElementParameters::kSwitch) == 0;
    const std::string scene = getStringParameter(node, "LaserScene");
    mLaserScene.reset(ElementParameters::scene("LaserScene", scene));
    if (mLaserScene)
        mLaserScene->stop(true);
}

void ColorLaserGameElement::activate()
{
    goal_trigger::switchOn(mTrigger);
    mBlockColumn = findBlockColumn();
}

void ColorLaserGameElement::deactivate() { goal_trigger::switchOff(mTrigger); }

int ColorLaserGameElement::findBlockColumn() const
{
    const GameFieldProperties* cells = zone_cells::workingCells(owner);
    const int width = cells ? cells->mGridWidth : 0;
    // Starts one step outside the field on the far side, so that a zone without a blocking chip
    // leaves the beam its full length.
    int column = mForward ? width : -1;
    if (!cells || !mTrigger)
        return column;
    for (const VX::Vector2<int>& cell : mTrigger->mZone.mCells)
    {
        const Cell* fieldCell = cells->getCell(cell.x, cell.y);
        if (!fieldCell || !fieldCell->chip || fieldCell->chip->mPrototypeName != mBlockChip)
            continue;
        // The chip nearest the beam's source wins: with blocking chips in columns 3 and 6, forward
        // gives 3 and backward gives 6.
        column = mForward ? std::min(column, cell.x) : std::max(column, cell.x);
    }
    return column;
}

// The blocking chip's own column is left out. With width 9, a forward beam blocked at 3 gives {0,
// 3}, columns 0 to 2; a backward one blocked at 6 gives {7, 9}, columns 7 and 8.
std::pair<int, int> ColorLaserGameElement::beamColumns() const
{
    const GameFieldProperties* cells = zone_cells::workingCells(owner);
    const int width = cells ? cells->mGridWidth : 0;
    if (mForward)
        return {0, std::min(mBlockColumn, width)};
    return {std::max(mBlockColumn + 1, 0), width};
}

void ColorLaserGameElement::update(float dt)
{
    // Searched anew each frame because chips move and are destroyed; it comes before the scene
    // check, so the column stays current even with nothing to draw.
    mBlockColumn = findBlockColumn();
    if (!mLaserScene)
        return;
    fadeNode(mLaserScene.get(), fieldVisibility(owner));
    mLaserScene->update(dt);
}

void ColorLaserGameElement::drawBottomLayers()
{
    const GameFieldProperties* cells = zone_cells::workingCells(owner);
    if (!mLaserScene || !mTrigger || mTrigger->mZone.mCells.empty() || !cells)
        return;
    // front() needs the emptiness test above.
    const int row = mTrigger->mZone.mCells.front().y;
    const auto [first, last] = beamColumns();
    for (int column = first; column < last; ++column)
    {
        // A single scene is moved from cell to cell and drawn at each stop, so the whole beam
        // shows the same animation frame.
        mLaserScene->setWorldPosition({static_cast<float>(column) * cells->mCellWidth + static_cast<float>(cells->mInitialGridOffsetX),
                                       static_cast<float>(row) * cells->mCellHeight + static_cast<float>(cells->mInitialGridOffsetY)});
        AE::drawScene(mLaserScene.get());
    }
}
