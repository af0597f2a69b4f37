/*
 * Runs water channels whose steps are closed holes until a chip is destroyed beside them.
 * loadParameters builds the channels from a config and closes their cells in the level grid;
 * activate then switches on the trigger that feeds onChipsDestroyed. There mHitCells, the list of
 * open steps, is changed first, and refreshTarget afterwards brings the field's cells and the step
 * scenes into line with it. When a bonus chip was among the destroyed, that second half waits for
 * update to call processBonusCells. update also derives each channel's completion, which
 * getProgress and the drawing read.
 */
#include "game/game_elements/field_objects/path_game_element.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "core/log_system.h"
#include "game/game_elements/core/element_config.h"
#include "game/game_elements/core/element_moves.h"
#include "game/game_elements/core/element_host.h"
#include "game/game_elements/core/element_names.h"
#include "game/game_elements/core/scene_play_state.h"
#include "game/game_elements/core/element_parameters.h"
#include "game/game_elements/core/field_visibility.h"
#include "game/game_elements/core/goal_trigger.h"
#include "game/game_elements/field_objects/zone_cells.h"
#include "game/game_field/cell.h"
#include "game/game_field/chip.h"
#include "game/game_field/game_field.h"
#include "game/game_field/game_field_properties.h"
#include "game/services/xml_config_document.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"
#include "render/sprite.h"
#include "render/sprite_manager.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kSprites = "shared_game_elements_sprites";
constexpr const char* kStepScene = "stenka_na_vodu_xml";

VX::Vector2<int> cellOf(const pugi::xml_node& node) { return {ElementParameters::attribute(node, "x"), ElementParameters::attribute(node, "y")}; }

// Bonus chips ("BonusMark", "BonusStage1".."3") put the channels' decision off.
bool lostBonus(const Chip& chip)
{
    for (const std::int32_t type : chip.mBehaviors.mDestroyedTypes)
        if (type == 6 || type == 1 || type == 2 || type == 3)
            return true;
    return false;
}

// Chip positions are counted in cells here, so they compare directly with step columns and rows.
// The cast drops the fraction: a chip at (3.7, 5.2) counts as standing in cell (3, 5).
VX::Vector2<int> chipCell(const Chip& chip)
{
    return {static_cast<int>(chip.mPosition.x), static_cast<int>(chip.mPosition.y)};
}

// Plays (restart) the marker of a step scene; a missing one was told at load.
void playMarker(AE::ISceneNode* scene, const char* name)
{
    AE::ISceneNode* holder = zone_cells::markerHolder(scene, true);
    if (!holder)
        return;
    if (AE::Marker* marker = holder->findMarker(name))
        marker->play(true);
}

bool contains(const std::vector<VX::Vector2<int>>& cells, VX::Vector2<int> cell)
{
    return std::find(cells.begin(), cells.end(), cell) != cells.end();
}

} // namespace

int PathGameElement::TargetZone::save(SaveGameOutputSerializer& out)
{
    saveCells(out, "mHitCells", mHitCells);
    return out.saveBool("mCompleted", mCompleted);
}

// Reads back only the open cells and the completion flag. Steps, walls and scenes come from
// loadConfig, which must have filled mSteps before the scenes can be set to match.
int PathGameElement::TargetZone::load(SaveGameInputSerializer& in)
{
    const int result = loadCells(in, "mHitCells", mHitCells);
    // A save from before the channels' ends were kept leaves them open.
    in.loadBool("mCompleted", mCompleted);
    refreshScenesAfterLoad();
    return result;
}

bool PathGameElement::TargetZone::isOpen(VX::Vector2<int> cell) const { return contains(mHitCells, cell); }

bool PathGameElement::TargetZone::isStep(VX::Vector2<int> cell) const
{
    return std::any_of(mSteps.begin(), mSteps.end(), [&](const PathStep& step) { return step.column == cell.x && step.row == cell.y; });
}

void PathGameElement::TargetZone::refreshScenesAfterLoad()
{
    for (PathStep& step : mSteps)
    {
        AE::ISceneNode* holder = zone_cells::markerHolder(step.scene.get(), true);
        if (!holder)
            continue;
        const bool open = isOpen({step.column, step.row});
        const char* name = open ? "disappearance" : "appearance";
        AE::Marker* marker = holder->findMarker(name);
        if (!marker) // told at load
            continue;
        // finish puts an open step straight at the end of its marker, so a loaded game doesn't
        // show the wall sinking a second time.
        if (open)
            marker->finish();
        else
            marker->play(true);
    }
}

PathGameElement::PathGameElement(GameElementsManager* manager, ElementHost* owner)
    : IGameElement(manager, owner), mWater(FogLayers::Form::SingleCell, {-1.0f, -1.0f}, {1.3f, -1.3f}, "path_game_element")
{
}

PathGameElement::~PathGameElement()
{
    if (auto* sprites = VX::SpriteManager<VX::Sprite>::getSingletonPtr())
        sprites->destroySprite(mCellSelector);
    // The trigger's callback points at this element: it goes with it.
    goal_trigger::release(manager, mChipDestroyTrigger);
}

void PathGameElement::loadParameters(const pugi::xml_node& node)
{
    // The callback captures a bare this, so the trigger must not outlive the element; the
    // destructor releases it.
    mChipDestroyTrigger = goal_trigger::watchDestroyedChips(manager, [this](std::vector<Chip*>* chips) { onChipsDestroyed(chips); });
    if (auto* sprites = VX::SpriteManager<VX::Sprite>::getSingletonPtr())
    {
        mCellSelector = sprites->loadSprite(kSprites, "s_cell_selector", "default");
        const GameFieldProperties* grid = zone_cells::levelCells(owner);
        if (mCellSelector && grid)
            mCellSelector->setSize({grid->mCellWidth, grid->mCellHeight});
    }
    loadConfig(getStringParameter(node, "configName"));
    // Every step starts closed: its level chip goes now and the cell takes no falling chip while the
    // level's hint holds the element back, so that closing the steps at activation breaks no chip
    // the player would be paid for.
    GameFieldProperties* level = zone_cells::levelCells(owner);
    // Works on the level's own cells, since the steps must be closed before play; later code uses
    // the working cells instead. loadConfig has to come first, as it fills the list walked here.
    // Row 0 is left out, just as refreshTarget destroys no chip in that row.
    for (const TargetZone& target : mTargetsList)
        for (const PathStep& step : target.mSteps)
            if (step.row >= 1)
            {
                zone_cells::takeOutLevelChip(owner, level, {step.column, step.row});
                zone_cells::setClosed(level, {step.column, step.row}, true);
            }
    mWater.configure(node);
    mBonusTimer = 0.0f;
    mBonusPending = false;
    mCurrentPath = 0;
    mWallSprites = std::make_unique<WallSprites>("s_st_%i_na_uroven_s_vodoy_psd", kSprites);
    const std::string gates = getStringParameter(node, "gatesScene");
    mGatesScene.reset(ElementParameters::scene("gatesScene", gates));
    mActivatedOnce = false;
}

// Builds the channels in two passes: first the steps of each target, then the walls. If the config
// can't be loaded the list gains no channels, and getProgress gives 1 for an empty list.
void PathGameElement::loadConfig(const std::string& name)
{
    pugi::xml_document document;
    if (!loadElementConfig(name, document))
        return;
    forEachElementFrom(document.child("Targets"), "target", [&](const pugi::xml_node& entry) {
        TargetZone target;
        target.mBegin = cellOf(entry.child("begin"));
        target.mEnd = cellOf(entry.child("end"));
        // A target with an end off the field can never be reached: said once, and left out.
        if (!ElementParameters::cellOnField("begin", target.mBegin.x, target.mBegin.y) ||
            !ElementParameters::cellOnField("end", target.mEnd.x, target.mEnd.y))
            return;
        forEachElementFrom(entry.child("path"), "step", [&](const pugi::xml_node& step) {
            PathStep made;
            made.column = ElementParameters::attribute(step, "x");
            made.row = ElementParameters::attribute(step, "y");
            // A step off the field or listed twice could never be filled: the path would never close.
            if (!ElementParameters::cellOnField("step", made.column, made.row))
                return;
            // isStep looks at the steps accepted so far for this channel only, so the same cell
            // may still belong to two different channels.
            if (target.isStep({made.column, made.row}))
            {
                ElementParameters::warn("step", "cell (" + std::to_string(made.column) + ", " +
                                                    std::to_string(made.row) + ") is listed twice; once is kept");
                return;
            }
            made.scene.reset(AE::loadScene(kStepScene));
            // Every step's scene is the same one: its markers are checked with the first.
            if (mTargetsList.empty() && target.mSteps.empty())
                if (AE::ISceneNode* holder = zone_cells::markerHolder(made.scene.get(), true))
                    for (const char* name : {"appearance", "disappearance"})
                        ElementParameters::marker("configName", holder, name);
            target.mSteps.push_back(std::move(made));
        });
        const pugi::xml_node color = entry.child("color");
        target.mColor = VX::Color(color.attribute("r").as_float(), color.attribute("g").as_float(),
                                  color.attribute("b").as_float(), 1.0f);
        // Moved, not copied: each step owns its scene through a unique_ptr, so a TargetZone can't
        // be copied.
        mTargetsList.push_back(std::move(target));
    });
    // Walls need the complete step list, so they wait until every target is read. The begin and
    // end cells count as part of the channel, though they are no steps: with begin (3, 3) and a
    // step at (3, 4), the side between them is inside the channel. Only the channel's own cells
    // are asked about, so a neighbouring channel counts as outside.
    for (TargetZone& target : mTargetsList)
        for (PathStep& step : target.mSteps)
            step.walls = CellWalls::around({step.column, step.row}, [&](VX::Vector2<int> cell) {
                return cell == target.mBegin || cell == target.mEnd || target.isStep(cell);
            });
}

void PathGameElement::activate()
{
    goal_trigger::switchOn(mChipDestroyTrigger);
    // On the first activation every closed step with a scene plays its appearance, even though
    // loadParameters already marked the cell empty. Later activations play it only for cells that
    // change.
    for (TargetZone& target : mTargetsList)
        refreshTarget(target, !mActivatedOnce);
    // Zero makes regressTarget do nothing while the move count is still 0, so no step closes
    // before a move is counted.
    mLastSwapCount = 0;
    mActivatedOnce = true;
}

void PathGameElement::deactivate() { goal_trigger::switchOff(mChipDestroyTrigger); }

// Takes one batch of destroyed chips. Steps open in mHitCells at once, but closing a step and
// updating the field are skipped while a bonus is pending. The flag may still be set from an
// earlier batch, in which case this batch waits as well.
void PathGameElement::onChipsDestroyed(std::vector<Chip*>* chips)
{
    if (std::any_of(chips->begin(), chips->end(), [](const Chip* chip) { return lostBonus(*chip); }))
        mBonusPending = true;
    std::vector<VX::Vector2<int>> cells;
    for (const Chip* chip : *chips)
    {
        // A chip in a closed step was taken by the channel itself, not by the player.
        const VX::Vector2<int> cell = chipCell(*chip);
        // Without this skip, a chip removed by refreshTarget when a step closes would count as a
        // hit and open the steps next to it.
        if (std::any_of(mTargetsList.begin(), mTargetsList.end(),
                        [&](const TargetZone& target) { return target.isStep(cell) && !target.isOpen(cell); }))
            continue;
        cells.push_back(cell);
        if (mBonusPending && lostBonus(*chip))
            mBonusCells.push_back(chipCell(*chip));
    }
    const bool opened = openStepsNear(cells, true);
    if (!mBonusPending)
    {
        if (!opened)
            regressionTurn();
        for (TargetZone& target : mTargetsList)
            refreshTarget(target, false);
    }
    // Kept for processBonusCells, which must not close a step if this batch already opened one.
    // Each batch overwrites it.
    mLastOpened = opened;
}

bool PathGameElement::openStepsNear(const std::vector<VX::Vector2<int>>& cells, bool record)
{
    bool opened = false;
    for (TargetZone& target : mTargetsList)
        for (const VX::Vector2<int>& at : cells)
        {
            std::vector<VX::Vector2<int>> found;
            for (const PathStep& step : target.mSteps)
            {
                const VX::Vector2<int> cell{step.column, step.row};
                // The sum of the column and row distances must be exactly 1. For a chip at (4, 4),
                // a step at (4, 5) gives 1 and opens; (5, 5) gives 2 and the chip's own cell gives
                // 0, so both stay as they are.
                if (std::abs(cell.x - at.x) + std::abs(cell.y - at.y) == 1 && !target.isOpen(cell))
                    found.push_back(cell);
            }
            for (const VX::Vector2<int>& cell : found)
            {
                // Keeps mHitCells free of duplicates. update compares its size with the number of
                // steps, so a cell listed twice would make a channel look complete too early.
                if (!target.isOpen(cell))
                    target.mHitCells.push_back(cell);
                opened = true;
                // Storing the current move count makes regressTarget refuse to close anything for
                // the rest of this move, so a later batch of the same move can't undo the gain.
                if (record)
                    mLastSwapCount = playerMoveCount(owner);
            }
        }
    return opened;
}

// Gives one channel its turn to lose a step. If the channel in turn has nothing open, the next one
// is tried, and the turn then stays on it. With two channels, turn 0 and only channel 1 open,
// channel 1 loses a step and keeps the turn; the next call closes there again and moves the turn
// to 0.
void PathGameElement::regressionTurn()
{
    const int n = static_cast<int>(mTargetsList.size());
    const int i = mCurrentPath;
    // Also covers an empty list, where the remainder by n below would divide by zero.
    if (i < 0 || i >= n)
        return;
    if (mTargetsList[i].mHitCells.empty())
    {
        mCurrentPath = (i + 1) % n;
        if (!mTargetsList[mCurrentPath].mHitCells.empty())
            regressTarget(mTargetsList[mCurrentPath]);
        return;
    }
    regressTarget(mTargetsList[i]);
    mCurrentPath = (i + 1) % n;
}

void PathGameElement::regressTarget(TargetZone& target)
{
    const std::uint32_t count = playerMoveCount(owner);
    // One closing per move: chips may be destroyed in several batches during a move, and the count
    // is the same for all of them.
    if (count == mLastSwapCount)
        return;
    mLastSwapCount = count;
    // Goes by the order of steps in the config, not by the order they opened. With steps A, B, C,
    // D and D opened first, then B, it is D that closes. Only one step is removed.
    for (auto step = target.mSteps.rbegin(); step != target.mSteps.rend(); ++step)
    {
        const auto hit = std::find(target.mHitCells.begin(), target.mHitCells.end(), VX::Vector2<int>{step->column, step->row});
        if (hit != target.mHitCells.end())
        {
            target.mHitCells.erase(hit);
            return;
        }
    }
}

// Makes the field agree with mHitCells. The cell's empty flag doubles as the step's previous
// state: it shows whether the step has just changed, so it must be read for the marker before it
// is overwritten. A step already closed or already open doesn't restart its animation, unless
// initial forces the appearance.
void PathGameElement::refreshTarget(TargetZone& target, bool initial)
{
    GameFieldProperties* grid = zone_cells::workingCells(owner);
    if (!grid)
        return;
    for (PathStep& step : target.mSteps)
    {
        if (step.column < 0 || step.column >= grid->mGridWidth || step.row < 0 || step.row > grid->mGridHeight)
            continue;
        Cell* cell = grid->getCell(step.column, step.row);
        if (!cell)
            continue;
        if (!target.isOpen({step.column, step.row}))
        {
            if (step.scene && (initial || !cell->empty))
                playMarker(step.scene.get(), "appearance");
            cell->empty = true;
            if (step.row >= 1 && cell->chip && owner && owner->mGameField)
                owner->mGameField->destroyChip(cell->chip, false, false);
        }
        else
        {
            if (step.scene && cell->empty)
                playMarker(step.scene.get(), "disappearance");
            cell->empty = false;
        }
    }
}

// Takes the decision that onChipsDestroyed put off. Steps beside the bonus cells are opened first,
// and a step closes only if neither this nor the latest batch opened one. The move count isn't
// recorded here. Clearing the flag and the timer lets the next batch be handled at once again.
void PathGameElement::processBonusCells()
{
    const bool opened = openStepsNear(mBonusCells, false) || mLastOpened;
    if (!opened)
        regressionTurn();
    for (TargetZone& target : mTargetsList)
        refreshTarget(target, false);
    mBonusCells.clear();
    mBonusPending = false;
    mBonusTimer = 0.0f;
}

// Upper-left origin plus whole cells, in the grid's units: with cells 90 wide and an offset of 10,
// column 3 starts at 280.
VX::Vector2<float> PathGameElement::cellCorner(const GameFieldProperties& grid, int column, int row) const
{
    return {grid.mCellWidth * static_cast<float>(column) + static_cast<float>(grid.mGridOffsetX),
            grid.mCellHeight * static_cast<float>(row) + static_cast<float>(grid.mGridOffsetY)};
}

void PathGameElement::update(float dt)
{
    mTime += dt;
    if (mBonusPending)
    {
        // The timer starts with the first bonus and isn't restarted by another one during the
        // wait, so the delay can't be stretched.
        mBonusTimer += dt;
        if (mBonusTimer >= 0.5f)
            processBonusCells();
    }
    const float visibility = fieldVisibility(owner);
    if (mGatesScene)
    {
        fadeNode(mGatesScene.get(), visibility);
        mGatesScene->update(dt);
    }
    // Worked out anew each frame, so a channel that loses a step stops being complete. A channel
    // without steps compares 0 with 0 and counts as complete.
    for (TargetZone& target : mTargetsList)
        target.mCompleted = target.mHitCells.size() == target.mSteps.size();
    const GameFieldProperties* grid = zone_cells::workingCells(owner);
    for (TargetZone& target : mTargetsList)
        for (PathStep& step : target.mSteps)
        {
            if (!step.scene)
                continue;
            if (grid)
                step.scene->setWorldPosition(cellCorner(*grid, step.column, step.row));
            fadeNode(step.scene.get(), visibility);
            step.scene->update(dt);
        }
}

void PathGameElement::drawBottomLayers()
{
    // The step scenes of a complete channel are left out altogether; they show again as soon as
    // one of its steps closes. The gates scene comes last and so lies over the steps.
    for (const TargetZone& target : mTargetsList)
        if (!target.mCompleted)
            for (const PathStep& step : target.mSteps)
                if (step.scene)
                    AE::drawScene(step.scene.get());
    if (mGatesScene)
        AE::drawScene(mGatesScene.get());
}

void PathGameElement::drawMiddleLayers()
{
    const GameFieldProperties* grid = zone_cells::workingCells(owner);
    if (!mChipDestroyTrigger || !mCellSelector || !grid)
        return;
    // Built on first drawing because it needs the working grid; once built, this is skipped.
    if (!mWater.built() && mWater.count() > 0)
        mWater.build(*grid);
    const float visibility = fieldVisibility(owner);
    const VX::Vector2<float> size{grid->mCellWidth, grid->mCellHeight};
    for (const TargetZone& target : mTargetsList)
        for (const PathStep& step : target.mSteps)
        {
            if (mWater.built())
            {
                for (int i = 0; i < mWater.count(); ++i)
                    if (mWater.placeOnCell(i, step.column, step.row, *grid, mTime, visibility))
                        mWater.drawLayer(i);
                // Flushed for each step before its walls are drawn, so that the walls come out
                // over the water.
                FogLayers::flush();
            }
            mWallSprites->drawWalls(step.walls, cellCorner(*grid, step.column, step.row), size, visibility);
        }
    // A second pass over all the steps, so that no wall or water of a neighbouring step is drawn
    // over a corner.
    for (const TargetZone& target : mTargetsList)
        for (const PathStep& step : target.mSteps)
            mWallSprites->drawCorners(step.walls, cellCorner(*grid, step.column, step.row), size, visibility);
}

float PathGameElement::getProgress()
{
    return std::all_of(mTargetsList.begin(), mTargetsList.end(), [](const TargetZone& target) { return target.mCompleted; }) ? 1.0f : 0.0f;
}

int PathGameElement::save(SaveGameOutputSerializer& out)
{
    IGameElement::save(out);
    if (mChipDestroyTrigger)
        out.saveObject("mChipDestroyTrigger", *mChipDestroyTrigger);
    out.saveInt("mSelectedTarget", mSelectedTarget);
    out.saveVector("mTargetsList", mTargetsList);
    out.saveInt("mCurrentPath", mCurrentPath);
    out.saveFloat("mTime", mTime);
    saveCells(out, "mBonusCells", mBonusCells);
    out.saveBool("mBonusPending", mBonusPending);
    const int result = out.saveFloat("mBonusTimer", mBonusTimer);
    scene_play_state::save(out, "mStepScenes", stepScenes());
    return result;
}

int PathGameElement::load(SaveGameInputSerializer& in)
{
    IGameElement::load(in);
    // The trigger is created in loadParameters, so that must have run before a saved state can be
    // put into it.
    if (mChipDestroyTrigger)
        in.loadObject("mChipDestroyTrigger", *mChipDestroyTrigger);
    in.loadInt("mSelectedTarget", mSelectedTarget);
    in.loadVector("mTargetsList", mTargetsList);
    // A loaded game was switched on long ago: its steps show as they stand, not appearing anew.
    mActivatedOnce = true;
    const int result = in.loadInt("mCurrentPath", mCurrentPath);
    // The water scrolls on from where it was; a bonus decision still put off is taken after the load.
    in.loadFloat("mTime", mTime);
    // A value that isn't finite would survive every later addition of dt and spoil the water's
    // scroll for good.
    if (!std::isfinite(mTime))
        mTime = 0.0f;
    loadCells(in, "mBonusCells", mBonusCells);
    in.loadBool("mBonusPending", mBonusPending);
    in.loadFloat("mBonusTimer", mBonusTimer);
    // A NaN never compares as at least 0.5, so a pending bonus would otherwise never be decided
    // and the field would stop following the open steps.
    if (!std::isfinite(mBonusTimer))
        mBonusTimer = 0.0f;
    // A wall sinking or rising at the save goes on from where it stood; an older save shows each
    // step at rest as its channel stands.
    scene_play_state::load(in, "mStepScenes", stepScenes());
    return result;
}

// Save and load both walk this list, so its order must depend only on the config. Steps without a
// scene keep their place as null; leaving them out would shift the entries after them.
std::vector<AE::ISceneNode*> PathGameElement::stepScenes() const
{
    std::vector<AE::ISceneNode*> scenes;
    for (const TargetZone& target : mTargetsList)
        for (const PathStep& step : target.mSteps)
            scenes.push_back(step.scene.get());
    return scenes;
}
