/*
 * Turns batches of destroyed chips into steps of a front, and shows the last two fronts as glow.
 * onChipsDestroyed chooses the active path and hands its cells to advancePath; update does the
 * same later with the gathered bonus cells, and is where a path becomes completed.
 * drawMiddleLayers only reads the fronts. activePath is a raw pointer into mPathList, so that
 * vector must not grow or be refilled while the pointer is set: the paths are added while the
 * level loads, and load drops the pointer first and finds it again by index.
 */
#include "game/game_elements/field_objects/path_two_game_element.h"

#include "game/game_elements/core/element_config.h"
#include "game/game_elements/core/element_parameters.h"
#include "game/game_elements/core/goal_trigger.h"
#include "game/game_elements/field_objects/zone_cells.h"
#include "game/game_field/chip.h"
#include "game/game_field/game_field_properties.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"
#include "game/services/xml_config_document.h"

#include <pugixml.hpp>

#include <algorithm>

namespace {

constexpr std::int32_t kBonusMark = 6;

// The position is in cell units and the cast drops the fraction, so a chip at (3.5, 4.2) is in
// cell (3, 4).
VX::Vector2<int> chipCell(const Chip& chip)
{
    return {static_cast<int>(chip.mPosition.x), static_cast<int>(chip.mPosition.y)};
}

bool contains(const PathTwoGameElement::Cells& cells, VX::Vector2<int> cell)
{
    return std::find(cells.begin(), cells.end(), cell) != cells.end();
}

// The four neighbours that share an edge; diagonals are not among them, so a path cannot cut a
// corner. drySides returns these same steps.
constexpr VX::Vector2<int> kSides[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};

// True for a cell beside one of the list, not for a cell merely in it: with {(2, 2)}, the cell (2,
// 3) touches, while (3, 3) and (2, 2) itself do not.
bool touches(const PathTwoGameElement::Cells& cells, VX::Vector2<int> cell)
{
    for (const VX::Vector2<int>& side : kSides)
        if (contains(cells, {cell.x + side.x, cell.y + side.y}))
            return true;
    return false;
}

} // namespace

int PathTwoGameElement::Path::save(SaveGameOutputSerializer& out)
{
    saveCells(out, "mLastCells", mLastCells);
    out.saveBool("mCompleted", mCompleted);
    const int result = out.saveBool("mStarted", mStarted);
    // The front left behind still glows: a load that dropped it showed the path cut short.
    saveCells(out, "mPrevCells", mPrevCells);
    return result;
}

int PathTwoGameElement::Path::load(SaveGameInputSerializer& in)
{
    loadCells(in, "mLastCells", mLastCells);
    in.loadBool("mCompleted", mCompleted);
    // The returned result is that of "mStarted", not of the previous front read after it.
    const int result = in.loadBool("mStarted", mStarted);
    // An older save has no previous front: none glows.
    mPrevCells.clear();
    loadCells(in, "mPrevCells", mPrevCells);
    return result;
}

PathTwoGameElement::PathTwoGameElement(GameElementsManager* manager, ElementHost* owner)
    : IGameElement(manager, owner), mGlow(FogLayers::Form::SubdividedCell, {1.0f, 1.0f}, {-1.3f, 1.3f}, "path_two_game_element")
{
    mGlow.configure(2, "");
}

PathTwoGameElement::~PathTwoGameElement()
{
    // The trigger's callback points at this element: it goes with it.
    goal_trigger::release(manager, mTrigger);
}

void PathTwoGameElement::loadParameters(const pugi::xml_node& node)
{
    // The trigger is made before the paths are read, so it exists even when the config cannot be
    // loaded.
    mTrigger = goal_trigger::watchDestroyedChips(manager, [this](std::vector<Chip*>* chips) { onChipsDestroyed(chips); });
    loadConfig(getStringParameter(node, "configName"));
    mGlow.configure(node);
}

void PathTwoGameElement::loadConfig(const std::string& name)
{
    pugi::xml_document document;
    // Without the document the path list stays empty, which getProgress reports as 1.0.
    if (!loadElementConfig(name, document))
        return;
    forEachElementFrom(document.child("Targets"), "target", [&](const pugi::xml_node& entry) {
        Path path;
        path.mBegin = {ElementParameters::attribute(entry.child("begin"), "x"), ElementParameters::attribute(entry.child("begin"), "y")};
        path.mEnd = {ElementParameters::attribute(entry.child("end"), "x"), ElementParameters::attribute(entry.child("end"), "y")};
        // A path with an end off the field can never be walked: said once, and left out.
        if (!ElementParameters::cellOnField("begin", path.mBegin.x, path.mBegin.y) ||
            !ElementParameters::cellOnField("end", path.mEnd.x, path.mEnd.y))
            return;
        mPathList.push_back(path);
    });
}

void PathTwoGameElement::activate()
{
    goal_trigger::switchOn(mTrigger);
    mCheckBonusTime = 0.0f;
    mTime = 0.0f;
}

void PathTwoGameElement::deactivate() { goal_trigger::switchOff(mTrigger); }

void PathTwoGameElement::restoreAfterLoad()
{
    // The move count a save meets may have started again: the next move must advance.
    mPlayerActions.mLastSeen = playerMoveCount(owner);
}

void PathTwoGameElement::onChipsDestroyed(std::vector<Chip*>* chips)
{
    // While a path is active, chips destroyed on other begin cells start nothing. Completed paths
    // are skipped, so none is walked twice.
    if (!activePath)
        for (Path& path : mPathList)
        {
            if (path.mCompleted)
                continue;
            for (const Chip* chip : *chips)
                if (chipCell(*chip) == path.mBegin)
                {
                    path.mStarted = true;
                    // The begin cell becomes the front at once, so the same batch can already
                    // advance the path further down.
                    path.mLastCells.push_back(path.mBegin);
                    activePath = &path;
                    break;
                }
        }
    auto lostMark = [](const Chip* chip) {
        const auto& lost = chip->mBehaviors.mDestroyedTypes;
        return std::find(lost.begin(), lost.end(), kBonusMark) != lost.end();
    };
    // Raised only with an active path, which may be the one this very batch has started.
    if (activePath && std::any_of(chips->begin(), chips->end(), lostMark))
        mCheckBonusChips = true;
    // Tests the flag and not this batch alone: bonus cells of later batches join the list until
    // update spends it. They do not restart the wait.
    if (mCheckBonusChips)
        for (const Chip* chip : *chips)
            if (lostMark(chip))
                mBonusChipList.push_back(chipCell(*chip));
    if (mPlayerActions.passes(playerMoveCount(owner)))
    {
        Cells destroyed;
        for (const Chip* chip : *chips)
            destroyed.push_back(chipCell(*chip));
        advancePath(destroyed);
    }
}

// Gathers the destroyed cells linked to the front, directly or through each other, and makes them
// the new front. With the front {(2, 3)} and destroyed (2, 3), (2, 4), (2, 5), the cell (2, 4) is
// found first, then (2, 3) and (2, 5) through it; the new front is all three and the previous one
// {(2, 3)}.
void PathTwoGameElement::advancePath(const Cells& destroyed)
{
    if (!activePath)
        return;
    Cells found;
    // Each restart adds a cell, so the scan ends after at most as many rounds as there are cells.
    for (std::size_t i = 0; i < destroyed.size();)
    {
        const VX::Vector2<int> cell = destroyed[i];
        // The last test keeps a cell from being found twice, and without it the restarts would
        // never end.
        if ((touches(activePath->mLastCells, cell) || touches(found, cell)) && !contains(found, cell))
        {
            found.push_back(cell);
            // Back to the first cell, since one passed over earlier may touch the new find: from
            // the front (2, 3), the order (2, 5), (2, 4) takes (2, 5) only on the second round.
            i = 0;
            continue;
        }
        ++i;
    }
    // A batch that does not reach the front leaves both fronts as they were, so play elsewhere
    // does not break the path.
    if (found.empty())
        return;
    // Copied before the front is replaced; the other order would lose the old one.
    activePath->mPrevCells = activePath->mLastCells;
    activePath->mLastCells = found;
}

void PathTwoGameElement::update(float dt)
{
    mTime += dt;
    if (mCheckBonusChips)
    {
        mCheckBonusTime += dt;
        // The time must exceed 0.2: with steps of 0.1 it is the third one that fires.
        if (mCheckBonusTime > 0.2f)
        {
            // If the path was completed during the wait and no other has begun, this does nothing
            // and the cells are dropped below.
            advancePath(mBonusChipList);
            mCheckBonusTime = 0.0f;
            mBonusChipList.clear();
            mCheckBonusChips = false;
        }
    }
    // Comes after the delayed advance, so a bonus step can complete the path in the same frame.
    // The front has to stand beside the end cell, which need not be destroyed: for the end (5, 5),
    // a front holding (5, 4) is enough.
    if (activePath && touches(activePath->mLastCells, activePath->mEnd))
    {
        activePath->mCompleted = true;
        activePath = nullptr;
    }
}

// A side is wet only when the neighbour lies in both fronts; an empty front sets no condition.
// With the front {(2, 3), (2, 4)} and the previous one {(2, 3)}, the cell (2, 4) is wet toward (0,
// -1) and dry on the other three sides.
PathTwoGameElement::Cells PathTwoGameElement::drySides(VX::Vector2<int> cell) const
{
    Cells dry;
    if (!activePath)
        return dry;
    const Cells& front = activePath->mLastCells;
    const Cells& previous = activePath->mPrevCells;
    for (const VX::Vector2<int>& side : kSides)
    {
        const VX::Vector2<int> next{cell.x + side.x, cell.y + side.y};
        const bool wet = (front.empty() || contains(front, next)) && (previous.empty() || contains(previous, next));
        if (!wet)
            dry.push_back(side);
    }
    return dry;
}

void PathTwoGameElement::drawMiddleLayers()
{
    const GameFieldProperties* grid = zone_cells::workingCells(owner);
    if (!grid)
        return;
    // Built at the first draw that finds a grid, as the build needs one.
    if (!mGlow.built() && mGlow.count() > 0)
        mGlow.build(*grid);
    if (!activePath || !mGlow.built())
        return;
    for (const Cells* cells : {&activePath->mLastCells, &activePath->mPrevCells})
        for (const VX::Vector2<int>& cell : *cells)
        {
            const Cells dry = drySides(cell);
            for (int i = 0; i < mGlow.count(); ++i)
            {
                // The same layers serve every cell, so each is drawn before it is placed on the
                // next one.
                mGlow.placeSubdivided(i, cell.x, cell.y, *grid, dry);
                mGlow.drawLayer(i);
            }
            FogLayers::flush();
        }
}

// A path counts only once completed: one of four gives 0.25, however far a second has come. The
// early return also avoids dividing by zero.
float PathTwoGameElement::getProgress()
{
    if (mPathList.empty())
        return 1.0f;
    const auto done = std::count_if(mPathList.begin(), mPathList.end(), [](const Path& path) { return path.mCompleted; });
    return static_cast<float>(done) / static_cast<float>(mPathList.size());
}

int PathTwoGameElement::save(SaveGameOutputSerializer& out)
{
    IGameElement::save(out);
    if (mTrigger)
        out.saveObject("mTrigger", *mTrigger);
    out.saveVector("mPathList", mPathList);
    // The starting value, the largest unsigned count, is written as -1 and becomes the same count
    // again through the cast in load.
    out.saveInt("mPlayerActions", static_cast<std::int32_t>(mPlayerActions.mLastSeen));
    // The pointer's distance from the first path is its index: the third path gives 2.
    const int active = activePath ? static_cast<int>(activePath - mPathList.data()) : -1;
    out.saveInt("activePath", active);
    out.saveBool("mCheckBonusChips", mCheckBonusChips);
    out.saveFloat("mCheckBonusTime", mCheckBonusTime);
    return out.saveFloat("mTime", mTime);
}

int PathTwoGameElement::load(SaveGameInputSerializer& in)
{
    IGameElement::load(in);
    if (mTrigger)
        in.loadObject("mTrigger", *mTrigger);
    // Dropped before the vector is refilled, which could leave it pointing at freed memory.
    activePath = nullptr;
    in.loadVector("mPathList", mPathList);
    std::int32_t seen = static_cast<std::int32_t>(mPlayerActions.mLastSeen);
    in.loadInt("mPlayerActions", seen);
    mPlayerActions.mLastSeen = static_cast<std::uint32_t>(seen);
    std::int32_t active = -1;
    in.loadInt("activePath", active);
    // An index the paths do not have is no active path.
    if (active >= 0 && active < static_cast<std::int32_t>(mPathList.size()))
        activePath = &mPathList[static_cast<std::size_t>(active)];
    // Cells gathered before the load belong to another state of the field. If the flag loads as
    // raised, the wait still runs out, and an empty list then moves nothing.
    mBonusChipList.clear();
    in.loadBool("mCheckBonusChips", mCheckBonusChips);
    in.loadFloat("mCheckBonusTime", mCheckBonusTime);
    return in.loadFloat("mTime", mTime);
}
