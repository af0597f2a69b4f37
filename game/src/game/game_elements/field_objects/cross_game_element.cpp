/*
 * Marks goal cells in answer to destroyed chips and reports the goal as met when none is left
 * unmarked. The trigger calls onChipsDestroyed, which first marks for bonus chips and then, once
 * per player move, selects a row or a column; when both are selected, strike marks the crossing
 * and its surroundings. Marks go through markCell, which keeps the list within the goal and free
 * of duplicates. The shown marks are a separate list that lags behind: update copies the marks
 * over a moment after a strike. Loading relies on the goal cells and scenes that loadParameters
 * sets up.
 */
#include "game/game_elements/field_objects/cross_game_element.h"

#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "game/game_elements/core/element_host.h"
#include "game/game_elements/core/element_names.h"
#include "game/game_elements/core/field_visibility.h"
#include "game/game_elements/core/goal_trigger.h"
#include "game/game_elements/core/played_effect.h"
#include "game/game_elements/core/scene_play_state.h"
#include "game/game_elements/field_objects/zone_cells.h"
#include "game/game_field/cell.h"
#include "game/game_field/chip.h"
#include "game/game_field/game_field.h"
#include "game/game_field/game_field_properties.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"
#include "particles/particle_fx.h"
#include "particles/particle_system.h"
#include "render/sprite.h"
#include "render/sprite_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Both limits are inclusive. Columns count from 0 but rows from 1, as row 0 lies above the board.
constexpr int kLastColumn = 8;
constexpr int kLastRow = 9;
// Seconds since the strike. It must not exceed kHideLightning, because update stops the strike's
// clock there and the marks would not be copied.
constexpr float kShowMarks = 0.3f;
constexpr float kHideLightning = 0.5f;

// Looks among the behaviours the chip has already lost, not those it still carries, so it answers
// for layers taken off by the destruction being handled.
bool lost(const Chip& chip, std::int32_t type)
{
    const auto& types = chip.mBehaviors.mDestroyedTypes;
    return std::find(types.begin(), types.end(), type) != types.end();
}

void hide(AE::ISceneNode* lightning)
{
    if (!lightning)
        return;
    lightning->setEnabled(false); // its own flag and every child's
}

} // namespace

CrossGameElement::CrossGameElement(GameElementsManager* manager, ElementHost* owner) : IGameElement(manager, owner) {}

// The trigger's callback captures this element, so the trigger must be handed back before the
// element goes. The sprite and particle managers are asked for by pointer and checked, since
// either may be absent.
CrossGameElement::~CrossGameElement()
{
    goal_trigger::release(manager, mTrigger);
    if (auto* sprites = VX::SpriteManager<VX::Sprite>::getSingletonPtr())
        sprites->destroySprite(mSelectorSprite);
    if (auto* particles = VX::ParticleSystem::getSingletonPtr(); particles && mCrossEffect)
        particles->releaseFX(mCrossEffect);
}

void CrossGameElement::loadParameters(const pugi::xml_node& node)
{
    mTrigger = goal_trigger::watchDestroyedChips(manager, [this](std::vector<Chip*>* chips) { onChipsDestroyed(chips); });
    // Starts the move counting and the selection afresh; -1 stands for nothing selected, as 0 is a
    // valid column.
    mLastSwapCount = MoveGate(0);
    mSelectedColumn = mSelectedRow = -1;
    if (auto* sprites = VX::SpriteManager<VX::Sprite>::getSingletonPtr())
        mSelectorSprite = sprites->loadSprite("shared_game_elements_sprites", "s_cell_selector", "default");

    TriggerZone goal;
    goal.loadFromXml(findZone(node, "zone"));
    // An empty list here means the level names no goal zone, and the whole board is filled in
    // below.
    mGoalCells = goal.mCells;
    // The row above the board can never be marked: a whole-field goal is rows 1..height.
    if (mGoalCells.empty())
        if (const GameFieldProperties* cells = zone_cells::levelCells(owner))
            for (int x = 0; x < cells->mGridWidth; ++x)
                for (int y = 1; y <= cells->mGridHeight; ++y)
                    mGoalCells.push_back({x, y});
    mMarkedCells.clear();

    mHorizontalLightning.reset(AE::loadScene("glighting_xml"));
    mVerticalLightning.reset(AE::loadScene("vlighting_xml"));
    for (AE::ISceneNode* lightning : {mHorizontalLightning.get(), mVerticalLightning.get()})
        if (lightning)
        {
            // Set playing once here and then hidden; showLightning only has to enable and place
            // it.
            lightning->play(true);
            hide(lightning);
        }
    mStrikeTime = 0.0f;
    mStruck = false;
    const std::string scene = getStringParameter(node, "sceneName");
    mScene.reset(ElementParameters::scene("sceneName", scene));
    if (mScene)
        mScene->play(true);
    if (auto* particles = VX::ParticleSystem::getSingletonPtr())
        mCrossEffect = particles->createFX("crosswise_fx", false);
    // Created with the level but kept inactive, so that nothing burns before the first strike.
    if (mCrossEffect)
        mCrossEffect->mActive = false;
    mBoomSound = ElementSound("cross_boom_sound");
}

void CrossGameElement::activate() { goal_trigger::switchOn(mTrigger); }

void CrossGameElement::deactivate() { goal_trigger::switchOff(mTrigger); }

void CrossGameElement::restoreAfterLoad()
{
    // The save holds no trigger: it would stay deaf.
    goal_trigger::switchOn(mTrigger);
    // Takes the current move count as already seen, so that moves made before the save do not
    // count as a new one.
    mLastSwapCount.mLastSeen = playerMoveCount(owner);
    // At most one of the two selections is normally open here, because a strike clears both as
    // soon as they meet.
    if (mSelectedRow >= 0)
        showLightning(true);
    if (mSelectedColumn >= 0)
        showLightning(false);
}

int CrossGameElement::save(SaveGameOutputSerializer& out)
{
    IGameElement::save(out);
    saveCells(out, "mMarkedCells", mMarkedCells);
    saveCells(out, "mShownCells", mShownCells);
    out.saveInt("mSelectedColumn", mSelectedColumn);
    out.saveInt("mSelectedRow", mSelectedRow);
    out.saveBool("mStruck", mStruck);
    const int result = out.saveFloat("mStrikeTime", mStrikeTime);
    scene_play_state::save(out, "mLightnings", {mHorizontalLightning.get(), mVerticalLightning.get()});
    // The age tells whether a strike's effect is under way; the effect object itself exists from
    // loading on and proves nothing.
    const bool burning = mCrossEffect && mCrossEffectAge >= 0.0f;
    // Writes a list of no or one entry, so that load can tell "no effect" from an effect of age 0.
    out.saveEntries("mCrossEffects", burning ? 1 : 0, [&](std::size_t, const std::string& entry) {
        PlayedEffect playing{mCrossEffect->mPosition, mCrossEffectAge, mCrossEffectSeed};
        out.saveObject(entry.c_str(), playing);
    });
    return result;
}

int CrossGameElement::load(SaveGameInputSerializer& in)
{
    const int result = IGameElement::load(in);
    // Only goal cells are marked, each once, whatever the file holds; a save from before the marks
    // were kept holds none.
    CellList marked, shown;
    loadCells(in, "mMarkedCells", marked);
    loadCells(in, "mShownCells", shown);
    mMarkedCells.clear();
    // Passing the saved cells through markCell drops duplicates and cells outside the goal. This
    // needs mGoalCells, so loadParameters must have run.
    for (const VX::Vector2<int>& cell : marked)
        markCell(cell.x, cell.y);
    mShownCells.clear();
    // The shown marks must be a subset of the marked ones, each once, so mMarkedCells has to be
    // rebuilt first.
    for (const VX::Vector2<int>& cell : shown)
        if (std::find(mMarkedCells.begin(), mMarkedCells.end(), cell) != mMarkedCells.end() &&
            std::find(mShownCells.begin(), mShownCells.end(), cell) == mShownCells.end())
            mShownCells.push_back(cell);
    // The defaults stand when the save has no such values, which leaves nothing selected.
    std::int32_t column = -1, row = -1;
    in.loadInt("mSelectedColumn", column);
    in.loadInt("mSelectedRow", row);
    // Out-of-range values become "not selected". Column 0 is valid but row 0 is not, hence the
    // different lower limits.
    mSelectedColumn = column >= 0 && column <= kLastColumn ? column : -1;
    mSelectedRow = row >= 1 && row <= kLastRow ? row : -1;
    in.loadBool("mStruck", mStruck);
    in.loadFloat("mStrikeTime", mStrikeTime);
    // A NaN would fail both time comparisons in update, so the strike would never end and the
    // lightning would stay on.
    if (!std::isfinite(mStrikeTime) || mStrikeTime < 0.0f)
        mStrikeTime = 0.0f;
    // The lightning flickers on from the frame it showed, and a strike's stays until it goes.
    scene_play_state::load(in, "mLightnings", {mHorizontalLightning.get(), mVerticalLightning.get()});
    // The strike's effect plays on with the same particles; an older save has none under way.
    std::vector<PlayedEffect> burning;
    in.loadWholeEntries("mCrossEffects", burning);
    mCrossEffectAge = -1.0f;
    if (!burning.empty() && mCrossEffect && burning.front().playOn(*mCrossEffect))
    {
        // The age is recomputed from whole frames, so it matches the steps the effect was really
        // played on by, rather than the raw saved number.
        mCrossEffectAge = static_cast<float>(burning.front().frames()) * PlayedEffect::kFrame;
        mCrossEffectSeed = burning.front().seed;
    }
    return result;
}

// The one way into mMarkedCells. Callers may pass any coordinates, such as neighbours beyond the
// edge, and need no checks of their own.
void CrossGameElement::markCell(int x, int y)
{
    const VX::Vector2<int> cell{x, y};
    if (x < 0 || x > kLastColumn || y < 1 || y > kLastRow)
        return;
    if (std::find(mGoalCells.begin(), mGoalCells.end(), cell) == mGoalCells.end() ||
        std::find(mMarkedCells.begin(), mMarkedCells.end(), cell) != mMarkedCells.end())
        return;
    mMarkedCells.push_back(cell);
}

// Reads the chips standing on the field at the time of the call and compares their group; empty
// cells are passed over.
void CrossGameElement::markColorGroup(int group)
{
    const GameFieldProperties* cells = zone_cells::workingCells(owner);
    if (!cells)
        return;
    for (int x = 0; x <= kLastColumn; ++x)
        for (int y = 1; y <= kLastRow; ++y)
            if (const Cell* cell = cells->getCell(x, y); cell && cell->chip && cell->chip->mGroup == group)
                markCell(x, y);
}

// Each chip takes the first branch that fits. The first two test behaviours the chip still has,
// the last two behaviours it has lost.
void CrossGameElement::markBonusCells(const std::vector<Chip*>& chips)
{
    for (const Chip* chip : chips)
    {
        // Positions are floats in cell units; the cast cuts off the fraction, so 4.7 counts as
        // column 4.
        const int cx = static_cast<int>(chip->mPosition.x);
        const int cy = static_cast<int>(chip->mPosition.y);
        if (chip->hasBehaviorType(1))
        {
            // A plus of five cells. For a chip at column 0, row 1, the cells (-1, 1) and (0, 0)
            // are dropped by markCell and three remain.
            markCell(cx, cy);
            markCell(cx + 1, cy);
            markCell(cx - 1, cy);
            markCell(cx, cy + 1);
            markCell(cx, cy - 1);
        }
        else if (chip->hasBehaviorType(2))
        {
            markCell(cx, cy);
            // Three cells along each arm plus the centre, 13 at most; the arms are cut at the
            // board's edge.
            for (int i = 1; i <= 3; ++i)
            {
                markCell(cx + i, cy);
                markCell(cx - i, cy);
                markCell(cx, cy + i);
                markCell(cx, cy - i);
            }
        }
        else if (lost(*chip, 3))
        {
            markCell(cx, cy);
            markColorGroup(chip->mGroup);
        }
        else if (lost(*chip, 27))
            markCell(cx, cy);
        else
            continue;
        // Bonus marks show at once, without the strike's delay. The whole list is copied, so
        // strike marks still waiting appear with them. Ordinary chips never get here.
        mShownCells = mMarkedCells;
    }
}

// Decides between row (true) and column (false), favouring the one still missing. With no row
// selected, three chips on the swapped chip's row give the row, otherwise the column. With only a
// row selected, three on its column give the column, otherwise the row moves. An L with three each
// way thus selects the row first, and a second such L selects the column and sets off the strike.
bool CrossGameElement::isHorizontalStrike(const std::vector<Chip*>& chips, const Chip& swapped) const
{
    const auto inLine = [&](bool row) {
        // Chips are compared with the swapped chip's exact coordinate, and that chip counts itself
        // when it is in the list.
        const float at = row ? swapped.mPosition.y : swapped.mPosition.x;
        return std::count_if(chips.begin(), chips.end(), [&](const Chip* chip) {
                   return (row ? chip->mPosition.y : chip->mPosition.x) == at;
               }) >= 3;
    };
    if (mSelectedRow < 0)
        return inLine(true);
    if (mSelectedColumn < 0)
        return !inLine(false);
    return true;
}

void CrossGameElement::onChipsDestroyed(std::vector<Chip*>* chips)
{
    // Comes before the move gate so that bonus chips destroyed in a cascade mark too.
    markBonusCells(*chips);
    // Lets one destruction per player move through; later ones under the same move count leave the
    // selection alone.
    if (!mLastSwapCount.passes(playerMoveCount(owner)))
        return;
    const Chip* swapped = chipOfTheMove(MoveChipRule::FirstDestroyed, lastSwapChips(owner), *chips);
    const GameFieldProperties* cells = zone_cells::workingCells(owner);
    const GameField* field = owner ? owner->mGameField : nullptr;
    if (!swapped || !cells || !field)
        return;
    if (isHorizontalStrike(*chips, *swapped))
    {
        // Overwrites an earlier row if there was one, so a repeated row strike moves the
        // lightning.
        mSelectedRow = static_cast<int>(swapped->mPosition.y);
        showLightning(true);
    }
    else
    {
        mSelectedColumn = static_cast<int>(swapped->mPosition.x);
        showLightning(false);
    }
    // Since a call sets only one of the two, the other must come from an earlier move.
    if (mSelectedColumn >= 0 && mSelectedRow >= 0)
        strike();
}

void CrossGameElement::showLightning(bool row)
{
    const GameFieldProperties* cells = zone_cells::workingCells(owner);
    const GameField* field = owner ? owner->mGameField : nullptr;
    AE::ISceneNode* lightning = row ? mHorizontalLightning.get() : mVerticalLightning.get();
    if (!lightning || !cells || !field)
        return;
    lightning->setEnabled(true);
    // A row's lightning starts at the field's left edge and only its height follows the selection;
    // a column's is the reverse. The 90 is one cell, which skips row 0.
    if (row)
        lightning->setWorldPosition(
            {static_cast<float>(cells->mInitialGridOffsetX),
             field->mCellHeight * static_cast<float>(mSelectedRow) + static_cast<float>(cells->mGridOffsetY)});
    else
        lightning->setWorldPosition(
            {field->mCellWidth * static_cast<float>(mSelectedColumn) + static_cast<float>(cells->mGridOffsetX),
             static_cast<float>(cells->mInitialGridOffsetY) + 90.0f});
}

void CrossGameElement::strike()
{
    // Copied because the selection is cleared before the end of this method.
    const int c = mSelectedColumn;
    const int r = mSelectedRow;
    markCell(c, r);
    const GameFieldProperties* cells = zone_cells::workingCells(owner);
    const GameField* field = owner ? owner->mGameField : nullptr;
    // Only the effect and sound depend on these; the marks below are set without them, so a
    // missing effect cannot block the goal.
    if (mCrossEffect && cells && field)
    {
        mCrossEffect->mPosition = {field->mCellWidth * static_cast<float>(c) + static_cast<float>(cells->mGridOffsetX),
                                   field->mCellHeight * static_cast<float>(r) + static_cast<float>(cells->mGridOffsetY)};
        mCrossEffectSeed = PlayedEffect::setOff(*mCrossEffect);
        mCrossEffectAge = 0.0f;
        mBoomSound.play();
    }
    // The eight neighbours. For a crossing at column 0, row 1, markCell keeps (1, 1), (0, 2) and
    // (1, 2) and drops the five outside the board.
    const VX::Vector2<int> around[] = {{c + 1, r}, {c - 1, r}, {c, r + 1}, {c, r - 1},
                                       {c - 1, r - 1}, {c + 1, r - 1}, {c - 1, r + 1}, {c + 1, r + 1}};
    for (const VX::Vector2<int>& cell : around)
        markCell(cell.x, cell.y);
    // Cleared at once, so the next move starts a new pair while the lightning is still visible.
    mSelectedColumn = mSelectedRow = -1;
    mStruck = true;
}

void CrossGameElement::update(float dt)
{
    if (mStruck)
    {
        // One clock drives both steps. With a frame of 0.6 s both happen in the same call, and the
        // marks are still copied before the clock is reset.
        mStrikeTime += dt;
        if (mStrikeTime >= kShowMarks)
            mShownCells = mMarkedCells;
        if (mStrikeTime >= kHideLightning)
        {
            hide(mHorizontalLightning.get());
            hide(mVerticalLightning.get());
            mStruck = false;
            mStrikeTime = 0.0f;
        }
    }
    const float visibility = fieldVisibility(owner);
    for (AE::ISceneNode* scene : {mHorizontalLightning.get(), mVerticalLightning.get(), mScene.get()})
        if (scene)
        {
            fadeNode(scene, visibility);
            scene->update(dt);
        }
    if (mCrossEffect)
    {
        fadeEffect(mCrossEffect, visibility);
        mCrossEffect->update(dt);
        // Checked after the effect's own update, so the age returns to -1 in the frame it dies and
        // save no longer writes it.
        if (mCrossEffectAge >= 0.0f)
            mCrossEffectAge = mCrossEffect->isDead() ? -1.0f : mCrossEffectAge + dt;
    }
}

void CrossGameElement::drawBottomLayers()
{
    for (AE::ISceneNode* lightning : {mHorizontalLightning.get(), mVerticalLightning.get()})
        if (lightning)
            AE::drawScene(lightning);
    drawEffect(mCrossEffect);
}

void CrossGameElement::drawMiddleLayers()
{
    const GameFieldProperties* cells = zone_cells::workingCells(owner);
    const GameField* field = owner ? owner->mGameField : nullptr;
    if (!owner || !cells || !field)
        return;
    if (mSelectorSprite)
    {
        const float visibility = std::clamp(fieldVisibility(owner), 0.0f, 1.0f);
        // Colour and alpha fall together, so the marks fade with the field.
        mSelectorSprite->setColor(VX::Color(visibility, visibility, visibility, visibility));
        for (const VX::Vector2<int>& cell : mShownCells)
        {
            // One sprite serves all shown cells, so its vertices are rebuilt for each position
            // before it is drawn.
            mSelectorSprite->setPosition({field->mCellWidth * static_cast<float>(cell.x) + static_cast<float>(cells->mInitialGridOffsetX),
                                          field->mCellHeight * static_cast<float>(cell.y) + static_cast<float>(cells->mInitialGridOffsetY)});
            mSelectorSprite->updateVertices();
            mSelectorSprite->draw();
        }
    }
    if (mScene)
        AE::drawScene(mScene.get());
}

// All or nothing, and read from the marked cells, not the shown ones: the goal is met at the
// strike itself, before its marks appear. An empty goal list counts as met.
float CrossGameElement::getProgress()
{
    for (const VX::Vector2<int>& cell : mGoalCells)
        if (std::find(mMarkedCells.begin(), mMarkedCells.end(), cell) == mMarkedCells.end())
            return 0.0f;
    return 1.0f;
}
