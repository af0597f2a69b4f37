/*
 * Runs rows of coloured cells that climb the field and are cleared by destroying chips of their
 * group on them. A new move that hits no line adds one at the bottom and lifts the living ones; a
 * hit marks the line and its touching lines of the same group dead, and after a shared delay
 * update removes them and lets the rest fall. mCellsList changes at once and decides hits, falls
 * and failure, while mPosition follows through the rise and drop animations and serves the
 * drawing. The list runs from oldest to newest line, which createLine and dropLines depend on.
 */
#include "game/game_elements/arcade/tetris_lines.h"

#include "animationeditor/scene_drawing.h"
#include "animationeditor/marker.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "core/random.h"
#include "game/game_elements/arcade/marker_holder.h"
#include "game/game_elements/arcade/field_cells.h"
#include "game/game_elements/core/element_config.h"
#include "game/game_elements/core/element_host.h"
#include "game/game_elements/core/element_moves.h"
#include "game/game_elements/core/element_parameters.h"
#include "game/game_elements/core/field_visibility.h"
#include "game/game_elements/core/game_trigger.h"
#include "game/game_elements/core/goal_trigger.h"
#include "game/game_elements/core/stencil_mask.h"
#include "game/game_field/chip.h"
#include "game/game_field/game_field.h"
#include "game/game_field/game_field_properties.h"
#include "game/game_field/swap_field_controller.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"
#include "particles/particle_fx.h"
#include "particles/particle_system.h"
#include "render/animation.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMaxLength = 9;
// Moves of a stage: a million stands for "the last stage never ends".
constexpr int kMaxStageActions = 100000000;
// Rows count downward. A line made at row 10 lies just under the bottom row 9, and the lift that
// follows its creation brings it into view.
constexpr int kBelowField = 10;
constexpr int kBottomRow = 9;

// A fresh random fraction, 0 and 1 included.
float fraction() { return static_cast<float>(VX::rand15() / 32767.0); }

VX::Color groupTint(int group)
{
    static constexpr float kTints[6][3] = {{0.6f, 0.08f, 0.12f}, {0.23f, 0.5f, 0.07f}, {0.06f, 0.42f, 0.65f},
                                           {0.92f, 0.74f, 0.07f}, {0.9f, 0.34f, 0.03f}, {0.26f, 0.16f, 0.56f}};
    // A group without a tint gives a fully transparent colour instead of reading outside the
    // table.
    if (group < 1 || group > 6)
        return VX::Color(0.0f, 0.0f, 0.0f, 0.0f);
    const float* tint = kTints[group - 1];
    return VX::Color(tint[0], tint[1], tint[2], 1.0f);
}

bool holds(const TetrisLines::ZoneLine& line, const VX::Vector2<int>& cell)
{
    return std::find(line.mCellsList.begin(), line.mCellsList.end(), cell) != line.mCellsList.end();
}

// The animation keeps the pointer and writes the line's position through it, so the line must stay
// at one address. The last duration is 0 because the last key is the resting place and leads
// nowhere: the drop lasts 0.4 + 0.1 + 0.1 = 0.6 s, the rise 0.5 s.
std::unique_ptr<VX::Animation> lineAnimation(VX::Vector2<float>* position, std::initializer_list<float> frames)
{
    auto animation = std::make_unique<VX::Animation>();
    animation->bindParameter("pos", position);
    for (const float duration : frames)
        animation->addFrame(duration);
    animation->mPlaying = false;
    return animation;
}

// A flight as the save left it: its keys, its time, the line placed on it. A damaged one is left
// out, and the line stands at rest.
void resumeFlight(VX::Animation& flight, float time, std::initializer_list<VX::Vector2<float>> keys)
{
    // A time equal to the full length is a finished flight and is refused too. Time and keys are
    // all checked before the first key is written, so a refused flight leaves the animation
    // stopped as it was.
    if (!std::isfinite(time) || time < 0.0f || time >= flight.getTotalLength())
        return;
    for (const VX::Vector2<float>& key : keys)
        if (!std::isfinite(key.x) || !std::isfinite(key.y))
            return;
    unsigned frame = 0;
    for (const VX::Vector2<float>& key : keys)
        flight.getKeyValue<VX::Vector2<float>>("pos", frame++) = key;
    flight.mTime = time;
    flight.mPlaying = true;
    // A step of 0 moves the line to its point of the flight at once, without advancing the time.
    flight.update(0.0f);
}

} // namespace

// mMaxLength is not written; TetrisLines::load fills it in for stages that the configuration does
// not have.
int TetrisLines::Stage::save(SaveGameOutputSerializer& out)
{
    out.saveInt("mActions", mActions);
    return out.saveInt("mMinLength", mMinLength);
}

int TetrisLines::Stage::load(SaveGameInputSerializer& in)
{
    in.loadInt("mActions", mActions);
    return in.loadInt("mMinLength", mMinLength);
}

int TetrisLines::ZoneLineDef::save(SaveGameOutputSerializer& out)
{
    saveCells(out, "mCellsList", mCellsList);
    out.saveInt("mLenght", mLenght);
    out.saveInt("mGroup", mGroup);
    out.saveBool("mDead", mDead);
    out.saveVector2("mPosition", mPosition);
    out.saveFloat("mDropTime", mDropTime);
    out.saveFloat("mRiseTime", mRiseTime);
    return out.saveVector2("mFlightFrom", mFlightFrom);
}

int TetrisLines::ZoneLineDef::load(SaveGameInputSerializer& in)
{
    loadCells(in, "mCellsList", mCellsList);
    in.loadInt("mLenght", mLenght);
    in.loadInt("mGroup", mGroup);
    in.loadBool("mDead", mDead);
    const int result = in.loadVector2("mPosition", mPosition);
    // A save from before flights were kept: the line stands at rest.
    if (in.findElement("mFlightFrom"))
    {
        in.loadFloat("mDropTime", mDropTime);
        in.loadFloat("mRiseTime", mRiseTime);
        in.loadVector2("mFlightFrom", mFlightFrom);
    }
    return result;
}

TetrisLines::ZoneLine::ZoneLine() = default;
TetrisLines::ZoneLine::~ZoneLine() = default;

TetrisLines::TetrisLines(GameElementsManager* manager, ElementHost* owner, bool unlimited)
    : IGameElement(manager, owner), mUnlimited(unlimited)
{
}

TetrisLines::~TetrisLines()
{
    lines.clear();
    if (auto* particles = VX::ParticleSystem::getSingletonPtr())
        particles->releaseFX(mRowEffect);
    goal_trigger::release(manager, mTrigger);
}

void TetrisLines::loadParameters(const pugi::xml_node& node)
{
    mTrigger = goal_trigger::watchDestroyedChips(manager, [this](std::vector<Chip*>* chips) { onChipsDestroyed(chips); });
    mHitsGoal = ElementParameters::count(node, "hitsCount", 0, 0, 9999);
    // Only the failure ends an unlimited game: a goal would finish it after one line, with the
    // elements switched off and the game never over.
    if (mUnlimited && mHitsGoal > 0)
    {
        ElementParameters::warn("hitsCount", "gives the unlimited lines a goal they cannot have; it is ignored");
        mHitsGoal = 0;
    }
    if (auto* particles = VX::ParticleSystem::getSingletonPtr())
        mRowEffect = particles->createFX("delete_an_entire_row_1_cell_fx", false);
    mStencil.reset(AE::loadScene("gamefield_stencil_xml"));
    mWarning.reset(AE::loadScene("tetris_warning_xml"));
    if (mWarning)
    {
        mWarning->play(true);
        mWarning->setEnabled(false);
    }
    pugi::xml_document config;
    if (loadElementConfig(configName(node), config))
        readStages(config.child("root"));
    mConfiguredStages = mStagesList.size();
    // No move count equals -1, so the first update, finding no lines, takes count 0 as a new move
    // and creates the first line.
    mActionsCount = -1;
    if (owner && owner->mGameField && owner->mGameField->mFieldController)
        owner->mGameField->mFieldController->mMoveCounter = 0;
    mCreateSound = ElementSound("create_line_sound");
    mDeleteSound = ElementSound("delete_line_sound");
}

void TetrisLines::readStages(const pugi::xml_node& root)
{
    mStagesList.clear();
    for (const pugi::xml_node stage : root.children("stage"))
    {
        Stage record{ElementParameters::attribute(stage, "actions", 0, kMaxStageActions), ElementParameters::attribute(stage, "minlength"), ElementParameters::attribute(stage, "maxlength")};
        if (mUnlimited)
        {
            // In the unlimited game a "maxlength" of 0 means the widest line, and reversed bounds
            // are exchanged: 6 and 4 become 4 to 6. The zero must be replaced first, or the
            // exchange would turn it into the minimum.
            if (record.mMaxLength == 0)
                record.mMaxLength = kMaxLength;
            if (record.mMaxLength < record.mMinLength)
                std::swap(record.mMaxLength, record.mMinLength);
        }
        mStagesList.push_back(record);
    }
}

VX::Vector2<float> TetrisLines::cellPoint(const VX::Vector2<int>& cell) const { return fieldCellPoint(owner, cell); }

// Both animations are bound to mPosition inside this heap object. Moving the unique_ptr into the
// list, or erasing a neighbour, leaves that address alone; copying the line itself would not.
std::unique_ptr<TetrisLines::ZoneLine> TetrisLines::makeLine() const
{
    auto line = std::make_unique<ZoneLine>();
    line->mPlate.reset(AE::loadScene("tetris_plashka_xml"));
    line->mDrop = lineAnimation(&line->mPosition, {0.4f, 0.1f, 0.1f, 0.0f});
    line->mRise = lineAnimation(&line->mPosition, {0.5f, 0.0f});
    return line;
}

void TetrisLines::createLine()
{
    std::unique_ptr<ZoneLine> line = makeLine();
    float minimum = 1.0f;
    float maximum = 1.0f;
    // A stage's mActions is the last move it serves, so the table has to be in rising order. With
    // stages at 10 and 30, move 10 uses the first, moves 11 to 30 the second, and move 31 finds
    // none and keeps the length of 1 set above.
    const auto stage = std::find_if(mStagesList.begin(), mStagesList.end(),
                                    [&](const Stage& s) { return s.mActions >= mActionsCount; });
    if (stage != mStagesList.end())
    {
        minimum = static_cast<float>(std::min(stage->mMinLength, kMaxLength));
        maximum = static_cast<float>(std::min(stage->mMaxLength, kMaxLength));
    }
    int length = 0;
    if (lines.empty())
    {
        const float spread = maximum - minimum;
        const int column = static_cast<int>(spread <= 0.0f ? 0.0f : spread * fraction());
        // The extra 1 makes up for the cut to a whole number; without it the longest line would
        // need a fraction of exactly 1. With lengths 2 to 9 and column 3 the room is 7, and a
        // fraction of 0.5 gives 4.5, so 4 cells in columns 3 to 6.
        const float room = maximum - static_cast<float>(column) + 1.0f;
        length = static_cast<int>(room <= minimum ? minimum : minimum + (room - minimum) * fraction());
        line->mGroup = VX::rand15() % 5 + 1;
        // A stage of length 0 would make a line without cells, which nothing could anchor on.
        length = std::max(length, 1);
        for (int i = 0; i < length; ++i)
            line->mCellsList.emplace_back(column + i, kBelowField);
    }
    else
    {
        const auto& newest = lines.back()->mCellsList;
        // The new line is built around a cell directly below a random cell of the newest line, so
        // the two always touch. Taking the remainder by size needs a line with cells, which is why
        // createLine and load keep empty ones out.
        const VX::Vector2<int> anchor = newest[static_cast<std::size_t>(VX::rand15()) % newest.size()];
        const int x0 = anchor.x;
        const int row = anchor.y + 1;
        line->mGroup = VX::rand15() % 5 + 1;
        // Adding 0.99 lets the cut reach the maximum but not pass it: for 2 to 5 the draw lies
        // between 2 and 5.99 and gives 2, 3, 4 or 5.
        const float top = maximum + 0.99f;
        length = std::max(static_cast<int>(top <= minimum ? minimum : minimum + (top - minimum) * fraction()), 1);
        const float leftShare = static_cast<float>(x0) / 9.0f;
        const float rightShare = static_cast<float>(9 - x0) / 9.0f;
        int left = 0;
        int right = 0;
        // The line grows toward the side with more room if it fits there, otherwise it is shared
        // out by the room on each side. Anchor 2 with length 4 goes right and fills columns 2 to
        // 5. Anchor 4 with length 6 does not fit in the 5 columns from the anchor on, so left
        // becomes 2 and right 3, which gives columns 2 to 6; the anchor cell is counted in right.
        const bool rightOnly = rightShare >= leftShare && length < 9 - x0;
        const bool leftOnly = rightShare < leftShare && length < x0;
        if (rightOnly)
            right = length;
        else if (leftOnly)
            left = length;
        else
        {
            left = static_cast<int>(leftShare * static_cast<float>(length));
            right = static_cast<int>(rightShare * static_cast<float>(length));
        }
        for (int k = 0; k < left; ++k)
            line->mCellsList.emplace_back(x0 - left + k, row);
        line->mCellsList.emplace_back(x0, row);
        for (int k = 1; k < right; ++k)
            line->mCellsList.emplace_back(x0 + k, row);
    }
    // This is the length that was drawn; hits, falls and drawing go by mCellsList instead.
    line->mLenght = length;
    line->mPosition = cellPoint(line->mCellsList.front());
    lines.push_back(std::move(line));
    mCreateSound.play();
}

void TetrisLines::liftLines()
{
    for (auto& line : lines)
    {
        // Dead lines stay where they were hit until they are removed, so their row effect does not
        // wander.
        if (line->mDead)
            continue;
        for (auto& cell : line->mCellsList)
            cell.y -= 1;
        startRise(*line, cellPoint(line->mCellsList.front()));
    }
}

// Raises the lines at most once per move. If move 7 hits a line, its count is recorded and nothing
// rises; later batches of move 7 find the same count and change nothing, and move 8 without a hit
// adds a line. An empty field gets a new line in either case.
void TetrisLines::advanceLines(bool noHit)
{
    const std::int64_t count = playerMoveCount(owner);
    if (count != mActionsCount)
    {
        mActionsCount = static_cast<std::int32_t>(count);
        if (noHit || lines.empty())
        {
            createLine();
            liftLines();
        }
    }
    else if (lines.empty())
    {
        createLine();
        liftLines();
    }
}

void TetrisLines::onChipsDestroyed(std::vector<Chip*>* chips)
{
    bool noHit = true;
    for (const Chip* chip : *chips)
    {
        const VX::Vector2<int> cell(static_cast<int>(chip->mPosition.x), static_cast<int>(chip->mPosition.y));
        for (std::size_t i = 0; i < lines.size(); ++i)
        {
            ZoneLine* line = lines[i].get();
            // A moving line cannot be hit directly, because its cells are already at the new row
            // while it is still drawn on the way there.
            if (line->mDrop->isPlaying() || line->mRise->isPlaying() || !holds(*line, cell))
                continue;
            if (chip->mGroup == line->mGroup && cell.y <= kBottomRow && !line->mDead)
            {
                hitLine(line, line->mGroup);
                noHit = false;
                mClearing = true;
                mDeleteSound.play();
            }
        }
    }
    // In the unlimited game the effect restarts only at the beginning of a clearing, when the
    // timer is still 0. Otherwise each batch that arrives during the clearing restarts it.
    if (mClearing && mRowEffect && (!mUnlimited || mClearTimer == 0.0f))
        mRowEffect->restart();
    advanceLines(noHit);
}

TetrisLines::ZoneLine* TetrisLines::findLineAt(const VX::Vector2<int>& cell) const
{
    for (const auto& line : lines)
        if (holds(*line, cell))
            return line.get();
    return nullptr;
}

// Spreads from line to line through the four neighbours of each cell. The group test at the top
// stops the spread at another colour, and marking the line dead before looking around keeps two
// touching lines from calling each other forever. Lines still moving are taken as well, though a
// chip cannot hit them directly.
void TetrisLines::hitLine(ZoneLine* line, int group)
{
    if (!line || line->mGroup != group)
        return;
    line->mDead = true;
    for (const VX::Vector2<int>& cell : line->mCellsList)
    {
        const VX::Vector2<int> neighbours[4] = {
            {cell.x, cell.y - 1}, {cell.x, cell.y + 1}, {cell.x + 1, cell.y}, {cell.x - 1, cell.y}};
        for (const VX::Vector2<int>& next : neighbours)
        {
            ZoneLine* other = findLineAt(next);
            if (other && other != line && !other->mDead)
                hitLine(other, line->mGroup);
        }
    }
}

void TetrisLines::update(float dt)
{
    const float visibility = fieldVisibility(owner);
    if (mWarning)
    {
        if (mUnlimited)
            fadeNode(mWarning.get(), visibility);
        mWarning->update(dt);
    }
    if (mClearing)
    {
        mClearTimer += dt;
        if (mRowEffect)
            mRowEffect->update(dt);
        // One timer serves all dead lines, so a line hit late in the delay goes together with the
        // first. Removal must come before the fall, as a dead line still in the list would hold up
        // the ones above it.
        if (mClearTimer >= kClearDelay)
        {
            mClearTimer = 0.0f;
            mClearing = false;
            removeDeadLines();
            dropLines();
        }
    }

    bool warn = false;
    mTopRow = kBelowField;
    for (std::size_t i = 0; i < lines.size();)
    {
        ZoneLine& line = *lines[i];
        if (line.mPlate)
            line.mPlate->update(dt);
        for (VX::Animation* animation : {line.mDrop.get(), line.mRise.get()})
        {
            if (!animation->isPlaying())
                continue;
            animation->update(dt);
            if (line.mPlate)
                line.mPlate->stopMarkers(true, false);
            // Any movement stops the plate's marker and clears this flag, so the marker plays
            // afresh once the line rests in rows 0 to 2.
            line.mPlateMarkerPlayed = false;
        }
        const int row = line.mCellsList.front().y;
        if (row < 3 && !line.mDrop->isPlaying() && !line.mRise->isPlaying() && !line.mPlateMarkerPlayed)
        {
            line.mPlateMarkerPlayed = true;
            AE::ISceneNode* holder = markerHolder(line.mPlate.get(), "s_plaha");
            if (AE::Marker* marker = holder ? holder->findMarker("s_plaha") : nullptr)
                marker->play(true);
        }
        mTopRow = std::min(mTopRow, row);
        if (row < 2)
            warn = true;
        // A line past the top is dropped from the list only after its rise has run out. Until then
        // it stays visible to getProgress, which fails the level on it. The index moves on only
        // when nothing was erased, so the next line is not skipped.
        if (row < 1 && line.mRise->mTime >= line.mRise->getTotalLength())
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
    if (lines.empty())
        advanceLines(false);

    if (mWarning)
    {
        mWarning->setEnabled(warn);
        if (warn)
            mWarning->enableChildren();
        else
            mWarning->disableChildren();
        const bool failed = owner && owner->mLevelFailed;
        if (warn && !failed && (mUnlimited || mActive))
            mWarning->play(true);
        else
        {
            mWarning->stop(true);
            mWarning->setTime(0.0f, true);
        }
    }
}

// Searches from the start after each removal, because erasing invalidates the iterator. The count
// goes up per line and not per hit, so one chip that clears three touching lines adds 3.
// onLineRemoved runs when the line is already gone.
void TetrisLines::removeDeadLines()
{
    for (;;)
    {
        const auto dead = std::find_if(lines.begin(), lines.end(), [](const auto& line) { return line->mDead; });
        if (dead == lines.end())
            return;
        if (owner && owner->mGameField)
            owner->mGameField->mGamePoints += static_cast<std::uint32_t>(kPointsPerCell * (*dead)->mCellsList.size());
        lines.erase(dead);
        mCurrentHitsCount += 1;
        onLineRemoved();
    }
}

bool TetrisLines::canLineFall(const ZoneLine* line) const
{
    if (!line)
        return false;
    for (const VX::Vector2<int>& cell : line->mCellsList)
    {
        // A line lies in a single row, so the cell below can only belong to another line; one
        // occupied cell is enough to hold up the whole line.
        if (cell.y + 1 > kBottomRow)
            return false;
        if (findLineAt({cell.x, cell.y + 1}))
            return false;
    }
    return true;
}

void TetrisLines::dropLines()
{
    const GameField* field = owner ? owner->mGameField : nullptr;
    const GameFieldProperties* grid = field ? field->workingGrid() : nullptr;
    // Goes from the newest line back, since each line is created below the one before it: a lower
    // line has settled before the line resting on it looks for room. The cells fall even without a
    // field; only the visible drop needs the grid.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
    {
        ZoneLine& line = **it;
        while (canLineFall(&line))
            for (auto& cell : line.mCellsList)
                cell.y += 1;
        const VX::Vector2<int> first = line.mCellsList.front();
        if (grid && first.x >= 0 && first.x < grid->mGridWidth && first.y >= 0 && first.y <= grid->mGridHeight)
            startDrop(line, cellPoint(first));
    }
}

// Falls from wherever the line is drawn now, even in mid-rise, then makes a small bounce: 0.4 s to
// the target, 0.1 s to a point 10 units less in y, 0.1 s back. A line already at its target is
// left alone, or it would bounce without having fallen.
void TetrisLines::startDrop(ZoneLine& line, VX::Vector2<float> target)
{
    if (target.x == line.mPosition.x && target.y == line.mPosition.y)
        return;
    line.mRise->mPlaying = false;
    VX::Animation& drop = *line.mDrop;
    drop.getKeyValue<VX::Vector2<float>>("pos", 0) = line.mPosition;
    drop.getKeyValue<VX::Vector2<float>>("pos", 1) = target;
    drop.getKeyValue<VX::Vector2<float>>("pos", 2) = {target.x, target.y - 10.0f};
    drop.getKeyValue<VX::Vector2<float>>("pos", 3) = target;
    drop.mTime = 0.0f;
    drop.mPlaying = true;
}

// Starts at the drawn position, so a rise that interrupts another flight shows no jump. The drop
// is stopped because both animations write the same mPosition.
void TetrisLines::startRise(ZoneLine& line, VX::Vector2<float> target)
{
    line.mDrop->mPlaying = false;
    VX::Animation& rise = *line.mRise;
    rise.getKeyValue<VX::Vector2<float>>("pos", 0) = line.mPosition;
    rise.getKeyValue<VX::Vector2<float>>("pos", 1) = target;
    rise.mTime = 0.0f;
    rise.mPlaying = true;
}

// Besides the share, this is where the level is failed, as soon as a line's row is above row 1. A
// failure already set keeps its reason. Clearing 3 lines of a goal of 4 gives 0.75; without a goal
// the result stays 0 and the division is avoided.
float TetrisLines::getProgress()
{
    if (owner)
        for (auto it = lines.rbegin(); it != lines.rend(); ++it)
            if ((*it)->mCellsList.front().y < 1)
            {
                if (!owner->mLevelFailed)
                {
                    owner->mLevelFailed = true;
                    owner->mLevelFailReason = 0;
                }
                break;
            }
    if (mHitsGoal <= 0)
        return 0.0f;
    return static_cast<float>(mCurrentHitsCount) / static_cast<float>(mHitsGoal);
}

void TetrisLines::activate()
{
    // A fresh start counts from 0. restoreAfterLoad leaves the count alone, so a continued game
    // keeps the lines cleared so far.
    mCurrentHitsCount = 0;
    goal_trigger::switchOn(mTrigger);
}

void TetrisLines::deactivate()
{
    goal_trigger::switchOff(mTrigger);
    if (mWarning)
        mWarning->stop(true);
}

void TetrisLines::restoreAfterLoad() { goal_trigger::switchOn(mTrigger); }

int TetrisLines::save(SaveGameOutputSerializer& out)
{
    IGameElement::save(out);
    if (mTrigger)
        out.saveObject("mTrigger", *mTrigger);
    out.saveEntries("zoneLinesDefs", lines.size(), [&](std::size_t i, const std::string& entry) {
        const ZoneLine& line = *lines[i];
        // A line still moving is saved at the place it comes to rest, and its flight beside it.
        ZoneLineDef record{line.mCellsList, line.mLenght, line.mGroup, line.mDead, line.mPosition};
        // The key numbers are those set by startDrop and startRise: key 0 is the start, and the
        // resting place is key 3 of a drop but key 1 of a rise. The load rebuilds the other keys
        // from these two points.
        if (line.mDrop->isPlaying())
        {
            record.mPosition = line.mDrop->getKeyValue<VX::Vector2<float>>("pos", 3);
            record.mDropTime = line.mDrop->mTime;
            record.mFlightFrom = line.mDrop->getKeyValue<VX::Vector2<float>>("pos", 0);
        }
        else if (line.mRise->isPlaying())
        {
            record.mPosition = line.mRise->getKeyValue<VX::Vector2<float>>("pos", 1);
            record.mRiseTime = line.mRise->mTime;
            record.mFlightFrom = line.mRise->getKeyValue<VX::Vector2<float>>("pos", 0);
        }
        out.saveObject(entry.c_str(), record);
    });
    out.saveInt("mActionsCount", mActionsCount);
    out.saveVector("mStagesList", mStagesList);
    return out.saveInt("mCurrentHitsCount", mCurrentHitsCount);
}

int TetrisLines::load(SaveGameInputSerializer& in)
{
    IGameElement::load(in);
    if (mTrigger)
        in.loadObject("mTrigger", *mTrigger);
    in.loadEntries(
        "zoneLinesDefs", kMaxSaveGamePointerSlots, [&](std::size_t) { lines.clear(); },
        [&](std::size_t, const std::string& entry) {
            ZoneLineDef record;
            in.loadObject(entry.c_str(), record);
            // A line without cells has no place on the field: a damaged save loses it.
            if (record.mCellsList.empty())
                return;
            std::unique_ptr<ZoneLine> line = makeLine();
            line->mCellsList = record.mCellsList;
            line->mLenght = record.mLenght;
            line->mGroup = record.mGroup;
            line->mDead = record.mDead;
            line->mPosition = record.mPosition;
            const VX::Vector2<float> rest = record.mPosition;
            // At most one flight may run, so the rise is tried only if the drop did not start. If
            // neither does, mPosition keeps the resting place from the record.
            resumeFlight(*line->mDrop, record.mDropTime, {record.mFlightFrom, rest, {rest.x, rest.y - 10.0f}, rest});
            if (!line->mDrop->isPlaying())
                resumeFlight(*line->mRise, record.mRiseTime, {record.mFlightFrom, rest});
            lines.push_back(std::move(line));
        });
    // The clearing is not saved: lines saved while dying are removed a second after the load.
    mClearing = std::any_of(lines.begin(), lines.end(), [](const auto& line) { return line->mDead; });
    mClearTimer = 0.0f;
    in.loadInt("mActionsCount", mActionsCount);
    in.loadVector("mStagesList", mStagesList);
    // Stages only the save knows have no maximum of their own: the widest line, as for "maxlength" 0.
    for (std::size_t i = mConfiguredStages; i < mStagesList.size(); ++i)
    {
        Stage& stage = mStagesList[i];
        stage.mMaxLength = kMaxLength;
        if (stage.mMaxLength < stage.mMinLength)
            std::swap(stage.mMaxLength, stage.mMinLength);
    }
    const int result = in.loadInt("mCurrentHitsCount", mCurrentHitsCount);
    // Handing the saved count back lets the next destroyed chips be compared with the move the
    // save stopped at. A count of -1 means no move was seen yet and is left out, as it would turn
    // into a huge unsigned number.
    if (mActionsCount >= 0 && owner && owner->mGameField && owner->mGameField->mFieldController)
        owner->mGameField->mFieldController->mMoveCounter = static_cast<std::uint32_t>(mActionsCount);
    return result;
}

void TetrisLines::drawBottomLayers()
{
    if (mWarning)
        AE::drawScene(mWarning.get());
    if (!mRowEffect)
        return;
    fadeEffect(mRowEffect, fieldVisibility(owner));
    // A single effect is moved and drawn once for each dead cell, so all cells show the same
    // moment of it.
    for (const auto& line : lines)
        if (line->mDead)
            for (const VX::Vector2<int>& cell : line->mCellsList)
            {
                mRowEffect->mPosition = cellPoint(cell);
                drawEffect(mRowEffect);
            }
}

void TetrisLines::drawMiddleLayers()
{
    drawThroughMask(mStencil.get(), [this] {
        for (const auto& line : lines)
            drawLineCells(*line);
    });
}

void TetrisLines::drawLineCells(ZoneLine& line)
{
    if (!line.mPlate)
        return;
    const GameField* field = owner ? owner->mGameField : nullptr;
    const float cellWidth = field ? field->mCellWidth : 90.0f;
    const float cellHeight = field ? field->mCellHeight : 90.0f;
    const float step = mUnlimited ? cellWidth : std::trunc(cellHeight);
    const VX::Color tint = groupTint(line.mGroup);
    const float visibility = fieldVisibility(owner);
    // One plate node serves the whole line: it is tinted, moved and drawn once per cell, and the
    // update by 0 refreshes it without advancing its time. Cell k is placed k steps right of
    // mPosition, so with a step of 90 the third cell is 180 further; this needs mCellsList to run
    // from left to right without gaps.
    for (std::size_t k = 0; k < line.mCellsList.size(); ++k)
    {
        tintNode(line.mPlate.get(), tint, visibility);
        line.mPlate->setWorldPosition({line.mPosition.x + static_cast<float>(k) * step, line.mPosition.y});
        line.mPlate->update(0.0f);
        AE::drawScene(line.mPlate.get());
    }
}
