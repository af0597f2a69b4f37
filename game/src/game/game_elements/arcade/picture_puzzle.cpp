/*
 * Runs a swapping puzzle: pieces are dealt away from their homes, and picking two of them makes
 * them slide into each other's places. Loading binds the pieces to scene nodes, records their
 * positions as slots, then deals the slots out. A move's chip goes from onChipsDestroyed through
 * findPiece to select, which marks a first piece and swaps on a second. mByGroup decides whether
 * chips pick pieces by group or by zone. Arrivals are noticed in getProgress, which therefore
 * changes state as well as reporting it.
 */
#include "game/game_elements/arcade/picture_puzzle.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "core/random.h"
#include "game/game_elements/core/element_names.h"
#include "game/game_elements/core/element_parameters.h"
#include "game/game_elements/core/field_visibility.h"
#include "game/game_elements/core/goal_scene.h"
#include "game/game_elements/core/goal_trigger.h"
#include "game/game_field/chip.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Pieces past this index are never selected.
constexpr int kSelectablePieces = 9;

// Exact comparison without a tolerance, so a slot differing by the smallest fraction counts as
// another place.
bool samePlace(VX::Vector2<float> a, VX::Vector2<float> b) { return a.x == b.x && a.y == b.y; }

std::size_t drawRandom() { return static_cast<std::size_t>(VX::rand15()); }

} // namespace

PuzzleGameElement::PuzzleGameElement(GameElementsManager* manager, ElementHost* owner)
    : PuzzleGameElement(manager, owner, false)
{
}

// The mode is fixed here for the element's life: false picks pieces by the cells of their zones,
// true by the group of the chip.
PuzzleGameElement::PuzzleGameElement(GameElementsManager* manager, ElementHost* owner, bool byGroup)
    : IGameElement(manager, owner), mByGroup(byGroup)
{
}

// The callback given to the trigger captures this element and must not outlive it.
PuzzleGameElement::~PuzzleGameElement() { goal_trigger::release(manager, mTrigger); }

PuzzleTwoGameElement::PuzzleTwoGameElement(GameElementsManager* manager, ElementHost* owner)
    : PuzzleGameElement(manager, owner, true)
{
}

void PuzzleGameElement::loadParameters(const pugi::xml_node& node)
{
    mTrigger = goal_trigger::watchDestroyedChips(manager, [this](std::vector<Chip*>* chips) { onChipsDestroyed(chips); });
    mPuzzleScene.reset(ElementParameters::scene("puzzleScene", getStringParameter(node, "puzzleScene")));
    mGridScene.reset(AE::loadScene("puzzle_grid_tpl_xml"));
    mRightPairSound = ElementSound("right_pair_sound");

    puzzle::forEachPicture(node, [this](const puzzle::PictureEntry& entry, const pugi::xml_node& zone) {
        readPiece(entry, zone);
    });
    // The slots take the pieces' positions before the deal moves them; swapping these two calls
    // would leave the deal without slots.
    buildSlots();
    shufflePieces();
    mFade = puzzle::FadeIn{};
}

void PuzzleGameElement::readPiece(const puzzle::PictureEntry& entry, const pugi::xml_node& zone)
{
    if (!mPuzzleScene)
        return;
    auto piece = std::make_unique<PuzzlePiece>();
    if (!piece->node.bind(mPuzzleScene.get(), entry.node))
    {
        ElementParameters::warn("configName", "lists the node \"" + entry.node + "\", which the puzzle scene lacks; the piece is left out");
        return;
    }
    // The selected and placed frames are shown by the node's first child.
    if (piece->node.node->getChildren().empty())
        ElementParameters::warn("configName", "lists the node \"" + entry.node + "\", which has no child to show its selection");
    // In the group mode a piece has neither a bound mininode nor a zone, so code that uses them
    // has to look at mByGroup or cope with an empty part.
    if (mByGroup)
        piece->group = entry.group;
    else
    {
        piece->mininode.bind(mPuzzleScene.get(), entry.mininode);
        piece->zone.loadFromXml(zone);
    }
    mPieces.push_back(std::move(piece));
}

// Slot i is the home of piece i, and its piece pointer stays valid because mPieces holds the
// pieces by unique_ptr.
void PuzzleGameElement::buildSlots()
{
    mSlots.clear();
    for (const auto& piece : mPieces)
        mSlots.push_back({piece->node.position, piece->mininode.position, piece->zone.mCells, true, piece.get()});
}

// Deals in two passes: the slots are chosen first and the pieces laid afterwards, because
// dealLastPiece may still change an earlier choice. The pointers in dealt point into mSlots, which
// must not grow or shrink meanwhile.
void PuzzleGameElement::shufflePieces()
{
    const std::size_t count = mPieces.size();
    std::vector<const PuzzleHomeSlot*> dealt(count, nullptr);
    for (std::size_t i = 0; i + 1 < count; ++i)
    {
        const VX::Vector2<float> home = mPieces[i]->node.home;
        // The first test asks for a free slot away from the piece's home, the second for any free
        // slot.
        const int slot = puzzle::pickSlot(
            mSlots.size(), drawRandom,
            [&](std::size_t k) { return mSlots[k].free && !samePlace(mSlots[k].nodePosition, home); },
            [&](std::size_t k) { return mSlots[k].free; });
        if (slot < 0)
            continue;
        mSlots[slot].free = false;
        dealt[i] = &mSlots[slot];
    }
    if (count > 0)
        dealLastPiece(count - 1, dealt);

    for (std::size_t i = 0; i < count; ++i)
    {
        PuzzlePiece& piece = *mPieces[i];
        // A piece that was dealt nothing falls back to its own slot; the pointer difference turns
        // the slot back into its index.
        const PuzzleHomeSlot* slot = dealt[i] ? dealt[i] : &mSlots[i];
        lay(piece, static_cast<int>(slot - mSlots.data()), -1, -1.0f);
    }
}

// Puts a piece at a place, at rest or partway through a slide. With leftPlace -1 the start of the
// slide is the place itself, and slideTime -1 goes with it for a piece at rest.
void PuzzleGameElement::lay(PuzzlePiece& piece, int place, int leftPlace, float slideTime)
{
    const PuzzleHomeSlot& slot = mSlots[static_cast<std::size_t>(place)];
    const PuzzleHomeSlot& left = mSlots[static_cast<std::size_t>(leftPlace >= 0 ? leftPlace : place)];
    piece.place = place;
    piece.leftPlace = leftPlace;
    piece.node.resume(slot.nodePosition, left.nodePosition, slideTime);
    piece.mininode.resume(slot.mininodePosition, left.mininodePosition, slideTime);
    if (!mByGroup)
        piece.zone.mCells = slot.cells;
}

// The last piece has no choice but the slot still free. If that is its own, it trades with a
// random earlier piece: with 3 pieces and slot 2 left, a draw of 5 gives k = 5 % 2 = 1, so piece 2
// takes piece 1's slot and piece 1 gets slot 2.
void PuzzleGameElement::dealLastPiece(std::size_t last, std::vector<const PuzzleHomeSlot*>& dealt)
{
    const auto free = std::find_if(mSlots.begin(), mSlots.end(), [](const PuzzleHomeSlot& s) { return s.free; });
    if (free == mSlots.end())
        return;
    free->free = false;
    // Its own place goes to one of the pieces dealt before it; a puzzle of one piece has none and
    // keeps its piece home.
    if (free->piece == mPieces[last].get() && last > 0)
    {
        // The check for last > 0 also keeps this remainder from dividing by zero.
        const std::size_t k = drawRandom() % last;
        dealt[last] = dealt[k];
        dealt[k] = &*free;
        return;
    }
    dealt[last] = &*free;
}

void PuzzleGameElement::activate()
{
    goal_trigger::switchOn(mTrigger);
    puzzle::resetPlayerMoveCount(owner);
    mLastMove.mLastSeen = 0;
}

void PuzzleGameElement::deactivate() { goal_trigger::switchOff(mTrigger); }

void PuzzleGameElement::restoreAfterLoad()
{
    // The save holds only "mActive": the trigger and the move seen come back as activate left them.
    goal_trigger::switchOn(mTrigger);
    mLastMove.mLastSeen = playerMoveCount(owner);
}

int PuzzleGameElement::save(SaveGameOutputSerializer& out)
{
    IGameElement::save(out);
    std::vector<int> places, leftPlaces, placed;
    std::vector<float> slideTimes;
    for (const auto& piece : mPieces)
    {
        places.push_back(piece->place);
        // leftPlace keeps its old value once a slide has ended, so it is saved only while the
        // piece is moving.
        leftPlaces.push_back(piece->node.sliding() ? piece->leftPlace : -1);
        slideTimes.push_back(piece->node.slideTime());
        placed.push_back(piece->placed ? 1 : 0);
    }
    puzzle::saveInts(out, "mPlaces", places);
    puzzle::saveInts(out, "mLeftPlaces", leftPlaces);
    puzzle::saveSlideTimes(out, slideTimes);
    puzzle::saveInts(out, "mPlaced", placed);
    out.saveInt("mFirstSelected", mFirstSelected);
    return mFade.save(out);
}

// All lists are checked before the first piece is laid, so a refused save leaves the fresh deal
// untouched.
bool PuzzleGameElement::loadArrangement(SaveGameInputSerializer& in)
{
    const std::size_t count = mPieces.size();
    std::vector<int> places, leftPlaces, placed;
    if (!puzzle::loadInts(*this, in, "mPlaces", count, places) || !puzzle::loadInts(*this, in, "mLeftPlaces", count, leftPlaces) ||
        !puzzle::loadInts(*this, in, "mPlaced", count, placed))
        return false;
    if (!puzzle::onePerPlace(places, mSlots.size()) || !puzzle::placesOrNone(leftPlaces, mSlots.size()))
        return false;
    const std::vector<float> slideTimes = puzzle::loadSlideTimes(in, count);
    for (std::size_t i = 0; i < count; ++i)
    {
        PuzzlePiece& piece = *mPieces[i];
        // A slide needs both a place it left and a time of 0 or more; lacking either, the piece is
        // laid at rest with -1 for both.
        const float time = leftPlaces[i] >= 0 ? slideTimes[i] : -1.0f;
        lay(piece, places[i], time >= 0.0f ? leftPlaces[i] : -1, time);
        puzzle::setFirstChildFrame(piece.node.node, 0);
        puzzle::setFirstChildFrame(piece.mininode.node, 0);
        // Found home is where the piece rests at its home: its effect is not played again.
        piece.placed = placed[i] != 0 && !piece.node.sliding() && piece.node.atHome();
        if (piece.placed)
            for (puzzle::PieceNode* part : {&piece.node, &piece.mininode})
                puzzle::setFirstChildFrame(part->node, mPlacedFrame, false);
    }
    std::int32_t first = -1;
    in.loadInt("mFirstSelected", first);
    // Limited like findPiece: with 12 pieces a saved 8 is kept, while 9 becomes -1.
    mFirstSelected = first >= 0 && first < std::min(static_cast<int>(count), kSelectablePieces) ? first : -1;
    if (mFirstSelected >= 0)
    {
        puzzle::setFirstChildFrame(mPieces[static_cast<std::size_t>(mFirstSelected)]->node.node, mSelectedFrame);
        puzzle::setFirstChildFrame(mPieces[static_cast<std::size_t>(mFirstSelected)]->mininode.node, mSelectedFrame);
    }
    mSecondSelected = -1;
    return true;
}

int PuzzleGameElement::load(SaveGameInputSerializer& in)
{
    const int result = IGameElement::load(in);
    if (loadArrangement(in))
        mFade.load(in);
    return result;
}

// Returns the first match or -1. In the zone mode a placed piece can no longer be picked; in the
// group mode it can, and so may leave its home again.
int PuzzleGameElement::findPiece(const Chip& chip) const
{
    const int count = std::min(static_cast<int>(mPieces.size()), kSelectablePieces);
    for (int i = 0; i < count; ++i)
    {
        const PuzzlePiece& piece = *mPieces[i];
        if (mByGroup ? piece.group == chip.mGroup : !piece.placed && puzzle::zoneHoldsChip(chip, piece.zone.mCells))
            return i;
    }
    return -1;
}

void PuzzleGameElement::onChipsDestroyed(std::vector<Chip*>* chips)
{
    const Chip* chip = puzzle::chipOfPuzzleMove(mLastMove, owner, *chips);
    if (!chip)
        return;
    const int index = findPiece(*chip);
    if (index < 0)
        return;
    select(index);
}

// The first pick marks a piece, the same pick again unmarks it, and a different one swaps the two.
void PuzzleGameElement::select(int index)
{
    PuzzlePiece& piece = *mPieces[index];
    if (mFirstSelected == -1)
    {
        puzzle::setFirstChildFrame(piece.node.node, mSelectedFrame);
        puzzle::setFirstChildFrame(piece.mininode.node, mSelectedFrame);
        mFirstSelected = index;
        return;
    }
    if (mSecondSelected != -1)
        return;
    if (index == mFirstSelected)
    {
        mFirstSelected = -1;
        puzzle::setFirstChildFrame(piece.node.node, 0);
        puzzle::setFirstChildFrame(piece.mininode.node, 0);
        return;
    }
    // The second selection lasts only for the swap and both are clear on return, so a save needs
    // to hold only the first.
    mSecondSelected = index;
    swapPieces(piece, *mPieces[mFirstSelected]);
    mFirstSelected = -1;
    mSecondSelected = -1;
}

// Exchanges everything tied to a place: node positions, slot indices and, in the zone mode,
// mininodes and cells. Without the cells, a chip would go on picking the piece that used to lie
// there.
void PuzzleGameElement::swapPieces(PuzzlePiece& a, PuzzlePiece& b)
{
    const auto slide = [](puzzle::PieceNode& first, puzzle::PieceNode& second) {
        puzzle::setFirstChildFrame(first.node, 0);
        puzzle::setFirstChildFrame(second.node, 0);
        // Copied before slideTo is called on first, as second still needs the position first had.
        const VX::Vector2<float> from = first.position;
        first.slideTo(second.position);
        second.slideTo(from);
    };
    slide(a.node, b.node);
    // The old places are noted before the exchange: pieces at 2 and 5 get leftPlace 2 and 5, then
    // place 5 and 2. A save made during the slide uses both ends.
    a.leftPlace = a.place;
    b.leftPlace = b.place;
    std::swap(a.place, b.place);
    if (!mByGroup)
    {
        slide(a.mininode, b.mininode);
        std::swap(a.zone.mCells, b.zone.mCells);
    }
}

void PuzzleGameElement::update(float dt)
{
    mFade.update(dt);
    // The two factors multiply, so the puzzle shows fully only when the field is visible and its
    // own fade has finished.
    goal_scene::setAlpha(mPuzzleScene.get(), fieldVisibility(owner) * mFade.factor);
    if (mGridScene)
        mGridScene->update(dt);
    if (mPuzzleScene)
        mPuzzleScene->update(dt);
    for (const auto& piece : mPieces)
    {
        piece->node.follow(dt);
        piece->mininode.follow(dt);
    }
}

void PuzzleGameElement::drawMiddleLayers()
{
    if (mPuzzleScene)
        AE::drawScene(mPuzzleScene.get());
}

// The effect is on the node itself in the group mode and on the mininode otherwise. Setting placed
// makes the sound and effect play once per arrival, since getProgress calls this only for pieces
// not yet placed.
void PuzzleGameElement::markPlaced(PuzzlePiece& piece)
{
    puzzle::playMarker(mByGroup ? piece.node.node : piece.mininode.node, "inclusion_effect");
    mRightPairSound.play();
    piece.placed = true;
    for (puzzle::PieceNode* part : {&piece.node, &piece.mininode})
        puzzle::setFirstChildFrame(part->node, mPlacedFrame, false);
}

// Goes through all pieces even after finding one away from home, because each may have an arrival
// to mark or, in the group mode, a departure to undo. Without pieces the result is 1.0.
float PuzzleGameElement::getProgress()
{
    bool solved = true;
    for (const auto& owned : mPieces)
    {
        PuzzlePiece& piece = *owned;
        if (!piece.node.atHome())
        {
            solved = false;
            // A piece of the group puzzle may leave home again: its arrival effect starts over.
            if (mByGroup && piece.placed)
            {
                if (AE::Marker* marker = piece.node.node->findMarker("inclusion_effect"))
                {
                    marker->play(true);
                    marker->stop(true);
                }
                piece.placed = false;
            }
            continue;
        }
        if (!piece.placed)
            markPlaced(piece);
    }
    return solved ? 1.0f : 0.0f;
}
