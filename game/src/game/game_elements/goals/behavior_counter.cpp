/*
 * Counts destroyed chips that carried a given behaviour and sees to it that such chips appear on
 * the field. loadParameters registers the trigger, sets up the display, makes the behaviour's
 * chips available under a limiter and turns one plain chip into the first of them. The trigger
 * then reports destroyed chips to onChipsDestroyed, which raises mCount, and getProgress divides
 * that by the target. getProgress also hands the result to the display, while update merely
 * advances it.
 */
#include "game/game_elements/goals/behavior_counter.h"
#include "game/game_elements/core/element_names.h"
#include "game/game_elements/core/element_parameters.h"

#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_node.h"
#include "core/log_system.h"
#include "core/random.h"
#include "game/game_field/cell.h"
#include "game/game_field/chip.h"
#include "game/game_field/chip_manager.h"
#include "game/game_field/chip_prototype.h"
#include "game/game_elements/core/goal_trigger.h"
#include "game/game_field/game_field.h"
#include "game/game_field/game_field_properties.h"
#include "game/game_field/scenes/progressive_scene.h"
#include "game/game_elements/core/element_host.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

#include <algorithm>
#include <string>

namespace {

// Builds the key used for chip prototypes: behaviour "X" in colour 3 gives "X_3".
std::string prototypeName(const std::string& behavior, int colour)
{
    return behavior + "_" + std::to_string(colour);
}

// Plain means exactly one behaviour, of type 0. A chip with a second behaviour is refused, as is a
// null chip.
bool isPlainChip(const Chip* chip)
{
    return chip && chip->mBehaviors.getCount() == 1 && chip->mBehaviors.at(0)->mTypeId == 0;
}

} // namespace

BehaviorCounter::BehaviorCounter(GameElementsManager* manager, ElementHost* owner)
    : IGameElement(manager, owner)
{
}

BehaviorCounter::~BehaviorCounter()
{
    mProgressBar.reset();
    // The trigger's callback holds a bare pointer to this element, so the trigger must not outlive
    // it.
    goal_trigger::release(manager, mTrigger);
}

void BehaviorCounter::loadParameters(const pugi::xml_node& node)
{
    mTrigger = goal_trigger::watchDestroyedChips(manager, [this](std::vector<Chip*>* chips) { onChipsDestroyed(chips); });
    mBehaviorName = getStringParameter(node, "behaviorName");
    mBehaviorType = ElementParameters::behaviour("behaviorName", mBehaviorName);
    mTargetCount = ElementParameters::count(node, "targetCount", ElementParameters::kTally);

    bool owned = false;
    mSceneNode = resolveSceneNode(getStringParameter(node, "sceneName"), owned);
    mProgressBar = std::make_unique<ProgressiveScene>();
    const std::string marker = getStringParameter(node, "markerName");
    // Ownership of the scene passes to the display only if there is a marker as well; otherwise an
    // owned scene is freed here.
    if (mSceneNode && !marker.empty())
        mProgressBar->setParametres(mSceneNode, marker.c_str(), owned, 0, 0, 0.0f);
    else if (mSceneNode && owned)
        delete mSceneNode; // nothing would draw or free it
    // Covers the scene just deleted: without this, mSceneNode would point at freed memory.
    if (!mProgressBar->getScene())
        mSceneNode = nullptr;

    GameField* field = owner ? owner->mGameField : nullptr;
    ChipManager* chips = field ? field->chipManager() : nullptr;
    // Seeding makes a behaviour of the type: without its prototypes there is none to make.
    if (!chips || mBehaviorType == 0 || !chips->findPrototype(prototypeName(mBehaviorName, 1)))
    {
        ElementParameters::warn("behaviorName", "= \"" + mBehaviorName + "\" has no chip prototypes; no chip of it is made");
        return;
    }
    makeBehaviorChipsAvailable();
    if (field->levelGrid() && !seedBehaviorChip(*field->levelGrid()))
        ElementParameters::warn("behaviorName", "= \"" + mBehaviorName + "\" finds no plain chip on the field to turn into one");
}

void BehaviorCounter::makeBehaviorChipsAvailable()
{
    GameField* field = owner ? owner->mGameField : nullptr;
    ChipManager* chips = field ? field->chipManager() : nullptr;
    if (!chips)
        return;
    // The colours come from the level's own prototypes, not from the ones added here.
    std::vector<int> colours;
    // The colours are copied out first, because addAvailablePrototype changes the very map this
    // loop walks.
    for (const auto& [key, prototype] : chips->mAvailablePrototypes)
        colours.push_back(prototype->mGroup);
    ChipPrototypeLimiter limiter;
    for (int colour : colours)
    {
        const std::string name = prototypeName(mBehaviorName, colour);
        chips->addAvailablePrototype(name);
        if (ChipPrototype* prototype = chips->findPrototype(name))
            limiter.prototypes.push_back(prototype);
    }
    limiter.name = mBehaviorName;
    // The limits of 1 belong to a single limiter spanning the prototypes of all the colours, not
    // to each colour.
    limiter.minimum = 1;
    limiter.maximum = 1;
    chips->mLimiters.push_back(std::move(limiter));
}

bool BehaviorCounter::seedBehaviorChip(GameFieldProperties& grid)
{
    const int width = grid.mGridWidth;
    const int height = grid.mGridHeight;
    // Also protects the remainders below from a division by zero.
    if (width <= 0 || height <= 0)
        return false;
    // Random picks as many as there are cells, then one pass, so that a field without a plain
    // chip cannot hold the loading up.
    Chip* picked = nullptr;
    for (int i = 0; i < width * height && !picked; ++i)
    {
        // Rows are numbered from 1 and columns from 0: with a height of 8, a draw of 15 gives row
        // 15 % 8 + 1 = 8.
        const int y = VX::rand15() % height + 1;
        const int x = VX::rand15() % width;
        if (const Cell* cell = grid.getCell(x, y); cell && isPlainChip(cell->chip))
            picked = cell->chip;
    }
    // Runs only if the random picks found nothing, and takes the first plain chip from row 1
    // upwards.
    for (int y = 1; y <= height && !picked; ++y)
        for (int x = 0; x < width && !picked; ++x)
            if (const Cell* cell = grid.getCell(x, y); cell && isPlainChip(cell->chip))
                picked = cell->chip;
    if (!picked)
        return false;
    seedChip(*picked);
    return true;
}

void BehaviorCounter::seedChip(Chip& chip)
{
    chip.mBehaviors.removeFirstPlainBehavior();
    // The behaviour takes a colour counted from 0, so group 3 passes 2. The group must be at least
    // 1: a 0 would wrap to 255 in the cast.
    chip.mBehaviors.add(Behavior::create(mBehaviorType, static_cast<std::uint8_t>(chip.mGroup - 1)));
    // The chip keeps its colour; the limiter counts it under the first colour's prototype.
    const std::string name = prototypeName(mBehaviorName, 1);
    GameField* field = owner ? owner->mGameField : nullptr;
    if (ChipManager* chips = field ? field->chipManager() : nullptr)
        chips->incPrototypeCount(chips->findPrototype(name), &chip);
    chip.mPrototypeName = name;
}

// Looks at the types recorded as destroyed on each chip, not at those it still has. A chip adds
// one at most, even if the type is listed twice. The list pointer must not be null.
void BehaviorCounter::onChipsDestroyed(std::vector<Chip*>* chips)
{
    for (const Chip* chip : *chips)
    {
        const auto& types = chip->mBehaviors.mDestroyedTypes;
        if (std::find(types.begin(), types.end(), mBehaviorType) != types.end())
            ++mCount;
    }
}

void BehaviorCounter::activate()
{
    // The count is cleared before the trigger is switched on, so a new run starts from 0.
    mCount = 0;
    goal_trigger::switchOn(mTrigger);
}

void BehaviorCounter::deactivate() { goal_trigger::switchOff(mTrigger); }

void BehaviorCounter::update(float dt)
{
    if (!mProgressBar)
        return;
    // A scene that is not owned is neither updated nor drawn by this element; just its display
    // value advances.
    if (mProgressBar->mOwnScene && mProgressBar->getScene())
        mProgressBar->getScene()->update(dt);
    mProgressBar->update(dt);
}

// Has a side effect: this is where the display gets its target, so the bar stands still unless the
// progress is asked for. A target count of 0 gives 0 instead of a division by zero. The result is
// not capped: 6 chips out of 5 give 1.2.
float BehaviorCounter::getProgress()
{
    const float progress = mTargetCount > 0 ? static_cast<float>(mCount) / static_cast<float>(mTargetCount) : 0.0f;
    if (mProgressBar)
        mProgressBar->mTargetValue = progress;
    return progress;
}

void BehaviorCounter::drawBottomLayers()
{
    if (mProgressBar && mProgressBar->mOwnScene && mProgressBar->getScene())
        AE::drawScene(mProgressBar->getScene());
}

int BehaviorCounter::save(SaveGameOutputSerializer& out)
{
    IGameElement::save(out);
    if (mTrigger)
        out.saveObject("mTrigger", *mTrigger);
    out.saveInt("mCount", mCount);
    if (mProgressBar)
        return out.saveObject("mProgressBar", *mProgressBar);
    return 0;
}

// The trigger is restored into the one registered by loadParameters, which therefore has to run
// first. The returned result is that of reading mCount, not of the display.
int BehaviorCounter::load(SaveGameInputSerializer& in)
{
    IGameElement::load(in);
    if (mTrigger)
        in.loadObject("mTrigger", *mTrigger);
    const int result = in.loadInt("mCount", mCount);
    loadProgressiveScene(in, "mProgressBar", mProgressBar);
    return result;
}
