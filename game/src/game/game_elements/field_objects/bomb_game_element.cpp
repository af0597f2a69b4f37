/*
 * Puts bomb chips on the field, counts each one down by moves or by seconds, and frees the locked
 * zone cells that explosions and some destroyed chips reach. Loading registers a bomb prototype
 * per chip colour with a limiter, and turns one chip into the first bomb. From then on update
 * scans the field, keeps a Bomb record with its own label scene for each bomb chip found, and runs
 * the timed countdown; the trigger's callback runs the one by moves. Both end in explode, and the
 * record stays until its closing animation has had its time. After a load, restoreAfterLoad must
 * follow load, because load only stores the counts.
 */
#include "game/game_elements/field_objects/bomb_game_element.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "game/game_elements/core/element_host.h"
#include "game/game_elements/core/element_parameters.h"
#include "game/game_elements/core/field_visibility.h"
#include "game/game_elements/core/game_elements_manager.h"
#include "game/game_elements/core/goal_trigger.h"
#include "game/game_elements/core/scene_play_state.h"
#include "game/game_elements/field_objects/zone_cells.h"
#include "game/game_field/cell.h"
#include "game/game_field/chip.h"
#include "game/game_field/chip_manager.h"
#include "game/game_field/chip_prototype.h"
#include "game/game_field/game_field.h"
#include "game/game_field/game_field_properties.h"
#include "game/game_field/render/game_field_renderer.h"
#include "game/game_field/scenes/scenenode_save_data.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

namespace {

// A grid has at most 32 cells a side; a wait of a day of moves or seconds is as good as never.
constexpr int kMaxBombRadius = 32;
constexpr float kMaxBombWait = 86400.0f;
constexpr int kMaxBombs = 1024;
// A destroyed chip that has lost a behaviour of this type releases the zone cell it lay on, with
// no bomb needed.
constexpr std::int32_t kBonusMark = 6;

// The one place that builds the name: loading registers prototypes under it and placeFirstBomb
// looks one up by it. Behaviour "b" with colour 2 gives "b_2".
std::string bombPrototypeName(const std::string& behavior, int colour)
{
    return behavior + "_" + std::to_string(colour);
}

// With quiet set the marker is looked up by findMarker, otherwise by getMarker; a scene with no
// holder or no such marker is left as it is.
void playFromStart(AE::ISceneNode* scene, const char* marker, bool quiet)
{
    AE::ISceneNode* holder = zone_cells::markerHolder(scene, true);
    if (!holder)
        return;
    if (AE::Marker* found = quiet ? holder->findMarker(marker) : holder->getMarker(marker))
        found->play(true);
}

} // namespace

BombGameElement::BombGameElement(GameElementsManager* manager, ElementHost* owner) : IGameElement(manager, owner) {}

BombGameElement::~BombGameElement()
{
    goal_trigger::release(manager, mTrigger);
}

GameFieldProperties* BombGameElement::grid() const
{
    return zone_cells::workingCells(owner);
}

void BombGameElement::loadParameters(const pugi::xml_node& node)
{
    // The explosion walks rays of `radius` cells: past the largest field they find nothing more.
    mRadius = ElementParameters::count(node, "radius", 0, 0, kMaxBombRadius);
    mCountMoves = ElementParameters::flag(node, "checkMoves");
    // One parameter serves both modes: it is a number of moves with "checkMoves" and of seconds
    // without it. Only the field of the chosen mode is set.
    const float forBoom = ElementParameters::number(node, "forBoom", 0.0f, 0.0f, kMaxBombWait);
    if (mCountMoves)
        mMovesToExplode = ElementParameters::toInt(forBoom, 0, int(kMaxBombWait));
    else
        mSecondsToExplode = forBoom;
    mBombsCount = ElementParameters::count(node, "bombsCount", 0, 0, kMaxBombs);
    mBehaviorName = getStringParameter(node, "behaviorName");
    mBehaviorType = Behavior::typeFromName(mBehaviorName);
    mZone.loadFromXml(findZone(node, "zone"));
    // Type 0 is the plain layer every chip carries: every chip would be taken for a bomb.
    if (mBehaviorType == 0)
    {
        ElementParameters::warn("behaviorName", "= \"" + mBehaviorName + "\" is not a chip behaviour; the bombs are off");
        mZone.mCells.clear();
        return;
    }
    mTrigger = goal_trigger::watchDestroyedChips(manager, [this](std::vector<Chip*>* chips) { onChipsDestroyed(chips); });

    GameField* field = owner ? owner->mGameField : nullptr;
    ChipManager* chips = field ? field->chipManager() : nullptr;
    if (chips)
    {
        // The walk adds to the map it walks: take the level's own prototypes first.
        std::vector<int> colours;
        for (const auto& [key, prototype] : chips->mAvailablePrototypes)
            colours.push_back(prototype->mGroup);
        for (int colour : colours)
        {
            const std::string prototypeName = bombPrototypeName(mBehaviorName, colour);
            chips->addAvailablePrototype(prototypeName);
            if (ChipPrototype* prototype = chips->findPrototype(prototypeName))
                mBombPrototypes.push_back(prototype);
        }
        // Matches the limits of 1 and 1 set below. Later limits are worked out from this count by
        // setBombLimiter.
        mReleasedBombs = 1.0f;
        // One limiter holds the prototypes of all the colours, so setBombLimiter can find it again
        // through the first of them.
        ChipPrototypeLimiter limiter;
        limiter.prototypes = mBombPrototypes;
        limiter.minimum = 1;
        limiter.maximum = 1;
        limiter.name = mBehaviorName;
        chips->mLimiters.push_back(std::move(limiter));
    }
    // Has to follow the registration above, since placeFirstBomb gives up when the bomb prototype
    // of colour 1 is not found.
    if (GameFieldProperties* cells = zone_cells::levelCells(owner))
        placeFirstBomb(*cells);

    GameFieldProperties* cells = zone_cells::levelCells(owner);
    for (const VX::Vector2<int>& cell : mZone.mCells)
    {
        if (Cell* fieldCell = cells ? cells->getCell(cell.x, cell.y) : nullptr)
            fieldCell->mClickable = false;
        mZoneCells.push_back({cell, false});
    }
}

void BombGameElement::placeFirstBomb(GameFieldProperties& cells)
{
    // Columns count from 0 and rows from 1, so this is the fifth column of the first row.
    Cell* cell = cells.getCell(4, 1);
    Chip* chip = cell ? cell->chip : nullptr;
    GameField* field = owner ? owner->mGameField : nullptr;
    ChipManager* chips = field ? field->chipManager() : nullptr;
    const std::string prototypeName = bombPrototypeName(mBehaviorName, 1);
    // Only a chip of one plain layer can take the bomb's place; otherwise the limiter brings the
    // first bomb with the next new chips.
    if (!chip || chip->mBehaviors.getCount() != 1 || chip->mBehaviors.at(0)->mTypeId != 0 || !chips ||
        !chips->findPrototype(prototypeName))
    {
        const ElementParameters::Scope scope = parameterScope();
        ElementParameters::warn("behaviorName", "finds no plain chip at (4, 1) for the first bomb; it comes with the new chips");
        return;
    }
    // The plain layer goes and the bomb layer takes its place, so the chip still has exactly one
    // behaviour.
    chip->mBehaviors.removeFirstPlainBehavior();
    chip->mBehaviors.add(Behavior::create(mBehaviorType, 1));
    // The bomb is drawn in colour 1: it takes that colour's group too.
    chip->mGroup = 1;
    // The chip was changed in place and not made from the bomb prototype, so its count and its
    // name are brought into line by hand.
    chips->incPrototypeCount(chips->findPrototype(prototypeName), chip);
    chip->mPrototypeName = prototypeName;
}

void BombGameElement::activate()
{
    goal_trigger::switchOn(mTrigger);
}

void BombGameElement::deactivate()
{
    goal_trigger::switchOff(mTrigger);
}

void BombGameElement::restoreAfterLoad()
{
    // The save holds no trigger: it would stay deaf. The move counter starts again with the field.
    goal_trigger::switchOn(mTrigger);
    mMoveGate.mLastSeen = playerMoveCount(owner);
    // Uses the mReleasedBombs that load has just read, so the limits fit the restored game and not
    // the start of the level.
    setBombLimiter();
    // The bombs on the field are found again and take up their counts where they stood.
    scanForBombs();
    // The scan made fresh records with zero counts; each saved count finds its bomb by the chip's
    // cell. A count whose cell holds no bomb now is dropped.
    for (const LoadedCount& count : mLoadedCounts)
        for (Bomb& bomb : mBombs)
            if (bomb.chip && zone_cells::chipCell(*bomb.chip) == count.cell)
            {
                // At least one move is left, because a bomb is tested only when a move is counted:
                // with 5 moves to go off, a saved 9 becomes 4. A timed bomb may come back at its
                // full time, as update tests it on the next frame.
                bomb.movesCounted = std::clamp(count.moves, 0, std::max(mMovesToExplode - 1, 0));
                bomb.secondsCounted = std::clamp(count.seconds, 0.0f, mSecondsToExplode);
                // The label goes on from the frame it showed; the scene's own start plays no longer.
                if (count.scene && bomb.scene)
                    scene_play_state::restore(*count.scene, *bomb.scene);
                else if (mCountMoves && mMovesToExplode - bomb.movesCounted == 1 && bomb.scene)
                    playFromStart(bomb.scene.get(), "jolting", true);
            }
    mLoadedCounts.clear();
}

int BombGameElement::save(SaveGameOutputSerializer& out)
{
    IGameElement::save(out);
    std::vector<VX::Vector2<int>> released;
    // Only the released cells are written; the zone itself comes from the level.
    for (const ZoneCell& record : mZoneCells)
        if (record.mDestroy)
            released.push_back(record.mCell);
    saveCells(out, "mReleasedCells", released);
    out.saveFloat("mReleasedBombs", mReleasedBombs);
    // A bomb by its chip's cell, in the field's order (the bombs are found again in it); one
    // going off has done its work already.
    std::vector<const Bomb*> kept;
    for (const Bomb& bomb : mBombs)
        if (bomb.chip && !bomb.exploding)
            kept.push_back(&bomb);
    const auto order = [](const Bomb* bomb) {
        const VX::Vector2<int> cell = zone_cells::chipCell(*bomb->chip);
        return std::pair(cell.x, cell.y);
    };
    // Sorts by column and then by row, as scanForBombs walks the field: (1, 5) comes before (2,
    // 1).
    std::stable_sort(kept.begin(), kept.end(), [&](const Bomb* a, const Bomb* b) { return order(a) < order(b); });
    // These arrays and the scenes below run in parallel: entry i of each belongs to the same bomb,
    // so they must all be filled from kept in the same order.
    std::vector<VX::Vector2<int>> cells;
    std::vector<std::int32_t> moves;
    std::vector<float> seconds;
    for (const Bomb* bomb : kept)
    {
        cells.push_back(zone_cells::chipCell(*bomb->chip));
        moves.push_back(bomb->movesCounted);
        seconds.push_back(bomb->secondsCounted);
    }
    saveCells(out, "mBombCells", cells);
    out.saveIntArray("mBombMoves", moves.data(), static_cast<int>(moves.size()));
    const int result = out.saveEntries("mBombSeconds", seconds.size(), [&](std::size_t i, const std::string& entry) {
        out.saveFloat(entry.c_str(), seconds[i]);
    });
    std::vector<AE::ISceneNode*> scenes;
    for (const Bomb* bomb : kept)
        scenes.push_back(bomb->scene.get());
    scene_play_state::save(out, "mBombScenes", scenes);
    return result;
}

int BombGameElement::load(SaveGameInputSerializer& in)
{
    const int result = IGameElement::load(in);
    std::vector<VX::Vector2<int>> zone, released;
    for (const ZoneCell& record : mZoneCells)
        zone.push_back(record.mCell);
    zone_cells::loadCellsWithin(in, "mReleasedCells", released, zone);
    // Goes through releaseZoneCell so that the record and the field cell are set together, as in
    // play.
    for (const VX::Vector2<int>& cell : released)
        releaseZoneCell(cell.x, cell.y);
    in.loadFloat("mReleasedBombs", mReleasedBombs);
    // Tested before the clamp, since std::clamp hands a NaN back unchanged.
    if (!std::isfinite(mReleasedBombs))
        mReleasedBombs = 1.0f;
    // The inner max keeps the upper bound from falling below the lower one when "bombsCount" is 0,
    // which std::clamp does not allow.
    mReleasedBombs = std::clamp(mReleasedBombs, 1.0f, std::max(1.0f, static_cast<float>(mBombsCount)));
    std::vector<VX::Vector2<int>> cells;
    loadCells(in, "mBombCells", cells);
    // Sized by the cells and filled with zeros, so each cell read has a count at the same index.
    std::vector<std::int32_t> moves(cells.size(), 0);
    in.loadIntArray("mBombMoves", moves.data(), static_cast<int>(moves.size()));
    std::vector<float> seconds(cells.size(), 0.0f);
    in.loadEntries("mBombSeconds", seconds.size(), [](std::size_t) {}, [&](std::size_t i, const std::string& entry) {
        in.loadFloat(entry.c_str(), seconds[i]);
    });
    const auto scenes = scene_play_state::loadStates(in, "mBombScenes", cells.size());
    mLoadedCounts.clear();
    // Only stored here: the records do not exist until restoreAfterLoad has scanned the field.
    // Seconds that are not finite start again from 0.
    for (std::size_t i = 0; i < cells.size(); ++i)
        mLoadedCounts.push_back({cells[i], moves[i], std::isfinite(seconds[i]) ? seconds[i] : 0.0f, scenes[i]});
    return result;
}

void BombGameElement::setBombLimiter()
{
    GameField* field = owner ? owner->mGameField : nullptr;
    ChipManager* chips = field ? field->chipManager() : nullptr;
    if (mBombPrototypes.empty() || !chips)
        return;
    if (ChipPrototypeLimiter* limiter = chips->findLimiterOfPrototype(mBombPrototypes.front()))
    {
        // The count is at least 1 and grows by whole steps, so the cast loses nothing; a count of
        // 3 gives the limits 3 and 4.
        const auto n = static_cast<std::uint32_t>(mReleasedBombs);
        limiter->minimum = n;
        limiter->maximum = n + 1;
    }
}

// The pointer alone is not enough, because a pooled chip object can come back as another chip; the
// generation tells the two apart. Bombs going off count as tracked too, as long as their record is
// there.
bool BombGameElement::isTracked(const Chip* chip) const
{
    return std::any_of(mBombs.begin(), mBombs.end(), [chip](const Bomb& bomb) {
        return bomb.chip == chip && bomb.generation == chip->mGeneration;
    });
}

// Can run as often as wanted: a chip that already has a record is passed over, so update calls it
// on each frame and new bombs are picked up wherever they came from.
void BombGameElement::scanForBombs()
{
    GameFieldProperties* cells = grid();
    if (!cells || mBehaviorType == 0)
        return;
    for (int x = 0; x < cells->mGridWidth; ++x)
        for (int y = 1; y <= cells->mGridHeight; ++y)
        {
            const Cell* cell = cells->getCell(x, y);
            Chip* chip = cell ? cell->chip : nullptr;
            if (chip && !chip->mDestroyed && chip->hasBehaviorType(mBehaviorType) && !isTracked(chip))
                createBomb(chip);
        }
}

void BombGameElement::createBomb(Chip* chip)
{
    Bomb bomb;
    bomb.chip = chip;
    bomb.generation = chip->mGeneration;
    // The record owns its scene. If the scene does not load, the bomb still counts down and goes
    // off, only without a label.
    bomb.scene.reset(AE::loadScene("bomb_xml"));
    if (bomb.scene)
        playFromStart(bomb.scene.get(), "idle", false);
    // Adding can move the whole vector, so no reference to a Bomb may be held across this call;
    // update scans before its loop for that reason.
    mBombs.push_back(std::move(bomb));
}

void BombGameElement::update(float dt)
{
    scanForBombs();
    const GameField* field = owner ? owner->mGameField : nullptr;
    const float chipAlpha = field && field->mGameFieldRenderer ? field->mGameFieldRenderer->mFadeValue : 1.0f;
    const float visibility = fieldVisibility(owner);
    GameFieldProperties* cells = grid();
    for (std::size_t i = 0; i < mBombs.size();)
    {
        Bomb& bomb = mBombs[i];
        // A bomb chip taken by anything but its own explosion is gone, and its pooled object may
        // already be another chip.
        if (!bomb.exploding && bomb.chip && (bomb.chip->mDestroyed || bomb.chip->mGeneration != bomb.generation))
        {
            // The next record slides into this index, so the loop goes on without raising i, and
            // the reference to the erased bomb must not be used again.
            mBombs.erase(mBombs.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (bomb.scene)
            fadeNode(bomb.scene.get(), chipAlpha * visibility * visibility);
        if (!mCountMoves)
        {
            bomb.secondsCounted += dt;
            // The seconds run on after the limit is reached, so without the exploding test the
            // bomb would go off again on every frame until its record is removed.
            if (bomb.secondsCounted >= mSecondsToExplode && !bomb.exploding)
                explode(mRadius, bomb);
        }
        if (bomb.scene && bomb.chip)
        {
            if (auto* text = dynamic_cast<AE::TextSceneNode*>(AE::findNode(bomb.scene.get(), "text")))
            {
                // The cast cuts the fraction off: with 5 seconds to go and 1.2 counted, 3.8 are
                // left and the label shows 3.
                const int left = mCountMoves ? mMovesToExplode - bomb.movesCounted
                                             : static_cast<int>(mSecondsToExplode - bomb.secondsCounted);
                text->setText(std::to_string(left));
            }
            // The label of a bomb going off stays where it last stood, since its chip has been
            // destroyed and no longer marks the place.
            if (!bomb.exploding && cells)
            {
                // On the chip's drawn pixels: a place a fraction of a pixel off would hold the label
                // a pixel away from its chip, by where the chip's shake last moved it.
                bomb.scene->setWorldPosition(cells->chipCorner(*bomb.chip));
            }
        }
        // Exploding bombs are advanced too, or their closing animation would stand still.
        if (bomb.scene)
            bomb.scene->update(dt);
        if (bomb.exploding)
        {
            bomb.sinceExplosion += dt;
            if (bomb.sinceExplosion >= bomb.removalDelay)
            {
                mBombs.erase(mBombs.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
        }
        ++i;
    }
}

void BombGameElement::onChipsDestroyed(std::vector<Chip*>* chips)
{
    for (const Chip* chip : *chips)
    {
        const auto& lost = chip->mBehaviors.mDestroyedTypes;
        // Looks at the types the chip has lost, not at those it still has.
        if (std::find(lost.begin(), lost.end(), kBonusMark) != lost.end())
            releaseZoneCell(static_cast<int>(chip->mPosition.x), static_cast<int>(chip->mPosition.y));
    }
    // Asked once per batch and not per chip. The countdown by moves runs only from here, so it
    // advances only when chips are destroyed.
    if (mMoveGate.passes(playerMoveCount(owner)))
        countMove();
}

void BombGameElement::countMove()
{
    // Comes before the test of the mode, so the allowed number of bombs grows with the moves even
    // when the bombs run on time. With "bombsCount" 3 it goes 1, 2, 3 and then stays.
    if (mReleasedBombs < static_cast<float>(mBombsCount) && !mBombPrototypes.empty())
    {
        mReleasedBombs += 1.0f;
        setBombLimiter();
    }
    if (!mCountMoves)
        return;
    for (Bomb& bomb : mBombs)
    {
        // An exploding bomb is already spent: counting on would set it off again at its old cell.
        if (bomb.exploding)
            continue;
        ++bomb.movesCounted;
        // With 5 moves to go off, the fourth move starts the warning and the fifth sets the bomb
        // off. With 1 the first move already does, and no warning plays.
        if (mMovesToExplode - bomb.movesCounted == 1 && bomb.scene)
            playFromStart(bomb.scene.get(), "jolting", true);
        if (bomb.movesCounted >= mMovesToExplode)
            explode(mRadius, bomb);
    }
}

// Clears the bomb's own cell and up to `radius` cells along eight rays, then leaves the record to
// update. Radius 2 at (4, 4) reaches from (2, 2) to (6, 6), but only along the straight lines and
// diagonals, so (5, 6) is not touched.
void BombGameElement::explode(int radius, Bomb& bomb)
{
    if (!bomb.chip)
        return;
    GameField* field = owner ? owner->mGameField : nullptr;
    GameFieldProperties* cells = grid();
    // The cell is taken before anything is destroyed, as the chip object may not stand for this
    // bomb afterwards.
    const int cx = static_cast<int>(bomb.chip->mPosition.x);
    const int cy = static_cast<int>(bomb.chip->mPosition.y);
    if (field)
        field->shakeChipsInRadius(5.0f, 1.0f, static_cast<float>(cx), static_cast<float>(cy));
    // Nothing stops a ray: an empty cell or another bomb does not shield the cells behind it.
    for (int i = 1; i <= radius; ++i)
    {
        const VX::Vector2<int> rays[8] = {{cx + i, cy},     {cx - i, cy},     {cx, cy - i},     {cx, cy + i},
                                          {cx + i, cy + i}, {cx - i, cy + i}, {cx + i, cy - i}, {cx - i, cy - i}};
        for (const VX::Vector2<int>& cell : rays)
        {
            const Cell* fieldCell = cells ? cells->getCell(cell.x, cell.y) : nullptr;
            // Other bombs with a record are spared and keep their own countdown.
            if (field && fieldCell && fieldCell->chip && !isTracked(fieldCell->chip))
                field->destroyChip(fieldCell->chip, true, false);
            // Outside the chip test on purpose of the goal: a zone cell that is empty or holds a
            // spared bomb is released as well.
            releaseZoneCell(cell.x, cell.y);
        }
    }
    // Needs no isTracked test, which would spare this bomb's own chip.
    if (const Cell* own = cells ? cells->getCell(cx, cy) : nullptr; field && own && own->chip)
        field->destroyChip(own->chip, true, false);
    // From here on update keeps the record although its chip is destroyed; without the flag it
    // would drop it on its next pass and the closing animation would be lost.
    bomb.exploding = true;
    if (bomb.scene)
        playFromStart(bomb.scene.get(), "boom", false);
}

// Releasing a cell twice changes nothing. A cell outside the zone has no record, so it becomes
// clickable without adding to the progress.
void BombGameElement::releaseZoneCell(int x, int y)
{
    for (ZoneCell& record : mZoneCells)
        if (record.mCell.x == x && record.mCell.y == y)
            record.mDestroy = true;
    if (GameFieldProperties* cells = grid())
        if (Cell* cell = cells->getCell(x, y))
            cell->mClickable = true;
}

void BombGameElement::drawBottomLayers()
{
    std::vector<const Bomb*> order;
    for (const Bomb& bomb : mBombs)
        if (bomb.chip && bomb.scene)
            order.push_back(&bomb);
    // Labels with a larger y are drawn later and so lie on top; the stable sort keeps labels of
    // equal y in the order of their records, so they do not swap between frames.
    std::stable_sort(order.begin(), order.end(),
                     [](const Bomb* a, const Bomb* b) { return a->chip->mPosition.y < b->chip->mPosition.y; });
    for (const Bomb* bomb : order)
        AE::drawScene(bomb->scene.get());
}

// Only the zone records count towards the goal; the number of bombs set off plays no part.
float BombGameElement::getProgress()
{
    // No zone cells is no goal.
    return zone_cells::destroyedShare(mZoneCells);
}
