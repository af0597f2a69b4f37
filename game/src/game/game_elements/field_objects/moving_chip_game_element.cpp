/*
 * Steers one special chip along a road of cells by the player's matches. loadParameters reads the
 * road and finish zones and reserves the start cell; activate, or restoreAfterLoad on a loaded
 * game, puts the chip on the road. After a move, onChipsDestroyed turns the matched group into a
 * direction and the number of its chips into steps, and stepChip performs them one cell at a time.
 * mChipCell is the chip's logical place and changes at once, while update lets the scene at
 * mScenePosition glide after it. Progress looks only at mChipCell.
 */
#include "game/game_elements/field_objects/moving_chip_game_element.h"

#include "game/game_elements/core/element_parameters.h"

#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "game/game_elements/core/element_host.h"
#include "game/game_elements/core/field_visibility.h"
#include "game/game_elements/core/game_trigger.h"
#include "game/game_elements/core/goal_trigger.h"
#include "game/game_elements/field_objects/zone_cells.h"
#include "game/game_field/cell.h"
#include "game/game_field/chip.h"
#include "game/game_field/game_field.h"
#include "game/game_field/game_field_properties.h"
#include "render/sprite.h"
#include "render/sprite_manager.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kSprites = "puzzle_game_elements_sprites";

// Cells in the order the zone lists them, which matters for the road: its first cell is the chip's
// start.
std::vector<VX::Vector2<int>> zoneCells(const pugi::xml_node& node, const char* name)
{
    TriggerZone zone;
    zone.loadFromXml(IGameElement::findZone(node, name));
    return zone.mCells;
}

} // namespace

MovingChipGameElement::MovingChipGameElement(GameElementsManager* manager, ElementHost* owner) : IGameElement(manager, owner) {}

MovingChipGameElement::~MovingChipGameElement()
{
    // The trigger's callback points at this element: it goes with it.
    goal_trigger::release(manager, mTrigger);
    if (auto* sprites = VX::SpriteManager<VX::Sprite>::getSingletonPtr())
        sprites->destroySprite(mFinishSprite);
}

// Must run before any drawing of the road, since the wall sprites that drawMiddleLayers uses
// without a check are created here.
void MovingChipGameElement::loadParameters(const pugi::xml_node& node)
{
    mTrigger = goal_trigger::watchDestroyedChips(manager, [this](std::vector<Chip*>* chips) { onChipsDestroyed(chips); });
    mFinishCells = zoneCells(node, "finishZone");
    mWallSprites = std::make_unique<WallSprites>("s_st_%i_na_uroven_s_fishey_spider_psd", kSprites);
    if (auto* sprites = VX::SpriteManager<VX::Sprite>::getSingletonPtr())
        mFinishSprite = sprites->loadSprite(kSprites, "s_finish_na_uroven_s_fishey_spider_psd", "default");
    const std::vector<VX::Vector2<int>> road = zoneCells(node, "roadZone");
    // The walls of each road cell are worked out once, from which cells around it also belong to
    // the road.
    for (const VX::Vector2<int>& cell : road)
        mRoadCells.push_back({cell, CellWalls::around(cell, [&](VX::Vector2<int> next) {
                                  return std::find(road.begin(), road.end(), next) != road.end();
                              })});
    // The road's start is the moving chip's: the level's chip there goes now, and the cell takes no
    // falling chip while the level's hint holds the element back, so that placing the moving chip
    // breaks no chip the player would be paid for before the first move.
    if (!mRoadCells.empty())
    {
        GameFieldProperties* grid = zone_cells::levelCells(owner);
        zone_cells::takeOutLevelChip(owner, grid, mRoadCells.front().cell);
        if (Cell* start = grid ? grid->getCell(mRoadCells.front().cell.x, mRoadCells.front().cell.y) : nullptr)
            start->reserved = true;
    }
    mMoveSound = ElementSound("move_chip_sound");
}

// Refuses a level whose goal cannot be met. Only membership is tested: a finish cell must be a
// road cell other than the first, but no check is made that neighbouring road cells lead to it.
void MovingChipGameElement::checkPlayable()
{
    const auto onRoad = [&](VX::Vector2<int> cell) {
        // Skipping the first element needs a road that is not empty; the lambda runs only in the
        // second branch, after the empty road has been handled.
        return std::any_of(mRoadCells.begin() + 1, mRoadCells.end(), [&](const auto& road) { return road.cell == cell; });
    };
    if (mRoadCells.empty())
        ElementParameters::refuse("roadZone", "holds no cell of the field: there is no chip to steer");
    else if (std::none_of(mFinishCells.begin(), mFinishCells.end(), onRoad))
        ElementParameters::refuse("finishZone", "holds no cell of the road past its start: the chip can never finish");
}

// Starts the move counter's memory at 0, where restoreAfterLoad sets it to the current move count.
// Placing the chip comes last and does nothing if the chip already has its scene, so activating
// again does not send it back to the start.
void MovingChipGameElement::activate()
{
    goal_trigger::switchOn(mTrigger);
    mLastSwapCount.mLastSeen = 0;
    placeChip();
}

void MovingChipGameElement::deactivate() { goal_trigger::switchOff(mTrigger); }

// Looks along the road for a cell whose chip has the moving chip's prototype and takes the first
// one as the current place. The scene position is set straight to that cell, so the picture does
// not glide there from elsewhere. If no road cell holds such a chip, it is placed at the start as
// in a new game.
void MovingChipGameElement::restoreAfterLoad()
{
    goal_trigger::switchOn(mTrigger);
    // The moves made before the save are marked as seen, so they are not taken for a new one.
    mLastSwapCount.mLastSeen = playerMoveCount(owner);
    if (mChipScene)
        return;
    // The saved field holds the chip where it was: the road goes on from there.
    const GameFieldProperties* grid = zone_cells::workingCells(owner);
    for (const MovingChipRoadCell& road : mRoadCells)
    {
        const Cell* cell = grid ? grid->getCell(road.cell.x, road.cell.y) : nullptr;
        if (cell && cell->chip && cell->chip->mPrototypeName == kChipPrototype)
        {
            mChipCell = road.cell;
            mScenePosition = {static_cast<float>(grid->mInitialGridOffsetX) + kCellPixels * static_cast<float>(road.cell.x),
                              static_cast<float>(grid->mInitialGridOffsetY) + kCellPixels * static_cast<float>(road.cell.y)};
            setClickable(road.cell, false);
            mChipScene.reset(AE::loadScene("spider_fisha_xml"));
            return;
        }
    }
    placeChip();
}

// Sets whether the player can pick the cell; the chip's own cell is switched off and the one it
// leaves is switched on again. The bounds differ on purpose of the row numbering: a column must be
// below mGridWidth, but a row may equal mGridHeight, as the rows stepChip allows run from 1 to
// kRows.
void MovingChipGameElement::setClickable(VX::Vector2<int> at, bool clickable) const
{
    const GameFieldProperties* grid = zone_cells::workingCells(owner);
    if (!grid || at.x < 0 || at.x >= grid->mGridWidth || at.y < 0 || at.y > grid->mGridHeight)
        return;
    if (Cell* cell = grid->getCell(at.x, at.y))
        cell->mClickable = clickable;
}

// Puts the chip on the road's first cell and loads its scene. The loaded scene doubles as the sign
// that the chip is placed, so a second call returns at once.
void MovingChipGameElement::placeChip()
{
    // An empty road has no start: no chip.
    if (mChipScene || mRoadCells.empty())
        return;
    const GameFieldProperties* grid = zone_cells::workingCells(owner);
    mChipCell = mRoadCells.front().cell;
    if (grid)
        mScenePosition = {static_cast<float>(grid->mInitialGridOffsetX) + kCellPixels * static_cast<float>(mChipCell.x),
                          static_cast<float>(grid->mInitialGridOffsetY) + kCellPixels * static_cast<float>(mChipCell.y)};
    if (grid && mChipCell.x >= 0 && mChipCell.x < grid->mGridWidth && mChipCell.y >= 0 && mChipCell.y <= grid->mGridHeight)
    {
        setClickable(mChipCell, false);
        Cell* cell = grid->getCell(mChipCell.x, mChipCell.y);
        // Lifts the reservation that loadParameters put on the start cell.
        if (cell)
            cell->reserved = false;
        GameField* field = owner ? owner->mGameField : nullptr;
        // A moving chip already in the cell is kept; another chip is destroyed first to make room.
        if (cell && field && (!cell->chip || cell->chip->mPrototypeName != kChipPrototype))
        {
            if (cell->chip)
                field->destroyChip(cell->chip, false, false);
            // createChipInCell is given the middle of the cell in cell units: cell 3, 7 becomes
            // 3.5, 7.5.
            field->createChipInCell({static_cast<float>(mChipCell.x) + 0.5f, static_cast<float>(mChipCell.y) + 0.5f}, kChipPrototype);
        }
    }
    mChipScene.reset(AE::loadScene("spider_fisha_xml"));
}

// The step for a chip group: 2 and 4 change the row by -1 and +1, 5 and 6 the column by +1 and -1.
// Any other group gives 0, 0, which stepChip refuses, so matching it leaves the chip where it is.
VX::Vector2<int> MovingChipGameElement::directionOf(int group)
{
    switch (group)
    {
    case 2:
        return {0, -1};
    case 4:
        return {0, 1};
    case 5:
        return {1, 0};
    case 6:
        return {-1, 0};
    default:
        return {0, 0};
    }
}

// Includes the start cell, unlike the lambda in checkPlayable, so the chip may be steered back
// onto it.
bool MovingChipGameElement::onRoad(VX::Vector2<int> cell) const
{
    return std::any_of(mRoadCells.begin(), mRoadCells.end(), [&](const MovingChipRoadCell& road) { return road.cell == cell; });
}

// Handles a batch only if the move counter lets it pass, then takes the group from the chip that
// chipOfTheMove picks out of the batch. The steps are the batch's chips of that group less 2:
// three chips give 1 step, five give 3. All chips of the group count, whether or not they lay in
// one run.
void MovingChipGameElement::onChipsDestroyed(std::vector<Chip*>* chips)
{
    if (!mLastSwapCount.passes(playerMoveCount(owner)))
        return;
    const Chip* chip = chipOfTheMove(MoveChipRule::FirstDestroyed, lastSwapChips(owner), *chips);
    if (!chip)
        return;
    // Group, steps and direction are settled before the first step, because stepChip itself
    // destroys a chip on the field.
    const int group = chip->mGroup;
    const int steps = static_cast<int>(std::count_if(chips->begin(), chips->end(), [&](const Chip* c) { return c->mGroup == group; })) - 2;
    const VX::Vector2<int> direction = directionOf(group);
    // A refused step leaves mChipCell unchanged, so the remaining steps in the same direction are
    // refused too: the chip stops at the road's edge and the surplus is lost.
    for (int i = 0; i < steps; ++i)
        stepChip(direction);
}

// Moves the chip by one cell, or returns false and changes nothing if the direction is zero or the
// target lies off the field or the road. Columns run from 0 to kColumns - 1, rows from 1 to kRows.
bool MovingChipGameElement::stepChip(VX::Vector2<int> direction)
{
    const VX::Vector2<int> next{mChipCell.x + direction.x, mChipCell.y + direction.y};
    if ((direction.x == 0 && direction.y == 0) || next.x < 0 || next.x >= kColumns || next.y < 1 || next.y > kRows || !onRoad(next))
        return false;
    const GameFieldProperties* grid = zone_cells::workingCells(owner);
    GameField* field = owner ? owner->mGameField : nullptr;
    // The old chip is removed and its cell made clickable while mChipCell still names that cell;
    // only then does mChipCell move on.
    if (Cell* cell = grid ? grid->getCell(mChipCell.x, mChipCell.y) : nullptr; cell && field && cell->chip)
        field->destroyChip(cell->chip, false, false);
    setClickable(mChipCell, true);
    mMoveSound.play();
    mChipCell = next;
    setClickable(mChipCell, false);
    if (field)
        field->createChipInCell({static_cast<float>(next.x) + 0.5f, static_cast<float>(next.y) + 0.5f}, kChipPrototype);
    return true;
}

void MovingChipGameElement::update(float dt)
{
    const float visibility = fieldVisibility(owner);
    if (mFinishSprite)
    {
        const VX::Color own = mFinishSprite->getVertexColor(0);
        // Keeps the sprite's own colour and replaces the alpha: visibility 0.5 gives 127. The
        // clamp keeps the value within what a byte can hold.
        mFinishSprite->setColor(VX::Color::fromBytes(own.r(), own.g(), own.b(), static_cast<std::uint8_t>(255.0f * std::clamp(visibility, 0.0f, 1.0f))));
    }
    if (mChipScene)
        fadeNode(mChipScene.get(), visibility);
    const GameFieldProperties* grid = zone_cells::workingCells(owner);
    if (grid)
    {
        const VX::Vector2<float> target{grid->mCellWidth * static_cast<float>(mChipCell.x) + static_cast<float>(grid->mInitialGridOffsetX),
                                        grid->mCellHeight * static_cast<float>(mChipCell.y) + static_cast<float>(grid->mInitialGridOffsetY)};
        const float dx = target.x - mScenePosition.x, dy = target.y - mScenePosition.y;
        const float distance = std::hypot(dx, dy);
        // Glides at 180 units a second: a frame of 1/60 s covers 3, and the minimum with the
        // distance prevents overshooting. Nearer than 2 the position snaps to the target, which
        // also keeps the division by distance away from zero. After several steps the target is
        // the last cell, and since they share one direction the path is a straight line.
        if (distance >= 2.0f)
        {
            const float step = std::min(180.0f * dt, distance);
            mScenePosition = {mScenePosition.x + dx / distance * step, mScenePosition.y + dy / distance * step};
        }
        else
            mScenePosition = target;
    }
    if (mChipScene)
    {
        mChipScene->setWorldPosition(mScenePosition);
        mChipScene->update(dt);
    }
}

void MovingChipGameElement::drawBottomLayers()
{
    if (mChipScene)
        AE::drawScene(mChipScene.get());
}

void MovingChipGameElement::drawMiddleLayers()
{
    const GameFieldProperties* grid = zone_cells::workingCells(owner);
    if (!grid)
        return;
    // Corner of a cell in field pixels: column 3 with a cell width of 50 and an offset of 20
    // starts at 170.
    auto corner = [&](VX::Vector2<int> cell) {
        return VX::Vector2<float>{grid->mCellWidth * static_cast<float>(cell.x) + static_cast<float>(grid->mGridOffsetX),
                                  grid->mCellHeight * static_cast<float>(cell.y) + static_cast<float>(grid->mGridOffsetY)};
    };
    if (mFinishSprite)
        for (const VX::Vector2<int>& cell : mFinishCells)
        {
            // One sprite serves all finish cells, so it is moved, its vertices are refreshed and
            // it is drawn once per cell.
            mFinishSprite->setPosition(corner(cell));
            mFinishSprite->updateVertices();
            mFinishSprite->draw();
        }
    const float visibility = fieldVisibility(owner);
    const VX::Vector2<float> size{grid->mCellWidth, grid->mCellHeight};
    for (const MovingChipRoadCell& road : mRoadCells)
        mWallSprites->drawWalls(road.walls, corner(road.cell), size, visibility);
    // A second pass, so that corners lie over the walls of neighbouring cells as well as their
    // own.
    for (const MovingChipRoadCell& road : mRoadCells)
        mWallSprites->drawCorners(road.walls, corner(road.cell), size, visibility);
}

// All or nothing: 1 while the chip's cell is a finish cell, otherwise 0. It turns 1 as soon as the
// step is made, even if the picture is still gliding there.
float MovingChipGameElement::getProgress()
{
    return std::find(mFinishCells.begin(), mFinishCells.end(), mChipCell) != mFinishCells.end() ? 1.0f : 0.0f;
}
