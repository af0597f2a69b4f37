/*
 * Runs a matching game: hidden pictures are dealt to places at load, and the chip of a player's
 * move opens the picture whose zone holds it. Loading reads the pictures, records their positions
 * and cells as slots, then deals the pictures over those slots. From then on onChipsDestroyed
 * drives the state through mFirstSelected and mSecondSelected, indices into mPieces with -1 for
 * none, and either matchPair or the timer in update clears them. A save refers to pictures and
 * slots by index, so it depends on the order in which the level lists them.
 */
#include "game/game_elements/arcade/paires_game_element.h"

#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "core/random.h"
#include "game/game_elements/core/element_parameters.h"
#include "game/game_elements/core/field_visibility.h"
#include "game/game_elements/core/goal_scene.h"
#include "game/game_elements/core/goal_trigger.h"
#include "game/game_elements/core/scene_play_state.h"
#include "game/game_field/chip.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

#include <pugixml.hpp>

#include <cmath>
#include <string>

namespace {

constexpr int kMatchedFrame = 30;
constexpr float kWrongPairSeconds = 1.0f;

void closeNode(AE::ISceneNode* node)
{
    if (node)
        node->setTime(0.0f, true);
}

} // namespace

PairesGameElement::PairesGameElement(GameElementsManager* manager, ElementHost* owner) : IGameElement(manager, owner) {}

// The trigger's callback captures this element, so the trigger has to be released before the
// element is gone.
PairesGameElement::~PairesGameElement() { goal_trigger::release(manager, mTrigger); }

void PairesGameElement::loadParameters(const pugi::xml_node& node)
{
    mTrigger = goal_trigger::watchDestroyedChips(manager, [this](std::vector<Chip*>* chips) { onChipsDestroyed(chips); });
    mPuzzleScene.reset(AE::loadScene(getStringParameter(node, "puzzleScene").c_str()));
    mGridScene.reset(AE::loadScene("puzzle_grid_tpl_xml"));
    mImageOpenSound = ElementSound("image_open_sound");
    mRightPairSound = ElementSound("right_pair_sound");
    mWrongPairSound = ElementSound("wrong_pair_sound");

    puzzle::forEachPicture(node, [this](const puzzle::PictureEntry& entry, const pugi::xml_node& zone) {
        readPicture(entry, zone);
    });
    // The order matters: the slots copy the positions the scene gives its nodes, and the deal then
    // moves those nodes.
    buildSlots();
    shufflePictures();
    mFade = puzzle::FadeIn{};
}

void PairesGameElement::readPicture(const puzzle::PictureEntry& entry, const pugi::xml_node& zone)
{
    if (!mPuzzleScene)
        return;
    auto picture = std::make_unique<PairesPicture>();
    picture->group = entry.group;
    picture->node = AE::findNode(mPuzzleScene.get(), entry.node.c_str());
    picture->mininode = AE::findNode(mPuzzleScene.get(), entry.mininode.c_str());
    // Every picture is dealt a place of a picture with both nodes: one without its second node would
    // find no place left and show half of itself.
    if (!picture->node || !picture->mininode)
    {
        ElementParameters::warn("configName", "lists the nodes \"" + entry.node + "\" and \"" + entry.mininode +
                                                  "\", which the scene lacks; the picture is left out");
        return;
    }
    closeNode(picture->node);
    closeNode(picture->mininode);
    picture->zone.loadFromXml(zone);
    mPieces.push_back(std::move(picture));
}

// Slot i begins as the home of picture i. The positions are read from the live nodes, so a call
// after the deal would record the shuffled layout as the homes.
void PairesGameElement::buildSlots()
{
    mSlots.clear();
    for (const auto& picture : mPieces)
        mSlots.push_back({picture->node->getWorldPosition(), picture->mininode->getWorldPosition(), true,
                          picture->zone.mCells});
}

// Gives each picture a free slot and marks it used, so no two share one. The same test is passed
// twice to pickSlot because a picture may well be dealt its own place.
void PairesGameElement::shufflePictures()
{
    const auto draw = [this] {
        // The 0.01 keeps the highest draw in range: with 6 slots the span is 5.99, so r = 1 gives
        // index 5 and r = 0.5 gives 2. Without slots the span is negative and the draw is 0.
        const float r = static_cast<float>(VX::rand15()) / static_cast<float>(VX::kRand15Max);
        const float span = static_cast<float>(mSlots.size()) - 0.01f;
        return span > 0.0f ? static_cast<std::size_t>(r * span) : std::size_t{0};
    };
    const auto isFree = [this](std::size_t k) { return mSlots[k].free; };
    for (const auto& picture : mPieces)
    {
        const int index = puzzle::pickSlot(mSlots.size(), draw, isFree, isFree);
        if (index < 0)
            continue;
        mSlots[index].free = false;
        lay(*picture, index);
    }
}

// Moves both nodes and the cells together, so the zone that opens a picture goes where the picture
// goes. The slot's free flag is left alone; it matters only during the deal.
void PairesGameElement::lay(PairesPicture& picture, int place)
{
    const PairesSlot& slot = mSlots[static_cast<std::size_t>(place)];
    picture.place = place;
    picture.node->setWorldPosition(slot.nodePosition);
    picture.mininode->setWorldPosition(slot.mininodePosition);
    picture.zone.mCells = slot.cells;
}

int PairesGameElement::save(SaveGameOutputSerializer& out)
{
    IGameElement::save(out);
    std::vector<int> places, matched;
    for (const auto& picture : mPieces)
    {
        places.push_back(picture->place);
        matched.push_back(picture->matched ? 1 : 0);
    }
    puzzle::saveInts(out, "mPlaces", places);
    puzzle::saveInts(out, "mMatched", matched);
    out.saveInt("mFirstSelected", mFirstSelected);
    out.saveInt("mSecondSelected", mSecondSelected);
    out.saveBool("mWrongPair", mWrongPair);
    out.saveFloat("mWrongPairTime", mWrongPairTime);
    const int result = mFade.save(out);
    // A pair found just before the save flashes on from where its flash stood.
    scene_play_state::save(out, "mPuzzleScenePlay", {mPuzzleScene.get()});
    return result;
}

// Both lists are read and checked before any picture is touched, so a false return leaves the deal
// from loadParameters whole.
bool PairesGameElement::loadTable(SaveGameInputSerializer& in)
{
    const std::size_t count = mPieces.size();
    std::vector<int> places, matched;
    if (!puzzle::loadInts(*this, in, "mPlaces", count, places) || !puzzle::loadInts(*this, in, "mMatched", count, matched))
        return false;
    if (!puzzle::onePerPlace(places, mSlots.size()))
        return false;
    std::int32_t first = -1, second = -1;
    in.loadInt("mFirstSelected", first);
    in.loadInt("mSecondSelected", second);
    // An index outside the list, or one of a found picture, cannot be open.
    const auto openable = [&](std::int32_t index) {
        return index >= 0 && index < static_cast<int>(count) && matched[static_cast<std::size_t>(index)] == 0;
    };
    // A second open picture needs a different first one: saved 2 and 2 become 2 and -1, saved -1
    // and 4 become -1 and -1.
    mFirstSelected = openable(first) ? first : -1;
    mSecondSelected = mFirstSelected >= 0 && second != mFirstSelected && openable(second) ? second : -1;
    in.loadBool("mWrongPair", mWrongPair);
    in.loadFloat("mWrongPairTime", mWrongPairTime);
    // Two open pictures are a wrong pair waiting to close, and nothing else.
    mWrongPair = mSecondSelected >= 0;
    if (!std::isfinite(mWrongPairTime) || mWrongPairTime < 0.0f || !mWrongPair)
        mWrongPairTime = 0.0f;
    for (std::size_t i = 0; i < count; ++i)
    {
        PairesPicture& picture = *mPieces[i];
        lay(picture, places[i]);
        picture.matched = matched[i] != 0;
        const bool shown = picture.matched || static_cast<int>(i) == mFirstSelected || static_cast<int>(i) == mSecondSelected;
        closeNode(picture.node);
        closeNode(picture.mininode);
        if (shown)
            open(picture, mOpenFrame);
        // Has to follow open, which sets the node's frames recursively and would take the first
        // child back to mOpenFrame.
        if (picture.matched)
            puzzle::setFirstChildFrame(picture.node, kMatchedFrame);
    }
    return true;
}

int PairesGameElement::load(SaveGameInputSerializer& in)
{
    const int result = IGameElement::load(in);
    // The fade and play state belong to the saved table and are read only when it was accepted.
    // The play state comes last because loadTable resets the frames of the nodes.
    if (loadTable(in))
    {
        mFade.load(in);
        scene_play_state::load(in, "mPuzzleScenePlay", {mPuzzleScene.get()});
    }
    return result;
}

// The host's move count and the last count seen go to 0 together, so they agree when play starts.
void PairesGameElement::activate()
{
    goal_trigger::switchOn(mTrigger);
    puzzle::resetPlayerMoveCount(owner);
    mLastMove.mLastSeen = 0;
    mWrongPairTime = 0.0f;
}

void PairesGameElement::deactivate() { goal_trigger::switchOff(mTrigger); }

void PairesGameElement::restoreAfterLoad()
{
    // The save holds only "mActive": the trigger and the move seen come back as activate left them.
    goal_trigger::switchOn(mTrigger);
    mLastMove.mLastSeen = playerMoveCount(owner);
}

// Shows or hides a picture in both of its nodes; frame 0 is the closed state.
void PairesGameElement::open(const PairesPicture& picture, int frame)
{
    picture.node->setFrameRecursive(frame);
    puzzle::setFirstChildFrame(picture.mininode, frame);
}

// Turns one move into at most one picture. Found pictures are passed over in the search, and where
// zones overlap the lowest index wins.
void PairesGameElement::onChipsDestroyed(std::vector<Chip*>* chips)
{
    const Chip* chip = puzzle::chipOfPuzzleMove(mLastMove, owner, *chips);
    if (!chip)
        return;
    int index = -1;
    for (std::size_t i = 0; i < mPieces.size() && index < 0; ++i)
        if (!mPieces[i]->matched && puzzle::zoneHoldsChip(*chip, mPieces[i]->zone.mCells))
            index = static_cast<int>(i);
    if (index < 0)
        return;
    const PairesPicture& picture = *mPieces[index];

    if (mFirstSelected == -1)
    {
        open(picture, mOpenFrame);
        mFirstSelected = index;
        mImageOpenSound.play();
        return;
    }
    // Two pictures of different groups wait to close.
    if (mSecondSelected != -1)
        return;
    if (index == mFirstSelected)
    {
        mFirstSelected = -1;
        open(picture, 0);
        mImageOpenSound.play();
        return;
    }
    mSecondSelected = index;
    open(picture, mOpenFrame);
    if (picture.group == mPieces[mFirstSelected]->group)
    {
        matchPair();
        return;
    }
    // Both selections stay set while the time runs, so the check above ignores further picks until
    // update closes the pair.
    mWrongPairTime = 0.0f;
    mWrongPair = true;
    mWrongPairSound.play();
}

// Both selections must be set, as each is used as an index. They are cleared in the same call, so
// the next pick starts a new pair, while matched keeps these two out of later searches.
void PairesGameElement::matchPair()
{
    for (const int index : {mFirstSelected, mSecondSelected})
    {
        PairesPicture& picture = *mPieces[index];
        picture.matched = true;
        puzzle::playMarker(picture.mininode, "inclusion_effect");
        puzzle::setFirstChildFrame(picture.node, kMatchedFrame);
    }
    mSecondSelected = -1;
    mFirstSelected = -1;
    mRightPairSound.play();
}

void PairesGameElement::update(float dt)
{
    mFade.update(dt);
    goal_scene::setAlpha(mPuzzleScene.get(), fieldVisibility(owner) * mFade.factor);
    if (mWrongPair)
    {
        mWrongPairTime += dt;
        // The time is a sum of frame steps: with steps of 0.4 s it goes 0.4, 0.8, 1.2, and the
        // third update closes the pair.
        if (mWrongPairTime >= kWrongPairSeconds)
        {
            for (const int index : {mSecondSelected, mFirstSelected})
                if (index >= 0)
                {
                    closeNode(mPieces[index]->node);
                    closeNode(mPieces[index]->mininode);
                }
            mWrongPairTime = 0.0f;
            mFirstSelected = -1;
            mSecondSelected = -1;
            mWrongPair = false;
        }
    }
    if (mGridScene)
        mGridScene->update(dt);
    if (mPuzzleScene)
        mPuzzleScene->update(dt);
}

void PairesGameElement::drawMiddleLayers()
{
    if (mPuzzleScene)
        AE::drawScene(mPuzzleScene.get());
}

// The one picture allowed to stay unmatched covers an odd count: with 7 pictures, 6 matched give 6
// + 1 >= 7 and the goal is reached, while 4 matched give 5 and it is not. An empty list counts as
// reached.
float PairesGameElement::getProgress()
{
    std::size_t matched = 0;
    for (const auto& picture : mPieces)
        matched += picture->matched ? 1 : 0;
    return matched + 1 >= mPieces.size() ? 1.0f : 0.0f;
}
