/*
 * Waits for a chip destroyed in the object's zone to start a clock, and derives the cell's
 * reservation and the progress from that clock. loadParameters hands its values to init, which
 * builds the trigger and the scene; activate or restoreAfterLoad then switches the trigger on.
 * mFoundTime is the shared state: negative means not found, a positive value is the time since the
 * find, held at kFoundDuration once the scene is over. onChipsDestroyed starts it, update advances
 * it, and save and load carry it.
 */
#include "game/game_elements/field_objects/small_hidden_object_game_element.h"

#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/sprite_scene_node.h"
#include "core/log_system.h"
#include "game/game_elements/core/element_parameters.h"
#include "game/game_elements/core/field_visibility.h"
#include "game/game_elements/core/game_elements_manager.h"
#include "game/game_elements/core/game_trigger.h"
#include "game/game_elements/core/goal_trigger.h"
#include "game/game_elements/field_objects/zone_cells.h"
#include "game/game_field/chip.h"
#include "game/game_field/game_field_properties.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"
#include "render/sprite_manager.h"

#include <algorithm>

namespace {

constexpr std::int32_t kBonusMark = 6;

} // namespace

SmallHiddenObjectGameElement::SmallHiddenObjectGameElement(GameElementsManager* manager, ElementHost* owner)
    : IGameElement(manager, owner)
{
}

SmallHiddenObjectGameElement::~SmallHiddenObjectGameElement() { goal_trigger::release(manager, mTrigger); }

void SmallHiddenObjectGameElement::loadParameters(const pugi::xml_node& node)
{
    TriggerZone zone;
    zone.loadFromXml(findZone(node, "ObjectZone"));
    // An object under no cell can never be found: no goal rather than one that never ends.
    if (zone.mCells.empty())
    {
        ElementParameters::refuse("ObjectZone", "holds no cell of the field");
        return;
    }
    init(zone, getStringParameter(node, "ObjectId"), getStringParameter(node, "SpriteTable"),
         getStringParameter(node, "SpriteFile"));
}

void SmallHiddenObjectGameElement::init(const TriggerZone& zone, const std::string& objectId,
                                        const std::string& spriteTable, const std::string& spriteFile)
{
    if (manager)
    {
        mTrigger = new GameTrigger(manager->getTriggerManager());
        mTrigger->mZone.mCells = zone.mCells;
        mTrigger->setCallback(GameTrigger::Destroyed, this, &SmallHiddenObjectGameElement::onChipsDestroyed);
        goal_trigger::enlist(manager, mTrigger);
    }
    mObjectId = objectId;
    VX::Sprite* sprite = nullptr;
    if (auto* sprites = VX::SpriteManager<VX::Sprite>::getSingletonPtr())
        sprite = sprites->loadSprite(spriteFile, spriteTable, "default");
    mFoundScene.reset(AE::loadScene("found_small_hidden_object_anim_xml"));
    // The sprite is loaded before it is known whether a node can take it, so both early exits
    // below hand it back to the manager; otherwise it would stay loaded with no user.
    auto giveBack = [sprite] {
        if (auto* sprites = VX::SpriteManager<VX::Sprite>::getSingletonPtr())
            sprites->destroySprite(sprite);
    };
    if (!mFoundScene)
    {
        // Costs only the picture: the trigger is already enlisted, so the object can still be
        // found and its clock and progress still run.
        ElementParameters::warn("SpriteFile", "cannot be shown: the game's scene \"found_small_hidden_object_anim_xml\" does not load");
        giveBack();
        return;
    }
    auto* object = dynamic_cast<AE::SpriteSceneNode*>(AE::findNode(mFoundScene.get(), "object"));
    if (!object)
    {
        ElementParameters::warn("SpriteFile", "cannot be shown: the game's scene \"found_small_hidden_object_anim_xml\" has no node 'object'");
        giveBack();
        return;
    }
    object->setSprite(sprite);
    const GameFieldProperties* grid = zone_cells::levelCells(owner);
    if (!zone.mCells.empty() && grid)
    {
        const VX::Vector2<int> cell = zone.mCells.front();
        // Places the scene by the zone's first cell: with cells 60 wide and an initial offset of
        // 20, column 3 lands at 3 * 60 + 20 = 200.
        mFoundScene->setPosition(
            {static_cast<float>(cell.x) * grid->mCellWidth + static_cast<float>(grid->mInitialGridOffsetX),
             static_cast<float>(cell.y) * grid->mCellHeight + static_cast<float>(grid->mInitialGridOffsetY)});
    }
    // Shown at its first frame until found.
    mFoundScene->stop(true);
}

void SmallHiddenObjectGameElement::activate() { goal_trigger::switchOn(mTrigger); }

void SmallHiddenObjectGameElement::deactivate() { goal_trigger::switchOff(mTrigger); }

void SmallHiddenObjectGameElement::restoreAfterLoad() { goal_trigger::switchOn(mTrigger); }

void SmallHiddenObjectGameElement::onChipsDestroyed(std::vector<Chip*>* chips)
{
    // A second find would restart the clock, so a running or finished one ends the call; the empty
    // test protects front() below.
    if (mFoundTime > 0.0f || chips->empty())
        return;
    const std::vector<std::int32_t>& lost = chips->front()->mBehaviors.mDestroyedTypes;
    if (std::find(lost.begin(), lost.end(), kBonusMark) == lost.end())
        return;
    // Must be above zero: update leaves zero and negative times alone, so a clock started at 0.0
    // would never advance.
    mFoundTime = 0.01f;
    if (mFoundScene)
        mFoundScene->play(true);
}

void SmallHiddenObjectGameElement::update(float dt)
{
    if (mFoundScene)
    {
        fadeNode(mFoundScene.get(), fieldVisibility(owner));
        mFoundScene->update(dt);
    }
    if (mFoundTime > 0.0f)
        mFoundTime += dt;
    // Holds a finished clock at 7 so that the progress stops at 1.0; the -1 of an unfound object
    // passes through unchanged.
    mFoundTime = std::min(mFoundTime, kFoundDuration);
    // 7.0 - 0.5 = 6.5: the cell is reserved below that time and released above it. The flag is set
    // again on every frame, so a game loaded at 3 s reserves its cell at the first update.
    const float freeAt = kFoundDuration - kCellFreeBeforeEnd;
    if (mFoundTime > 0.0f && mFoundTime < freeAt)
        reserveCell(true);
    if (mFoundTime > freeAt)
        reserveCell(false);
}

void SmallHiddenObjectGameElement::reserveCell(bool reserved)
{
    GameFieldProperties* grid = zone_cells::workingCells(owner);
    if (!mTrigger || mTrigger->mZone.mCells.empty() || !grid)
        return;
    const VX::Vector2<int> cell = mTrigger->mZone.mCells.front();
    if (cell.x < 0 || cell.x >= grid->mGridWidth || cell.y < 0 || cell.y > grid->mGridHeight)
        return;
    if (Cell* found = grid->getCell(cell.x, cell.y))
        found->reserved = reserved;
}

void SmallHiddenObjectGameElement::drawBottomLayers()
{
    if (mFoundScene)
        AE::drawScene(mFoundScene.get());
}

// The -1 of an object not yet found becomes 0; 3.5 s after the find the result is 3.5 / 7 = 0.5.
float SmallHiddenObjectGameElement::getProgress() { return mFoundTime < 0.0f ? 0.0f : mFoundTime / kFoundDuration; }

int SmallHiddenObjectGameElement::save(SaveGameOutputSerializer& out)
{
    IGameElement::save(out);
    if (mTrigger)
        out.saveObject("mTrigger", *mTrigger);
    return out.saveFloat("mFoundTime", mFoundTime);
}

int SmallHiddenObjectGameElement::load(SaveGameInputSerializer& in)
{
    IGameElement::load(in);
    if (mTrigger)
        in.loadObject("mTrigger", *mTrigger);
    const int result = in.loadFloat("mFoundTime", mFoundTime);
    mFoundTime = std::min(mFoundTime, kFoundDuration);
    // A found object goes on from where its scene was.
    if (mFoundTime > 0.0f && mFoundScene)
    {
        mFoundScene->play(true);
        // Set after play, so that the scene stands at the saved time whatever position play left
        // it in.
        mFoundScene->setTime(mFoundTime, true);
    }
    return result;
}
