/*
 * Turns destroyed chips into steps of a queue. init() builds the queue, the comets and the
 * graphics; after that the trigger's callback starts comets, update() adds up what they bring, and
 * rollQueue() shifts the chips and locks the one that leaves. The pieces share mChipsQueue by
 * address: mCurrentChip and the animations point into its elements, so the vector must not grow or
 * be reordered without remaking both. Locked chips stay in the vector, which is what getProgress()
 * counts.
 */
#include "game/game_elements/goals/chips_queue_progress.h"

#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_node.h"
#include "game/game_elements/core/element_config.h"
#include "game/game_elements/core/field_visibility.h"
#include "game/game_field/chip.h"
#include "game/game_elements/core/chip_counter_trigger.h"
#include "game/game_elements/core/goal_scene.h"
#include "game/game_elements/core/goal_trigger.h"
#include "game/game_field/game_field.h"
#include "game/game_elements/core/element_host.h"
#include "game/game_elements/core/element_parameters.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"
#include "particles/particle_fx.h"
#include "particles/particle_system.h"
#include "render/animation.h"
#include "render/sprite.h"
#include "render/sprite_manager.h"
#include "sound_system/sound_manager.h"
#include "game/game_field/tails/random_path_ribbon.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// A third of a roll, so the three comets of one chip bring about 1.0 together.
constexpr float kRibbonValue = 0.33333334f;
// A slot whose value was already collected holds 0 and fails the test against this, so it cannot
// count twice.
constexpr float kArrivedEpsilon = 1.1920929e-7f;
constexpr float kChangeDelay = 0.6f;
constexpr float kBackDepth = 1000000.0f;
constexpr float kFrontDepth = 100000.0f;
// The order matters: a chip of group g uses entry g - 1.
const char* const kChipSprites[6] = {"s_fish_red",    "s_fish_green",  "s_fish_blue",
                                     "s_fish_wellow", "s_fish_orange", "s_fish_fiolet"};

// The icons are drawn in their own colours: only the alpha changes.
void setSpriteAlpha(VX::Sprite* sprite, float alpha)
{
    // The clamp comes before the cast because converting a float outside the byte range is
    // undefined. An alpha of 0.5 gives 127.
    if (sprite)
        sprite->setColor(VX::Color::fromBytes(255, 255, 255, static_cast<std::uint8_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f)));
}

} // namespace

// These are defaulted here, where VX::Animation is a complete type; the header only declares it,
// and the unique_ptr needs the full type to delete it. A move hands over the animation pointer,
// but its bindings keep pointing at the fields of the chip moved from.
ChipsQueueProgress::ChipInQueue::ChipInQueue() = default;
ChipsQueueProgress::ChipInQueue::~ChipInQueue() = default;
ChipsQueueProgress::ChipInQueue::ChipInQueue(ChipInQueue&&) noexcept = default;
ChipsQueueProgress::ChipInQueue& ChipsQueueProgress::ChipInQueue::operator=(ChipInQueue&&) noexcept = default;

int ChipsQueueProgress::ChipInQueue::save(SaveGameOutputSerializer& out)
{
    out.saveInt("mGroup", mGroup);
    out.saveVector2("mSize", mSize);
    out.saveVector2("mPosition", mPosition);
    out.saveFloat("mAngle", mAngle);
    out.saveBool("mLocked", mLocked);
    return out.saveInt("mQueuePos", mQueuePos);
}

int ChipsQueueProgress::ChipInQueue::load(SaveGameInputSerializer& in)
{
    in.loadInt("mGroup", mGroup);
    in.loadVector2("mSize", mSize);
    in.loadVector2("mPosition", mPosition);
    in.loadFloat("mAngle", mAngle);
    in.loadBool("mLocked", mLocked);
    return in.loadInt("mQueuePos", mQueuePos);
}

ChipsQueueProgress::ChipsQueueProgress(GameElementsManager* manager, ElementHost* owner)
    : IGameElement(manager, owner)
{
}

ChipsQueueProgress::~ChipsQueueProgress()
{
    // The trigger was given a callback into this object, so it is let go before the queue and the
    // comets that the callback uses.
    goal_trigger::release(manager, mChipCounterTrigger);
    mChipsQueue.clear();
    mCurrentChip = nullptr;
    if (mOwnScene)
        delete mSceneNode;
    // Both lists hold plain pointers to slots owned by mRibbonSlots, so they are emptied before
    // the slots are destroyed. The parameters that created the tails go last.
    mFreeRibbons.clear();
    mFlyingRibbons.clear();
    mRibbonSlots.clear();
    mRibbonParametres.reset();
    // The singletons are fetched and tested again because a manager may no longer exist when this
    // element is destroyed.
    if (auto* sprites = VX::SpriteManager<VX::Sprite>::getSingletonPtr())
        for (VX::Sprite* sprite : mChipSprites)
            if (sprite)
                sprites->destroySprite(sprite);
    if (mQueueEffect)
        if (VX::ParticleSystem* particles = VX::ParticleSystem::getSingletonPtr())
            particles->releaseFX(mQueueEffect);
}

void ChipsQueueProgress::loadParameters(const pugi::xml_node& node)
{
    ChipCounterTrigger* trigger = goal_trigger::makeChipCounter(manager, node, "ChipsQueueProgress", name);
    init(trigger, getStringParameter(node, "ProgressiveScene"), getStringParameter(node, "configName"),
         ElementParameters::screenPoint(node, "ProgressiveScenePosx"), ElementParameters::screenPoint(node, "ProgressiveScenePosy"));
}

// The order of steps counts: the scene must be resolved before buildQueue(), which makes no chips
// without it, and the config must be read before bindChipNodes() looks up node names.
void ChipsQueueProgress::init(ChipCounterTrigger* trigger, const std::string& sceneReference,
                              const std::string& configName, int x, int y)
{
    bool owned = false;
    mSceneNode = resolveSceneNode(sceneReference, owned);
    mOwnScene = mSceneNode && owned;
    mProgressBarrPos = {static_cast<float>(x), static_cast<float>(y)};
    // Every anchor is an offset from the bar. For a bar at (100, 50) the comets fly to (180, 95),
    // the queue starts at (217, 84) and the effect sits at (176, 90).
    mRibbonTarget = {mProgressBarrPos.x + 80.0f, mProgressBarrPos.y + 45.0f};

    mRibbonParametres = std::make_unique<RandomPathRibbonParametres>();
    mRibbonParametres->setCometDefaults(VX::Color::fromBytes(255, 0, 0, 255));
    // 32 slots at three comets a chip let ten chips have comets in the air at once, with two slots
    // over.
    for (int i = 0; i < kRibbonCount; ++i)
    {
        auto slot = std::make_unique<RibbonSlot>();
        slot->ribbon.reset(mRibbonParametres->createTail());
        // The plain pointer stays valid when mRibbonSlots grows, since only the unique_ptr moves
        // and not the slot itself.
        mFreeRibbons.push_back(slot.get());
        mRibbonSlots.push_back(std::move(slot));
    }
    mChipsQueuePos = {mProgressBarrPos.x + 117.0f, mProgressBarrPos.y + 34.0f};

    if (mSceneNode)
    {
        mSceneNode->setWorldPosition(mProgressBarrPos);
        // The scene starts fully transparent; update() then gives it the alpha of the game field.
        mSceneNode->setColor(VX::Color::fromBytes(255, 255, 255, 0));
    }
    if (trigger)
    {
        mChipCounterTrigger = trigger;
        trigger->setCallback(GameTrigger::Destroyed, this, &ChipsQueueProgress::onChipsDestroyed);
        trigger->mCounting = false;
        if (trigger->mZone.mCells.empty())
            trigger->mZone.addAllFieldCells();
        goal_trigger::enlist(manager, trigger);
        buildQueue();
        loadConfig(configName);
        bindChipNodes();
    }

    if (auto* sprites = VX::SpriteManager<VX::Sprite>::getSingletonPtr())
        for (std::size_t i = 0; i < mChipSprites.size(); ++i)
            mChipSprites[i] = sprites->createSprite("GameField_chips_sprites", kChipSprites[i], "default");
    if (VX::ParticleSystem* particles = VX::ParticleSystem::getSingletonPtr())
        if ((mQueueEffect = particles->createFX("queue_effect_fx", false)))
        {
            mQueueEffect->mActive = false;
            mQueueEffect->mPosition = {mProgressBarrPos.x + 76.0f, mProgressBarrPos.y + 40.0f};
        }
}

// Binds the addresses of the chip's own fields, so the chip must stay where it is for as long as
// the animation is used. The two frames carry the two keys, start and end, that rollQueue() fills
// in before each move.
std::unique_ptr<VX::Animation> ChipsQueueProgress::makeMoveAnimation(ChipInQueue& chip)
{
    auto animation = std::make_unique<VX::Animation>();
    animation->bindParameter("pos", &chip.mPosition);
    animation->bindParameter("angle", &chip.mAngle, true);
    animation->mPlaying = false;
    animation->addFrame(0.3f);
    animation->addFrame(0.0f);
    return animation;
}

void ChipsQueueProgress::buildQueue()
{
    if (!mChipCounterTrigger || !mSceneNode)
        return;
    mChipsQueue.clear();
    // A segment with two kinds and a target of 3 adds six chips: three of the first colour, then
    // three of the second, with queue positions following on from the previous segment.
    for (const auto& segment : mChipCounterTrigger->mSegments)
        for (const BehaviorId& kind : segment.kinds)
            for (int i = 0; i < segment.targetCount; ++i)
            {
                ChipInQueue chip;
                chip.mGroup = kind.colour;
                chip.mQueuePos = static_cast<std::int32_t>(mChipsQueue.size());
                mChipsQueue.push_back(std::move(chip));
            }
    // The animations bind the chips' own fields: made once the queue no longer moves.
    for (ChipInQueue& chip : mChipsQueue)
        chip.mAnimation = makeMoveAnimation(chip);
    mStartQueueSize = static_cast<std::int32_t>(mChipsQueue.size());
    // This pointer holds only while the vector keeps its storage; load() sets it again after
    // replacing the chips.
    mCurrentChip = mChipsQueue.empty() ? nullptr : &mChipsQueue.front();
}

void ChipsQueueProgress::readConfig(const pugi::xml_document& document)
{
    // The old entries go first, so a second read does not add to them. A document without "Chips"
    // leaves the list empty, and an entry without attributes becomes group 0 with an empty name.
    mChipNodes.clear();
    for (pugi::xml_node entry : document.child("Chips").children("chip"))
        mChipNodes.emplace_back(entry.attribute("group").as_int(0), entry.attribute("node").as_string(""));
}

void ChipsQueueProgress::loadConfig(const std::string& name)
{
    pugi::xml_document document;
    // When the document cannot be loaded, mChipNodes keeps what it had.
    if (loadElementConfig(name, document))
        readConfig(document);
}

VX::Vector2<float> ChipsQueueProgress::slotPosition(int slot, const ChipInQueue& chip) const
{
    // One step is the chip's width plus the border, and slot 1 lies exactly on mChipsQueuePos.
    // With x = 217, width 40 and no border, slot 0 is at 177, slot 1 at 217 and slot 3 at 297.
    return {mChipsQueuePos.x + (chip.mSize.x + static_cast<float>(mQueueBorder)) * static_cast<float>(slot - 1),
            mChipsQueuePos.y};
}

void ChipsQueueProgress::bindChipNodes()
{
    if (!mSceneNode)
        return;
    for (std::size_t i = 0; i < mChipsQueue.size(); ++i)
    {
        ChipInQueue& chip = mChipsQueue[i];
        std::string nodeName;
        for (const auto& [group, node] : mChipNodes)
            if (group == chip.mGroup)
            {
                nodeName = node;
                break;
            }
        // A chip without a node keeps size and position 0 and is not drawn, yet it still takes its
        // turn in the queue and counts toward progress. Chips of one group look up the same name,
        // so they may share a node.
        chip.mNode = nodeName.empty() ? nullptr : AE::findNode(mSceneNode, nodeName.c_str());
        if (chip.mNode)
        {
            // The size has to be set first, because slotPosition() takes its step from it.
            chip.mSize = chip.mNode->getSize();
            chip.mPosition = slotPosition(static_cast<int>(i), chip);
            chip.mNode->stop(true);
            chip.mNode->setTime(0.0f, true);
            // Hidden by default, so that drawing the whole scene does not show the node;
            // drawQueueChips() makes it visible for its own draw.
            chip.mNode->setColor(VX::Color::fromBytes(255, 255, 255, 0));
        }
        chip.mAnimation = makeMoveAnimation(chip);
    }
}

void ChipsQueueProgress::onChipsDestroyed(std::vector<Chip*>* chips)
{
    // There is no current chip once the whole queue is locked, and destroyed chips then count for
    // nothing.
    if (!mCurrentChip)
        return;
    for (const Chip* chip : *chips)
        if (chip->mGroup == mCurrentChip->mGroup)
        {
            // The first match ends the search: five chips of the right colour destroyed in one
            // call still send one set of comets, worth one roll.
            launchRibbons(*chip);
            return;
        }
}

void ChipsQueueProgress::launchRibbons(const Chip& chip)
{
    // It is all or nothing: with fewer than three free slots no comet starts, so a chip never
    // brings just part of a roll.
    if (mFreeRibbons.size() < kRibbonsPerChip)
        return;
    const VX::Vector2<float> from = goal_scene::chipScreenPosition(owner, chip);
    // Groups count from 1 and colours from 0; the clamp keeps a group outside 1 to 6 within the
    // six colours.
    const VX::Color colour = getChipGroupColor(std::clamp(chip.mGroup - 1, 0, 5));
    for (int i = 0; i < kRibbonsPerChip; ++i)
    {
        // Slots are taken from the front and given back at the end, so the one that has been free
        // longest is reused first.
        RibbonSlot* slot = mFreeRibbons.front();
        mFreeRibbons.erase(mFreeRibbons.begin());
        slot->ribbon->start(from, mRibbonTarget);
        static_cast<RandomPathRibbon*>(slot->ribbon.get())->setColor(colour);
        // The slot's value is refilled for each flight because update() sets it to 0 on arrival.
        slot->value = kRibbonValue;
        mFlyingRibbons.push_back(slot);
    }
    if (auto* sounds = VX::SoundManager::getSingletonPtr())
        sounds->playSound("ribbon_flying_sound");
}

ChipsQueueProgress::ChipInQueue* ChipsQueueProgress::firstUnlocked()
{
    for (ChipInQueue& chip : mChipsQueue)
        if (!chip.mLocked)
            return &chip;
    return nullptr;
}

void ChipsQueueProgress::update(float dt)
{
    const float alpha = owner ? owner->mGamefieldAlpha : 1.0f;
    fadeEffect(mQueueEffect, alpha);
    // The next chip becomes current only after the delay, which leaves time for the roll to be
    // seen. Another roll in the meantime sets mChangeTime back to 0 and starts the wait again.
    if (mChipChangeDelay)
    {
        mChangeTime += dt;
        if (mChangeTime >= kChangeDelay)
        {
            mCurrentChip = firstUnlocked();
            mChipChangeDelay = false;
        }
    }
    // The range test protects the array index: only groups 1 to 6 have an icon.
    if (mCurrentChip && mCurrentChip->mGroup >= 1 && mCurrentChip->mGroup <= 6)
        setSpriteAlpha(mChipSprites[static_cast<std::size_t>(mCurrentChip->mGroup - 1)], alpha);
    if (mSceneNode)
        goal_scene::setAlpha(mSceneNode, alpha);

    for (ChipInQueue& chip : mChipsQueue)
    {
        if (!chip.mNode || !chip.mAnimation)
            continue;
        // The animation writes mPosition and mAngle through its bindings, and drawQueueChips()
        // reads them from there.
        if (chip.mAnimation->mPlaying && chip.mAnimation->mTime < chip.mAnimation->getTotalLength())
            chip.mAnimation->update(dt);
        chip.mNode->update(dt);
    }
    if (mSceneNode)
        mSceneNode->update(dt);
    if (mQueueEffect)
        mQueueEffect->update(dt);

    for (auto it = mFlyingRibbons.begin(); it != mFlyingRibbons.end();)
    {
        RibbonSlot* slot = *it;
        static_cast<RandomPathRibbon*>(slot->ribbon.get())->setAlpha(alpha);
        slot->ribbon->update(dt);
        // Arrived and finished are separate states: the value is collected once on arrival, while
        // the slot stays in flight, and is still drawn, until the ribbon has finished.
        if (slot->ribbon->isArrived() && slot->value > kArrivedEpsilon)
        {
            mArrivedValue += slot->value;
            slot->value = 0.0f;
        }
        if (slot->ribbon->isFinished())
        {
            mFreeRibbons.push_back(slot);
            it = mFlyingRibbons.erase(it);
        }
        else
        {
            ++it;
        }
    }
    // Three thirds may not add up to exactly 1.0, so the limit is slightly lower; two comets, at
    // about 0.67, stay well below it. The loop matters after a load: 2.67 rolls twice and leaves
    // 0.67.
    while (mArrivedValue > 0.95f)
    {
        mArrivedValue -= 1.0f;
        rollQueue();
    }
}

void ChipsQueueProgress::rollQueue()
{
    for (ChipInQueue& chip : mChipsQueue)
    {
        if (!chip.mAnimation)
            continue;
        const int slot = chip.mQueuePos;
        // The keys come from slot numbers and not from mPosition, so every move runs between exact
        // places. With x = 217 and a step of 40, a chip in slot 2 goes from 257 to 217. The angle
        // turns a further 90 degrees from its present value.
        chip.mAnimation->getKeyValue<VX::Vector2<float>>("pos", 0) = slotPosition(slot, chip);
        chip.mAnimation->getKeyValue<VX::Vector2<float>>("pos", 1) = slotPosition(slot - 1, chip);
        chip.mAnimation->getKeyValue<float>("angle", 0) = chip.mAngle;
        chip.mAnimation->getKeyValue<float>("angle", 1) = chip.mAngle - 90.0f;
        --chip.mQueuePos;
        chip.mAnimation->mTime = 0.0f;
        chip.mAnimation->mPlaying = true;
    }
    mQueueMove = true;
    // The chip that was in slot 0 is now at -1 and gets locked at once, so it is no longer drawn
    // while the others move up.
    for (ChipInQueue& chip : mChipsQueue)
        if (chip.mQueuePos < 0)
            chip.mLocked = true;
    // mCurrentChip is left as it is here; update() replaces it when the delay has passed.
    mChipChangeDelay = true;
    mChangeTime = 0.0f;
    if (mQueueEffect)
        mQueueEffect->restart();
}

float ChipsQueueProgress::getProgress()
{
    if (mChipsQueue.empty())
        return 0.0f;
    // With 3 of 12 chips locked this gives 0.25.
    const auto locked = std::count_if(mChipsQueue.begin(), mChipsQueue.end(), [](const ChipInQueue& chip) { return chip.mLocked; });
    return static_cast<float>(locked) / static_cast<float>(mChipsQueue.size());
}

void ChipsQueueProgress::activate()
{
    goal_trigger::switchOn(mChipCounterTrigger);
    mArrivedValue = 0.0f;
    mPlayersActions = 0;
}

void ChipsQueueProgress::deactivate() { goal_trigger::switchOff(mChipCounterTrigger); }

void ChipsQueueProgress::drawQueueChips()
{
    // Chips are locked from the front, so the visible window starts at the first unlocked one.
    // With 40 chips, 5 of them locked and 17 drawable, indices 5 to 21 are drawn.
    const auto first = std::find_if(mChipsQueue.begin(), mChipsQueue.end(), [](const ChipInQueue& chip) { return !chip.mLocked; });
    if (first == mChipsQueue.end())
        return;
    const auto start = static_cast<std::size_t>(first - mChipsQueue.begin());
    // A negative count is raised to 0 first; cast directly to size_t it would become a huge
    // number.
    const std::size_t end = std::min(mChipsQueue.size(), start + static_cast<std::size_t>(std::max(mDrawableElementsCount, 0)));
    for (std::size_t i = start; i < end; ++i)
    {
        ChipInQueue& chip = mChipsQueue[i];
        if (!chip.mNode || chip.mLocked)
            continue;
        // Position, angle and visibility are set right before each draw, which lets one node stand
        // for several chips in turn.
        chip.mNode->setColor(VX::Color::fromBytes(255, 255, 255, 255));
        chip.mNode->setWorldPosition(chip.mPosition);
        chip.mNode->setRotation(chip.mAngle);
        AE::drawScene(chip.mNode);
        chip.mNode->setColor(VX::Color::fromBytes(255, 255, 255, 0));
    }
}

void ChipsQueueProgress::drawBottomLayers()
{
    if (mSceneNode)
    {
        // The scene is drawn in two depth ranges with the chips in between, so the second range
        // paints over them.
        AE::drawSceneRange(mSceneNode, 0.0f, kBackDepth);
        drawQueueChips();
        AE::drawSceneRange(mSceneNode, -kFrontDepth, 0.0f);
        if (mCurrentChip && mCurrentChip->mGroup >= 1 && mCurrentChip->mGroup <= 6)
            if (VX::Sprite* sprite = mChipSprites[static_cast<std::size_t>(mCurrentChip->mGroup - 1)])
            {
                sprite->setPosition({mProgressBarrPos.x + 45.0f, mProgressBarrPos.y + 10.0f});
                sprite->setScaleXY(0.7f, 0.7f);
                sprite->draw();
            }
    }
    // Comets and the effect are drawn even when there is no scene.
    for (RibbonSlot* slot : mFlyingRibbons)
        slot->ribbon->draw();
    drawEffect(mQueueEffect);
}

int ChipsQueueProgress::save(SaveGameOutputSerializer& out)
{
    IGameElement::save(out);
    if (mChipCounterTrigger)
        out.saveObject("mChipCounterTrigger", *mChipCounterTrigger);
    out.saveInt("mQueueBorder", mQueueBorder);
    out.saveVector2("mProgressBarrPos", mProgressBarrPos);
    out.saveVector2("mChipsQueuePos", mChipsQueuePos);
    out.saveInt("mDrawableElementsCount", mDrawableElementsCount);
    out.saveVector("mChipsQueue", mChipsQueue);
    out.saveBool("mQueueMove", mQueueMove);
    out.saveInt("mStartQueueSize", mStartQueueSize);
    out.saveInt("mPlayersActions", mPlayersActions);
    out.saveBool("mChipChangeDelay", mChipChangeDelay);
    out.saveFloat("mChangeTime", mChangeTime);
    // An address means nothing in a save, so the current chip is written as its index in the
    // queue, with -1 for none.
    const int current = mCurrentChip ? static_cast<int>(mCurrentChip - mChipsQueue.data()) : -1;
    out.saveInt("currentChip", current);
    // The comets on their way are saved as arrived: a load rolls the queue they would have rolled.
    float arrived = mArrivedValue;
    // Comets already collected hold 0 and add nothing twice. Two collected and one still flying
    // give 0.67 + 0.33, a full roll.
    for (const RibbonSlot* slot : mFlyingRibbons)
        arrived += slot->value;
    return out.saveFloat("mArrivedValue", arrived);
}

int ChipsQueueProgress::load(SaveGameInputSerializer& in)
{
    IGameElement::load(in);
    if (mChipCounterTrigger)
        in.loadObject("mChipCounterTrigger", *mChipCounterTrigger);
    in.loadInt("mQueueBorder", mQueueBorder);
    in.loadVector2("mProgressBarrPos", mProgressBarrPos);
    in.loadVector2("mChipsQueuePos", mChipsQueuePos);
    in.loadInt("mDrawableElementsCount", mDrawableElementsCount);
    // The loaded chips take the nodes and fresh animations of the level's own queue.
    std::vector<AE::ISceneNode*> nodes;
    // The nodes are noted by index before loadVector() replaces the chips. If the save holds more
    // chips than the level built, the extra ones get no node.
    for (const ChipInQueue& chip : mChipsQueue)
        nodes.push_back(chip.mNode);
    in.loadVector("mChipsQueue", mChipsQueue);
    for (std::size_t i = 0; i < mChipsQueue.size(); ++i)
    {
        mChipsQueue[i].mNode = i < nodes.size() ? nodes[i] : nullptr;
        // This must follow loadVector(), since the animation binds to the address of the loaded
        // chip.
        mChipsQueue[i].mAnimation = makeMoveAnimation(mChipsQueue[i]);
    }
    in.loadBool("mQueueMove", mQueueMove);
    in.loadInt("mStartQueueSize", mStartQueueSize);
    in.loadInt("mPlayersActions", mPlayersActions);
    in.loadBool("mChipChangeDelay", mChipChangeDelay);
    in.loadFloat("mChangeTime", mChangeTime);
    int current = -1;
    // The result is taken here, so a save without "mArrivedValue" does not change what is
    // returned.
    const int result = in.loadInt("currentChip", current);
    mCurrentChip = current >= 0 && current < static_cast<int>(mChipsQueue.size()) ? &mChipsQueue[static_cast<std::size_t>(current)] : nullptr;
    // The finite test below comes before the clamp because std::clamp lets NaN through. With 12
    // chips, a stored 500 becomes 12.
    in.loadFloat("mArrivedValue", mArrivedValue);
    // At most a roll per chip of the queue; a damaged value rolls nothing.
    mArrivedValue = std::isfinite(mArrivedValue)
                        ? std::clamp(mArrivedValue, 0.0f, static_cast<float>(mChipsQueue.size()))
                        : 0.0f;
    return result;
}
