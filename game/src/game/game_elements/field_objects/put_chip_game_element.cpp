/*
 * Readies a cell while the level loads, puts one chip there on the first active update, then waits
 * for a chip to lose the wanted layer and runs a flight animation. mChipPut and mCollected mark
 * the two steps, and getProgress and goalArriving combine them with the state of the animation.
 * The animation writes mPickPosition, which update copies to the flying node. loadParameters must
 * run before update, save and load, which use the animation without checking that it exists.
 */
#include "game/game_elements/field_objects/put_chip_game_element.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_node.h"
#include "core/log_system.h"
#include "game/game_elements/core/element_host.h"
#include "game/game_elements/core/element_parameters.h"
#include "game/game_elements/core/game_elements_manager.h"
#include "game/game_elements/core/goal_trigger.h"
#include "game/game_field/chip.h"
#include "game/game_field/chip_manager.h"
#include "game/game_field/game_field.h"
#include "game/game_field/game_field_properties.h"
#include "game/game_elements/field_objects/zone_cells.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"
#include "render/animation.h"

#include <algorithm>
#include <cmath>
#include <pugixml.hpp>

namespace {

constexpr int kMaxPutChipCell = 64;

} // namespace

PutChipGameElement::PutChipGameElement(GameElementsManager* manager, ElementHost* owner) : IGameElement(manager, owner) {}

PutChipGameElement::~PutChipGameElement() { goal_trigger::release(manager, mTrigger); }

void PutChipGameElement::loadParameters(const pugi::xml_node& node)
{
    mPrototype = getStringParameter(node, "PutChip");
    // Columns count from 1 in the level file; a cell off the field is said once and never filled.
    mCell = {ElementParameters::count(node, "PutChipPosx", 0, -kMaxPutChipCell, kMaxPutChipCell) - 1,
             ElementParameters::count(node, "PutChipPosy", 0, -kMaxPutChipCell, kMaxPutChipCell)};
    // Called for its message alone; whether a chip can be put is decided by mCanPut below.
    ElementParameters::cellOnField("PutChipPosx", mCell.x, mCell.y);
    mDropMarker = getStringParameter(node, "DropChipAnim");
    mChipPut = false;
    mDestination = {static_cast<float>(ElementParameters::screenPoint(node, "DropChipAnimationDestPointX")),
                    static_cast<float>(ElementParameters::screenPoint(node, "DropChipAnimationDestPointY"))};
    const std::string pickPath = getStringParameter(node, "DropChipPickAnimatinNode");
    // May stay null: the flight then runs unseen, and the goal can still be reached.
    mPickNode = owner && owner->mBackScene && !pickPath.empty() ? owner->mBackScene->findByPath(pickPath.c_str()) : nullptr;
    mPickMarker = getStringParameter(node, "DropChipPickAnim");

    mPickAnimation = std::make_unique<VX::Animation>();
    mPickAnimation->mLooped = false;
    mPickAnimation->mSpeed = 1.0f;
    // Bound by address, so each animation update leaves the current flight point in this member.
    mPickAnimation->bindParameter<VX::Vector2<float>>("p", &mPickPosition);
    mPickAnimation->addFrame(1.0f);
    mPickAnimation->addFrame(1.0f);
    // Key 1 is the fixed destination. Key 0, the start, is filled in when the chip is collected.
    mPickAnimation->getKeyValue<VX::Vector2<float>>("p", 1) = mDestination;
    mPickAnimation->mPlaying = false;

    if (manager)
    {
        mTrigger = new GameTrigger(manager->getTriggerManager());
        mTrigger->mZone.loadFromXml(findZone(node, "PickArea"));
        mTrigger->setCallback(GameTrigger::Destroyed, this, &PutChipGameElement::onChipsDestroyed);
        goal_trigger::enlist(manager, mTrigger);
    }

    GameField* field = owner ? owner->mGameField : nullptr;
    // The level grid comes first, being the one under construction during loading; the working
    // grid is the fallback.
    GameFieldProperties* grid = field ? (field->levelGrid() ? field->levelGrid() : field->workingGrid()) : nullptr;
    Cell* cell = grid ? grid->getCell(mCell.x, mCell.y) : nullptr;
    const bool known = field && field->chipManager()->findPrototype(mPrototype);
    // Row 0 is refused even if the grid has such a cell: "PutChipPosx" 3 with "PutChipPosy" 0
    // means column 2, row 0, and no chip.
    mCanPut = cell && mCell.y >= 1 && known;
    if (!mCanPut)
    {
        // When both the prototype and the cell are wrong, only the prototype is named.
        if (!known)
            ElementParameters::warn("PutChip", "= \"" + mPrototype + "\" is no chip prototype; no chip is put");
        else
            ElementParameters::warn("PutChipPosx", "and \"PutChipPosy\" lie outside the field; no chip is put");
        return;
    }
    // The cell is emptied here, in the level grid, instead of by a task queued from this thread:
    // the task queue holds no lock, and its task could run on the previous level's grid.
    zone_cells::takeOutLevelChip(owner, grid, mCell);
    cell->reserved = true;
    // For the target (2, 1) this is (2, 2); a target in the last row has no cell below. putChip
    // takes back both this and the reservation.
    if (Cell* below = grid->getCell(mCell.x, mCell.y + 1))
        below->respawn = 1;
}

void PutChipGameElement::activate() { goal_trigger::switchOn(mTrigger); }

void PutChipGameElement::deactivate() { goal_trigger::switchOff(mTrigger); }

void PutChipGameElement::restoreAfterLoad()
{
    goal_trigger::switchOn(mTrigger);
    // Before the chip is put there is nothing to find, and after its collection nothing needs it.
    if (!mChipPut || mCollected || !owner || !owner->mGameField)
        return;
    const Cell* cell = owner->mGameField->getCell(mCell.x, mCell.y);
    mChip = nullptr;
    GameFieldProperties* grid = owner->mGameField->workingGrid();
    if (!grid)
        return;
    // The chip may have moved since it was put, so the whole grid is searched by layer. A match
    // standing in the target cell ends the search; failing that, the last match is kept.
    for (const auto& chip : grid->mChips)
        if (!chip->mDestroyed && chip->hasBehaviorType(kAmuletChip))
        {
            mChip = chip.get();
            if (cell && cell->chip == mChip)
                break;
        }
}

void PutChipGameElement::playBackMarker(const std::string& name) const
{
    if (!owner || !owner->mBackScene || name.empty())
        return;
    if (AE::Marker* marker = owner->mBackScene->findMarker(name))
        marker->play(true);
}

void PutChipGameElement::putChip()
{
    GameField* field = owner ? owner->mGameField : nullptr;
    // Leaves mChipPut false, so the next update tries again.
    if (!field)
        return;
    playBackMarker(mDropMarker);
    // Set even when no chip can be put; otherwise update would come back here every frame and
    // replay the marker.
    mChipPut = true;
    if (!mCanPut)
        return;
    // The half steps aim at the middle of the cell: (2, 1) gives (2.5, 1.5).
    mChip = field->createChipInCell({static_cast<float>(mCell.x) + 0.5f, static_cast<float>(mCell.y) + 0.5f}, mPrototype);
    if (Cell* cell = field->getCell(mCell.x, mCell.y))
    {
        // The cell is opened to other chips only after the new one has been created in it.
        cell->reserved = false;
        field->disableCellRespawn(mCell.x, mCell.y + 1);
    }
}

void PutChipGameElement::update(float dt)
{
    if (!mActive)
        return;
    mPickAnimation->update(dt);
    if (mPickAnimation->isPlaying() && mPickNode)
    {
        mPickNode->setPosition(mPickPosition);
        // A step of zero brings the new position into the drawn transform without advancing the
        // node's own animations.
        mPickNode->update(0.0f);
    }
    if (!mChipPut)
        putChip();
}

void PutChipGameElement::onChipsDestroyed(std::vector<Chip*>* chips)
{
    // Nothing to collect before the chip is put, or when none could be.
    if (mCollected || chips->empty() || !mChipPut || !mCanPut)
        return;
    // Only the first chip of a batch is looked at.
    const Chip* chip = chips->front();
    const auto& lost = chip->mBehaviors.mDestroyedTypes;
    // The lost layer decides, not the chip's identity: the chip is not compared with mChip.
    if (std::find(lost.begin(), lost.end(), kAmuletChip) == lost.end())
        return;
    // Used unchecked on the strength of mCanPut, which loadParameters sets only when it had an
    // owner and a field.
    const GameField* field = owner->mGameField;
    const GameFieldProperties* grid = field->workingGrid();
    // Turns cell units into pixels for the start of the flight: position 2.5 with a cell width of
    // 64 and a grid offset of 100 gives 260.
    mPickAnimation->getKeyValue<VX::Vector2<float>>("p", 0) = {
        chip->mPosition.x * field->mCellWidth + static_cast<float>(grid ? grid->mGridOffsetX : 0),
        chip->mPosition.y * field->mCellHeight + static_cast<float>(grid ? grid->mGridOffsetY : 0)};
    mPickAnimation->mTime = 0.0f;
    mPickAnimation->mPlaying = true;
    playBackMarker(mPickMarker);
    // From here on further batches are ignored, so the flight cannot be restarted.
    mCollected = true;
}

float PutChipGameElement::getProgress()
{
    // The chip is pooled: once it has gone the field may reuse it, so its own destroyed flag
    // cannot tell whether it was collected; the collection itself does.
    return mChipPut && mCollected && mPickAnimation->isFinished() ? 1.0f : 0.0f;
}

// The stretch between the collection and the end of the flight, when getProgress still gives 0.
bool PutChipGameElement::goalArriving() const { return mChipPut && mCollected && !mPickAnimation->isFinished(); }

int PutChipGameElement::save(SaveGameOutputSerializer& out)
{
    IGameElement::save(out);
    out.saveBool("mChipPut", mChipPut);
    out.saveBool("mCollected", mCollected);
    // A chip on its way to the back scene counts once it has arrived: the flight goes on after a load.
    out.saveFloat("mPickTime", std::min(mPickAnimation->mTime, mPickAnimation->getTotalLength()));
    // Only the start is saved, as the destination comes from the level parameters.
    return out.saveVector2("mPickFrom", mPickAnimation->getKeyValue<VX::Vector2<float>>("p", 0));
}

int PutChipGameElement::load(SaveGameInputSerializer& in)
{
    IGameElement::load(in);
    in.loadBool("mChipPut", mChipPut);
    const int result = in.loadBool("mCollected", mCollected);
    // If nothing was collected, the flight values are not read and the animation stays as
    // loadParameters left it.
    if (mCollected)
    {
        // A save without the flight (an older one): a collected chip has arrived.
        const float length = mPickAnimation->getTotalLength();
        float time = length;
        VX::Vector2<float> from = mPickAnimation->getKeyValue<VX::Vector2<float>>("p", 0);
        in.loadFloat("mPickTime", time);
        in.loadVector2("mPickFrom", from);
        // Keeps the time within the flight: for a length of 2, -1 becomes 0 and 5 becomes 2. A NaN
        // would pass through the clamp, hence the test before it, which treats it as arrived.
        mPickAnimation->mTime = std::isfinite(time) ? std::clamp(time, 0.0f, length) : length;
        // Taken only when both coordinates are finite; otherwise the start point already in the
        // animation stays.
        if (std::isfinite(from.x) && std::isfinite(from.y))
            mPickAnimation->getKeyValue<VX::Vector2<float>>("p", 0) = from;
        // A flight already at its end is not set playing again; an unfinished one goes on from the
        // loaded time.
        mPickAnimation->mPlaying = mPickAnimation->mTime < length;
    }
    return result;
}
