/*
 * Covers the board with one scene block per cell and plays a block when a chip is destroyed
 * resting on its cell. loadParameters gets the trigger first, because the block list is built from
 * the trigger's cells, and then places the blocks. From there the trigger's callback marks blocks
 * as down, update fades and animates them, and the middle pass draws them. A block's mDestroy flag
 * separates a first hit from a repeat, and load goes by it to show the block as down.
 */
#include "game/game_elements/field_objects/gamefield_filler.h"

#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "game/game_elements/core/element_host.h"
#include "game/game_elements/core/element_names.h"
#include "game/game_elements/core/element_parameters.h"
#include "game/game_elements/core/field_visibility.h"
#include "game/game_elements/core/goal_trigger.h"
#include "game/game_field/chip.h"
#include "game/game_field/game_field.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

GamefieldFiller::GamefieldFiller(GameElementsManager* manager, ElementHost* owner) : IGameElement(manager, owner) {}

GamefieldFiller::~GamefieldFiller() { goal_trigger::release(manager, mTrigger); }

void GamefieldFiller::loadParameters(const pugi::xml_node& node)
{
    // The callback captures this element, so the destructor has to hand the trigger back. The
    // trigger's zone also supplies the cells below; without a trigger the list stays empty.
    mTrigger = goal_trigger::watchDestroyedChips(manager, [this](std::vector<Chip*>* chips) { onChipsDestroyed(chips); });
    mOffset = {static_cast<float>(ElementParameters::screenPoint(node, "offsetX")), static_cast<float>(ElementParameters::screenPoint(node, "offsetY"))};
    mBlockName = getStringParameter(node, "blockName");
    const bool blockSceneKnown = ElementParameters::knownScene("blockName", mBlockName);
    if (mTrigger)
        for (const VX::Vector2<int>& cell : mTrigger->mZone.mCells)
        {
            if (cell.y == 0)
                continue; // the spawn row above the board has no block
            // The entry is added even when the scene is unknown: the cell then draws nothing, but
            // its first hit still sets mDestroy and plays the sound.
            SceneZoneCell& block = mBlocksList.emplace_back();
            block.mCell = cell;
            if (blockSceneKnown)
                block.mNode.reset(AE::loadScene(mBlockName.c_str()));
        }
    mDestroySound = ElementSound(getStringParameter(node, "soundName"), VX::kSoundGroupEffects, 20);

    const GameField* field = owner ? owner->mGameField : nullptr;
    const GameFieldProperties* grid = zone_cells::levelCells(owner);
    if (!field || !grid)
        return;
    // With cells 40 wide, a grid offset of 100 and mOffset.x of 5, the block of column 3 stands at
    // 3 * 40 + 100 + 5 = 225.
    for (SceneZoneCell& block : mBlocksList)
        if (block.mNode)
            block.mNode->setWorldPosition(
                {field->mCellWidth * static_cast<float>(block.mCell.x) + static_cast<float>(grid->mInitialGridOffsetX) + mOffset.x,
                 field->mCellHeight * static_cast<float>(block.mCell.y) + static_cast<float>(grid->mInitialGridOffsetY) + mOffset.y});
}

void GamefieldFiller::activate() { goal_trigger::switchOn(mTrigger); }

void GamefieldFiller::deactivate() { goal_trigger::switchOff(mTrigger); }

void GamefieldFiller::update(float dt)
{
    const float visibility = fieldVisibility(owner);
    for (SceneZoneCell& block : mBlocksList)
    {
        if (!block.mNode)
            continue;
        // The alpha is the visibility itself, not a fraction of last frame's.
        const VX::Color own = block.mNode->getColor();
        tintNode(block.mNode.get(), VX::Color::fromBytes(own.r(), own.g(), own.b(), 255), visibility);
        block.mNode->update(dt);
    }
}

void GamefieldFiller::drawMiddleLayers()
{
    for (SceneZoneCell& block : mBlocksList)
        if (block.mNode)
            AE::drawScene(block.mNode.get());
}

void GamefieldFiller::onChipsDestroyed(std::vector<Chip*>* chips)
{
    bool destroyed = false;
    for (const Chip* chip : *chips)
        for (SceneZoneCell& block : mBlocksList)
        {
            if (!zone_cells::restsAt(*chip, block.mCell))
                continue;
            if (block.mNode)
                block.mNode->play(true);
            // Three chips destroyed on three standing blocks start three scenes but one sound; a
            // batch that meets only blocks already down replays them silently.
            if (!block.mDestroy)
            {
                block.mDestroy = true;
                destroyed = true;
            }
        }
    if (destroyed)
        mDestroySound.play();
}

int GamefieldFiller::save(SaveGameOutputSerializer& out)
{
    IGameElement::save(out);
    if (mTrigger)
        out.saveObject("mTrigger", *mTrigger);
    out.saveVector("mBlocksList", mBlocksList);
    return out.saveVector2("mOffset", mOffset);
}

int GamefieldFiller::load(SaveGameInputSerializer& in)
{
    IGameElement::load(in);
    if (mTrigger)
        in.loadObject("mTrigger", *mTrigger);
    in.loadVector("mBlocksList", mBlocksList);
    // mDestroy comes back with the list, so the scenes can be set to their fallen look only after
    // it is read.
    for (SceneZoneCell& block : mBlocksList)
        if (block.mDestroy)
            block.showDestroyed();
    return in.loadVector2("mOffset", mOffset);
}
