/*
 * Runs a goal in which fireflies are caught by destroying the chips they sit on. loadParameters
 * builds the flock and the trigger that reports destroyed chips; activate puts the first mMaxChips
 * fireflies into play and switches the trigger on. onChipsDestroyed then takes hits or steps off
 * the active fireflies, and a catch brings the next one of the list into play, with
 * mLastActiveChipID marking how far the list is used. update moves the fireflies and closes their
 * cells unless a placement is pending. load fills the records that loadParameters built, so it has
 * to follow it, with the field's chips already in place.
 */
#include "game/game_elements/arcade/firefly_puzzle.h"

#include "animationeditor/scene_node.h"
#include "core/log_system.h"
#include "game/game_elements/arcade/field_cells.h"
#include "game/game_elements/core/element_host.h"
#include "game/game_elements/core/game_elements_manager.h"
#include "game/game_elements/goals/actions_counter_game_element.h"
#include "game/game_elements/core/element_parameters.h"
#include "game/game_elements/core/goal_trigger.h"
#include "game/game_field/chip.h"
#include "game/game_field/game_field.h"
#include "game/game_field/render/game_field_renderer.h"
#include "game/game_elements/core/game_trigger.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_members.h"
#include "game/save_game/save_game_output_serializer.h"

#include <algorithm>

namespace {

const VX::Vector2<float> kOffScreen{1800.0f, -100.0f};
// The saved chip position of a firefly without a chip.
const VX::Vector2<float> kFireflyWithoutChip{-1.0f, -1.0f};
constexpr float kPlacementDelay = 1.0f;
// Counts of fireflies, hits and steps, and the start point in screen points.
constexpr int kMaxFireflyCount = 1000;
constexpr int kMaxFireflyPoint = 100000;

} // namespace

FireflyRow::FireflyRow(GameElementsManager* manager, ElementHost* owner, const char* typeName,
                       VX::Vector2<float> ribbonTarget)
    : IGameElement(manager, owner), mFlock(owner, typeName, ribbonTarget), mTypeName(typeName)
{
}

// The trigger's callback points at this element: it goes with it.
FireflyRow::~FireflyRow() { goal_trigger::release(manager, mChipDestroyingInspectingTrigger); }

void FireflyRow::loadParameters(const pugi::xml_node& node)
{
    const int maxHits = ElementParameters::count(node, "maxHits", 0, 0, kMaxFireflyCount);
    mArraySize = ElementParameters::count(node, "arraySize", 0, 0, kMaxFireflyCount);
    const std::string sceneName = getStringParameter(node, "FireSceneFile");
    mMaxChips = fireflyChipCount(node);
    const int maxSteps = ElementParameters::count(node, "maxSteps", 0, 0, kMaxFireflyCount);
    mStartPosition = {static_cast<float>(ElementParameters::count(node, "startX", 0, -kMaxFireflyPoint, kMaxFireflyPoint)),
                      static_cast<float>(ElementParameters::count(node, "startY", 0, -kMaxFireflyPoint, kMaxFireflyPoint))};
    // Only the pair (0, 0) counts as not given: startX 0 with startY 50 is used as it stands.
    const VX::Vector2<float> start =
        mStartPosition.x == 0.0f && mStartPosition.y == 0.0f ? kOffScreen : mStartPosition;
    mFlock.build(recordCount(), sceneName, maxHits, maxSteps, start);
    mChipDestroyingInspectingTrigger = goal_trigger::watchDestroyedChips(
        manager, [this](std::vector<Chip*>* chips) { onChipsDestroyed(chips); });
}

void FireflyRow::activate()
{
    // The fireflies hold chips: without a move limit nothing ends a level they make unplayable.
    if (!mLimitChecked && manager && !manager->find<ActionsCounterGameElement>())
    {
        const ElementParameters::Scope scope = parameterScope();
        ElementParameters::warn("arraySize", "fireflies hold chips and the level has no move limit (ActionsCounterGameElement): it can never be lost");
    }
    mLimitChecked = true;
    goal_trigger::switchOn(mChipDestroyingInspectingTrigger);
    auto& fires = mFlock.mFireOnChipList;
    // A count above the number of records puts all of them into play. Where skipsCaught() holds, a
    // caught firefly among the first mMaxChips stays out and no later one takes its place here.
    for (int i = 0; i < mMaxChips && i < static_cast<int>(fires.size()); ++i)
        if (!skipsCaught() || !fires[i]->mCaught)
            fires[i]->mActive = true;
    // Covers fireflies that were active before this call too, so activating again sends them to
    // new chips.
    for (auto& fire : fires)
        if (fire->mActive)
            mFlock.placeOnRandomChip(*fire);
}

void FireflyRow::deactivate() { goal_trigger::switchOff(mChipDestroyingInspectingTrigger); }

int FireflyRow::caught() const
{
    return static_cast<int>(std::count_if(mFlock.mFireOnChipList.begin(), mFlock.mFireOnChipList.end(),
                                          [](const auto& fire) { return fire->mCaught; }));
}

float FireflyRow::getProgress()
{
    const int goal = goalCount();
    // A goal of zero or less counts as reached, which also keeps the division below from a zero
    // divisor. With 2 caught of 8 the progress is 0.25.
    if (goal <= 0)
        return 1.0f;
    return static_cast<float>(caught()) / static_cast<float>(goal);
}

// Handles one destruction event. An active firefly either loses a hit, when its chip is in the
// list, or a step, when it is not, and never both.
void FireflyRow::onChipsDestroyed(std::vector<Chip*>* chips)
{
    if (!chips)
        return;
    auto& fires = mFlock.mFireOnChipList;
    for (auto& fire : fires)
    {
        if (!fire->mActive)
            continue;
        if (!fire->mChip || std::find(chips->begin(), chips->end(), fire->mChip) == chips->end())
        {
            // With maxSteps 3, two events that miss leave 2 and then 1, and the third reaches 0:
            // the firefly hops and starts again at 3. With maxSteps 0 the count drops to -1 at
            // once, so it hops on each miss.
            if (--fire->mSteps <= 0)
            {
                mFlock.placeOnRandomChip(*fire);
                fire->mSteps = fire->mMaxSteps;
            }
            continue;
        }
        // With two hits left, the first leaves 1 and the firefly flees to another chip; the second
        // leaves 0 and it is caught. A maxHits of 0 or 1 means caught at the first hit. The steps
        // are not touched here.
        if (--fire->mHits > 0)
        {
            mFlock.placeOnRandomChip(*fire);
            continue;
        }
        fire->mActive = false;
        fire->mCaught = true;
        // Must come before mChip is cleared, as the comets start from that chip's centre.
        mFlock.launchRibbons(*fire->mChip);
        // The chip is pooled and comes back as another: a caught firefly keeps no claim on it.
        fire->mChip = nullptr;
        // The index stops at the end of the list: with 5 fireflies and index 4 no successor comes,
        // and the number in play shrinks with each further catch.
        if (mLastActiveChipID < static_cast<int>(fires.size()) - 1)
        {
            FireOnChip& next = *fires[++mLastActiveChipID];
            next.mActive = true;
            mFlock.placeOnRandomChip(next);
        }
    }
}

void FireflyRow::update(float dt)
{
    mPlacementTimer += dt;
    if (mPlacementPending)
    {
        const GameField* field = owner ? owner->mGameField : nullptr;
        // Without a field or renderer there is no fade to wait for, so the field counts as having
        // appeared.
        const bool appeared = !field || !field->mGameFieldRenderer || field->mGameFieldRenderer->mFadeValue >= 1.0f;
        if (mPlacementTimer > kPlacementDelay && appeared)
        {
            // While the placement is pending, the active fireflies are not updated and their cells
            // not closed; this gives them their chips and the next update takes up the normal
            // course.
            for (auto& fire : mFlock.mFireOnChipList)
                if (fire->mActive)
                    mFlock.placeOnRandomChip(*fire);
            mPlacementPending = false;
        }
    }
    else
    {
        mFlock.updateClickableCells();
        for (auto& fire : mFlock.mFireOnChipList)
            if (fire->mActive)
                mFlock.updateFireOnChip(*fire, dt);
    }
    // Outside the branch, so comets already in flight go on while a placement is pending.
    mFlock.updateRibbons(dt);
}

void FireflyRow::drawBottomLayers() { mFlock.draw(true); }

PuzzleSvetlyak::PuzzleSvetlyak(GameElementsManager* manager, ElementHost* owner)
    : FireflyRow(manager, owner, "PuzzleSvetlyak", {400.0f, 78.0f})
{
}

void PuzzleSvetlyak::loadParameters(const pugi::xml_node& node)
{
    FireflyRow::loadParameters(node);
    // Fireflies 0 to mMaxChips - 1 are the first in play: with 3 the index is 2, and the first
    // catch brings in firefly 3. It has to follow the base call, which reads mMaxChips.
    mLastActiveChipID = mMaxChips - 1;
}

void PuzzleSvetlyak::restoreAfterLoad()
{
    // Loaded fireflies already have their chips, so only the trigger is switched on; activate
    // would send them to random chips and could put more of them into play.
    if (mLoadedFireflies)
        goal_trigger::switchOn(mChipDestroyingInspectingTrigger);
    else
        activate();
}

ChipFireArray::ChipFireArray(GameElementsManager* manager, ElementHost* owner)
    : FireflyRow(manager, owner, "ChipFireArray", {734.0f, 50.0f})
{
}

void ChipFireArray::activate()
{
    FireflyRow::activate();
    mLastActiveChipID = mMaxChips - 1;
}

// One list of members serves saving and loading, so names and order cannot drift apart. The result
// is that of the last member alone.
template <class Archive>
static int fireChipMembers(Archive& archive, FireflyRow::FireChip& fire)
{
    saveGameMember(archive, "mHits", fire.mHits);
    saveGameMember(archive, "mActive", fire.mActive);
    saveGameMember(archive, "mSteps", fire.mSteps);
    saveGameMember(archive, "mPosition", fire.mPosition);
    saveGameMember(archive, "mAlpha", fire.mAlpha);
    saveGameMember(archive, "mDestroyed", fire.mDestroyed);
    return saveGameMember(archive, "mChipPosition", fire.mChipPosition);
}

int FireflyRow::FireChip::save(SaveGameOutputSerializer& out) { return fireChipMembers(out, *this); }
int FireflyRow::FireChip::load(SaveGameInputSerializer& in) { return fireChipMembers(in, *this); }

int FireflyRow::save(SaveGameOutputSerializer& out)
{
    const int result = IGameElement::save(out);
    out.saveInt("mLastActiveChipID", mLastActiveChipID);
    std::vector<FireChip> saved;
    for (const auto& fire : mFlock.mFireOnChipList)
    {
        // A firefly on its way is saved where it comes to rest.
        const bool onChip = fire->mChip && !fire->mChip->mDestroyed;
        // The values follow the order of FireChip's members, and mCaught is stored as mDestroyed.
        // A firefly whose chip is destroyed counts as having none: it keeps its own point and is
        // placed anew after a load.
        saved.push_back({fire->mHits, fire->mActive, fire->mSteps, onChip ? mFlock.chipPoint(*fire->mChip) : fire->mPosition,
                         fire->mAlpha, fire->mCaught, onChip ? fire->mChip->mPosition : kFireflyWithoutChip});
    }
    out.saveVector("mFireChipsList", saved);
    if (mChipDestroyingInspectingTrigger)
        out.saveObject("mChipDestroyingInspectingTrigger", *mChipDestroyingInspectingTrigger);
    mFlock.saveScenes(out);
    return result;
}

int FireflyRow::load(SaveGameInputSerializer& in)
{
    const int result = IGameElement::load(in);
    in.loadInt("mLastActiveChipID", mLastActiveChipID);
    std::vector<FireChip> saved;
    auto& fires = mFlock.mFireOnChipList;
    bool positionsSaved = false;
    mLoadedFireflies = false;
    // A result of 0 means the list was read. Otherwise the records stay as loadParameters built
    // them and the placement is left pending below.
    if (in.loadVector("mFireChipsList", saved) == 0)
    {
        // Only the level's fireflies have a scene and a flight; a shorter save keeps fewer.
        if (saved.size() < fires.size())
            fires.resize(saved.size());
        for (std::size_t i = 0; i < fires.size(); ++i)
        {
            FireOnChip& fire = *fires[i];
            fire.mHits = saved[i].mHits;
            fire.mActive = saved[i].mActive;
            fire.mSteps = saved[i].mSteps;
            fire.mAlpha = saved[i].mAlpha;
            fire.mCaught = saved[i].mDestroyed;
            fire.mPosition = saved[i].mPosition;
            // The chip is found by its place on the field, since a pointer cannot be saved. Null
            // is allowed here: updateFireOnChip then looks for a free chip.
            fire.mChip = chipAtSavedPosition(owner, saved[i].mChipPosition);
            // One record with a chip position, even that of a firefly without a chip, marks the
            // save as one that kept them.
            positionsSaved = positionsSaved || saved[i].mChipPosition.x != FireChip::kNotSaved;
            // Needs mChip and mPosition set first: it puts the firefly on the chip, or at the
            // saved point when there is none.
            mFlock.standOnChip(fire);
        }
    }
    // Runs after the list may have shrunk: a saved index of 6 with 4 fireflies becomes 3, so no
    // successor is looked for past the end. An empty list gives -1.
    mLastActiveChipID = std::clamp(mLastActiveChipID, -1, static_cast<int>(fires.size()) - 1);
    if (mChipDestroyingInspectingTrigger)
        in.loadObject("mChipDestroyingInspectingTrigger", *mChipDestroyingInspectingTrigger);
    mFlock.loadScenes(in);
    // Tells restoreAfterLoad whether the fireflies came from the save or still have to be
    // activated.
    mLoadedFireflies = !saved.empty();
    mPlacementTimer = 0.0f;
    mPlacementPending = !positionsSaved;
    if (positionsSaved)
    {
        // The cells under the fireflies are closed again before the first frame shows them; one
        // whose chip is gone flies to another on its next update.
        mFlock.updateClickableCells();
        return result;
    }
    // A save from before the chips were kept: the fireflies wait off the screen until the field has
    // appeared.
    for (auto& fire : fires)
    {
        // A firefly without a chip starts its next hop from mPosition, so it will fly in from off
        // the screen.
        fire->mPosition = kOffScreen;
        if (fire->mScene)
            fire->mScene->setWorldPosition(kOffScreen);
    }
    return result;
}
