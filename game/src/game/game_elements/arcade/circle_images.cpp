/*
 * Turns three rows of pictures by the player's moves and compares their steps with positions dealt
 * at random. loadParameters gathers each row's pictures and slots, adds the pictures to the slots'
 * sprites as frames and deals them. A chip report then passes the move gate to turnLines, which
 * counts the step and starts the node's turn, and getProgress reads the counted steps. While
 * mUsable is set, the image, slot and line lists hold three rows that match by index. A save is
 * loaded after the scene, because loadDeal checks it against those rows.
 */
#include "game/game_elements/arcade/circle_images.h"

#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/sprite_scene_node.h"
#include "core/random.h"
#include "game/game_elements/arcade/puzzle_kit.h"
#include "game/game_elements/core/element_names.h"
#include "game/game_elements/core/element_parameters.h"
#include "game/game_elements/core/field_visibility.h"
#include "game/game_elements/core/goal_scene.h"
#include "game/game_elements/core/goal_trigger.h"
#include "game/game_field/chip.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"
#include "render/sprite.h"

#include <algorithm>

namespace {

// The position here is the row index used throughout, so the groups and the save records follow
// the same order: row 1 is "mid", with group 4 and record "mLine1".
constexpr std::array<const char*, CircleImages::kRows> kRowNames = {"top", "mid", "bot"};
constexpr std::array<int, CircleImages::kRows> kRowGroups = {2, 4, 1};
// The three position ids are drawn until each is new; the draws are bounded, then the first unused
// one is taken.
constexpr int kPositionDraws = 256;

} // namespace

CircleImages::CircleImages(GameElementsManager* manager, ElementHost* owner) : IGameElement(manager, owner) {}

// The trigger's callback points at this element: it goes with it.
CircleImages::~CircleImages() { goal_trigger::release(manager, mTrigger); }

void CircleImages::show(Slot& slot, Image* image)
{
    slot.image = image;
    // The node sets its sprite's rectangle from its frame as it draws: the frame is what shows.
    auto* sprite = dynamic_cast<AE::SpriteSceneNode*>(slot.node);
    // The sprite has frames only for its own row's pictures, so an image of another row, or a node
    // that was offered none (-1), leaves the drawn frame alone. If the row's pictures begin at
    // frame 1, picture 2 is drawn by frame 3.
    if (image && sprite && slot.firstImageFrame >= 0 && image->row == slot.row)
        sprite->setFrameIndex(slot.firstImageFrame + image->index);
}

void CircleImages::loadParameters(const pugi::xml_node& node)
{
    mTrigger = goal_trigger::watchDestroyedChips(manager, [this](std::vector<Chip*>* chips) { onChipsDestroyed(chips); });
    mScene.reset(ElementParameters::scene("scene", getStringParameter(node, "scene")));
    mImageRows.clear();
    mSlotRows.clear();
    mLastSwapCount.mLastSeen = 0;
    mFramesPerTurn = 6;
    mPositionFactor = 2;
    mFrameStep = 10;
    mUsable = mScene != nullptr;
    for (int r = 0; mScene && r < kRows; ++r)
    {
        AE::ISceneNode* row = AE::findNode(mScene.get(), kRowNames[r]);
        std::vector<std::unique_ptr<Image>> images;
        std::vector<Slot> slots;
        for (std::size_t i = 0; row && i < row->getChildren().size(); ++i)
        {
            AE::ISceneNode* child = row->getChildren()[i];
            // Slots point at these images, so each is allocated by itself and keeps its address
            // when the lists move. A child without a sprite still gets both records, which keeps
            // the indexes equal.
            auto image = std::make_unique<Image>();
            const auto* sprite = dynamic_cast<const AE::SpriteSceneNode*>(child);
            if (sprite && sprite->getSprite())
                image->rect = sprite->getSprite()->getSrcRect();
            image->index = static_cast<int>(i);
            image->row = r + 1;
            images.push_back(std::move(image));
            slots.push_back({nullptr, child, r + 1});
        }
        if (!row || slots.size() < static_cast<std::size_t>(kSlotsNeeded))
            mUsable = false;
        mImageRows.push_back(std::move(images));
        if (row)
            mSlotRows.push_back(std::move(slots));
        mLines[r] = {row, 0, kRowGroups[r]};
    }
    if (!mUsable)
    {
        // The shuffle and the goal need three rows of four: without them nothing turns.
        ElementParameters::warn("scene", "lacks the rows top, mid and bot of four images; the element is off");
        return;
    }
    for (std::size_t r = 0; r < mSlotRows.size(); ++r)
        for (Slot& slot : mSlotRows[r])
            offerImages(slot, mImageRows[r]);
    shuffle();
}

void CircleImages::offerImages(Slot& slot, const std::vector<std::unique_ptr<Image>>& images)
{
    auto* sprite = dynamic_cast<AE::SpriteSceneNode*>(slot.node);
    if (!sprite || !sprite->getSprite())
        return;
    slot.firstImageFrame = static_cast<int>(sprite->getFrameCount());
    for (const auto& image : images)
        sprite->addFrameRect(image->rect, image->index);
}

// Brings the picture of one index to a different slot in each row. With mDisableImageID drawn as 1
// the slots first show 0, 3, 2, 1. With mCompletableImageID 2 and position id 0, slot 0 takes
// picture 2, slot 2 takes picture 1 from slot 3, and slot 3 repeats slot 0: the row ends as 2, 3,
// 1, 2. Slots past the fourth keep their own picture.
void CircleImages::shuffle()
{
    mDisableImageID = VX::rand15() % 4;
    for (std::size_t i = 0; i < mSlotRows.size(); ++i)
        for (std::size_t j = 0; j < mSlotRows[i].size(); ++j)
        {
            std::size_t shown = j;
            if (static_cast<int>(j) == mDisableImageID)
                shown = 3;
            else if (j == 3)
                shown = static_cast<std::size_t>(mDisableImageID);
            show(mSlotRows[i][j], shown < mImageRows[i].size() ? mImageRows[i][shown].get() : nullptr);
        }
    mDisableImageID = 3;
    mCompletableImageID = VX::rand15() % 3;

    mPositionIds.clear();
    for (std::size_t i = 0; i < mImageRows.size(); ++i)
    {
        int id = -1;
        for (int draw = 0; draw < kPositionDraws && id < 0; ++draw)
            if (const int candidate = VX::rand15() % 3; std::find(mPositionIds.begin(), mPositionIds.end(), candidate) == mPositionIds.end())
                id = candidate;
        // Three rows share the ids 0 to 2, so this ends at 2 at the latest. As the ids differ,
        // just one row has id 0 and is right at frame 0; a fresh deal is therefore not yet solved.
        for (int candidate = 0; id < 0; ++candidate)
            if (std::find(mPositionIds.begin(), mPositionIds.end(), candidate) == mPositionIds.end())
                id = candidate;
        mPositionIds.push_back(id);
        std::vector<Slot>& slots = mSlotRows[i];
        show(slots[id], slots[mCompletableImageID].image);
    }
    // The picture now shows at its old slot as well, so slot 3's picture replaces it there. This
    // must come before slot 3 is overwritten below.
    for (std::size_t j = 0; j < mSlotRows.size(); ++j)
        if (mPositionIds[j] != mCompletableImageID)
            show(mSlotRows[j][mCompletableImageID], mSlotRows[j][3].image);
    for (auto& slots : mSlotRows)
        show(slots[3], slots[0].image);
}

void CircleImages::activate() { goal_trigger::switchOn(mTrigger); }

void CircleImages::deactivate() { goal_trigger::switchOff(mTrigger); }

void CircleImages::restoreAfterLoad()
{
    goal_trigger::switchOn(mTrigger);
    // Moves counted so far are taken as seen, so the gate waits for the next one.
    mLastSwapCount.mLastSeen = playerMoveCount(owner);
}

namespace {

const char* lineRecord(int row)
{
    constexpr std::array<const char*, CircleImages::kRows> kNames = {"mLine0", "mLine1", "mLine2"};
    return kNames[static_cast<std::size_t>(row)];
}

} // namespace

int CircleImages::save(SaveGameOutputSerializer& out)
{
    IGameElement::save(out);
    std::vector<int> shown;
    for (const auto& slots : mSlotRows)
        for (const Slot& slot : slots)
            shown.push_back(slot.image ? slot.image->index : -1);
    puzzle::saveInts(out, "mSlotImages", shown);
    puzzle::saveInts(out, "mPositionIds", mPositionIds);
    out.saveInt("mCompletableImageID", mCompletableImageID);
    std::vector<int> frames;
    for (const Line& line : mLines)
        frames.push_back(line.frame);
    int result = puzzle::saveInts(out, "mLineFrames", frames);
    for (int r = 0; r < kRows; ++r)
        result = puzzle::saveTurn(out, lineRecord(r), mLines[static_cast<std::size_t>(r)].node);
    return result;
}

// Reads into locals and checks them all before the first slot changes, so a refused deal leaves
// the shuffle whole. The expected lengths come from the scene: three rows of four need twelve slot
// entries.
bool CircleImages::loadDeal(SaveGameInputSerializer& in)
{
    std::size_t slotCount = 0;
    for (const auto& slots : mSlotRows)
        slotCount += slots.size();
    std::vector<int> shown, positions, frames;
    if (!mUsable || !puzzle::loadInts(*this, in, "mSlotImages", slotCount, shown) ||
        !puzzle::loadInts(*this, in, "mPositionIds", mSlotRows.size(), positions) ||
        !puzzle::loadInts(*this, in, "mLineFrames", kRows, frames))
        return false;
    std::int32_t completable = mCompletableImageID;
    in.loadInt("mCompletableImageID", completable);
    // Each row shows images of its own; the ids and steps stay within a turn.
    std::size_t k = 0;
    for (std::size_t r = 0; r < mSlotRows.size(); ++r)
        for (std::size_t j = 0; j < mSlotRows[r].size(); ++j, ++k)
            if (shown[k] < -1 || shown[k] >= static_cast<int>(mImageRows[r].size()))
                return false;
    // The ids index the first three slots, and a saved step lies between 0 and 5 because turnLines
    // wraps 6 to 0.
    const auto withinThree = [](int value) { return value >= 0 && value < 3; };
    if (!std::all_of(positions.begin(), positions.end(), withinThree) || !withinThree(completable) ||
        !std::all_of(frames.begin(), frames.end(), [this](int frame) { return frame >= 0 && frame < mFramesPerTurn; }))
        return false;
    k = 0;
    for (std::size_t r = 0; r < mSlotRows.size(); ++r)
        for (Slot& slot : mSlotRows[r])
        {
            const int image = shown[k++];
            show(slot, image >= 0 ? mImageRows[r][static_cast<std::size_t>(image)].get() : nullptr);
        }
    mPositionIds = positions;
    mCompletableImageID = completable;
    for (int r = 0; r < kRows; ++r)
        mLines[static_cast<std::size_t>(r)].frame = frames[static_cast<std::size_t>(r)];
    return true;
}

int CircleImages::load(SaveGameInputSerializer& in)
{
    const int result = IGameElement::load(in);
    // Without a valid deal the saved turns are skipped too; otherwise a node could stand at a step
    // that its line's frame 0 does not match.
    if (!loadDeal(in))
        return result;
    // The lines turn alone: their images keep the frames the deal gave them.
    for (int r = 0; r < kRows; ++r)
        puzzle::loadTurn(in, lineRecord(r), mLines[static_cast<std::size_t>(r)].node, false);
    return result;
}

void CircleImages::onChipsDestroyed(std::vector<Chip*>* chips)
{
    const Chip* chip = chips ? puzzle::chipOfPuzzleMove(mLastSwapCount, owner, *chips) : nullptr;
    if (chip && mUsable)
        turnLines(*chip);
}

void CircleImages::turnLines(const Chip& chip)
{
    for (int i = 0; i < kRows; ++i)
    {
        Line& line = mLines[i];
        if (line.group != chip.mGroup)
            continue;
        const int from = line.frame * mFrameStep;
        if (line.frame < mFramesPerTurn)
            ++line.frame;
        // Taken before the wrap: from step 5 the node plays scene frames 50 to 60, and then the
        // step becomes 0. Wrapping first would give a range from 50 back to 0.
        const int to = line.frame * mFrameStep;
        if (line.frame >= mFramesPerTurn)
            line.frame = 0;
        if (line.node)
        {
            // A turn still under way jumps to the start of the new step, which keeps the node in
            // line with the counted steps after quick moves.
            line.node->setTime(static_cast<float>(from) * line.node->getAnimation().mFrameTime, true);
            line.node->playRange(from, to, false, false);
        }
    }
}

// Answers 1.0 or 0.0, with nothing between. Steps are counted as a turn starts, so the goal can be
// met while the last node is still turning.
float CircleImages::getProgress()
{
    if (!mUsable)
        return 1.0f;
    for (int i = 0; i < kRows; ++i)
    {
        // The steps left to a full turn run from 6 down to 1 and are never 0, so id 0 is matched
        // against 6.
        int target = mPositionIds[i] * mPositionFactor;
        if (target == 0)
            target = mFramesPerTurn;
        if (mFramesPerTurn - mLines[i].frame != target)
            return 0.0f;
    }
    return 1.0f;
}

void CircleImages::update(float dt)
{
    if (!mScene)
        return;
    goal_scene::setAlpha(mScene.get(), fieldVisibility(owner));
    mScene->update(dt);
}

// The rings stand beside the field: the bottom pass is the field's own picture and shows nothing
// outside it.
void CircleImages::drawMiddleLayers()
{
    if (mScene)
        AE::drawScene(mScene.get());
}
