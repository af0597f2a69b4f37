/*
 * Ties a chip counter to a window scene and lets a recurring breath freeze chips on the field. The
 * counter is owned here and gets its calls passed on by hand; its progress is both the element's
 * own and the target the window scene moves towards. While the element is active, update measures
 * the wait in seconds or in moves; when it is over, startBreath plays the marker and arms a
 * countdown, at whose end freezeChips picks chips at random. loadParameters must run first, as it
 * creates the counter and the window that the other methods use without a test.
 */
#include "game/game_elements/field_objects/closing_window_game_element.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_node.h"
#include "core/random.h"
#include "game/game_elements/core/element_host.h"
#include "game/game_elements/core/element_moves.h"
#include "game/game_elements/core/element_names.h"
#include "game/game_elements/core/element_parameters.h"
#include "game/game_elements/core/field_visibility.h"
#include "game/game_elements/goals/scene_progressive_chip_counter.h"
#include "game/game_field/behavior.h"
#include "game/game_field/chip.h"
#include "game/game_field/game_field.h"
#include "game/game_field/game_field_properties.h"
#include "game/game_field/scenes/progressive_scene.h"
#include "game/game_field/swap_field_controller.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"
#include "particles/particle_fx.h"
#include "particles/particle_system.h"

#include <algorithm>
#include <pugixml.hpp>

ClosingWindowGameElement::ClosingWindowGameElement(GameElementsManager* manager, ElementHost* owner) : IGameElement(manager, owner) {}

ClosingWindowGameElement::~ClosingWindowGameElement()
{
    mCounter.reset();
    mOpenedWindow.reset();
    // The particle system may already be gone at shutdown, and a slot is empty where no effect
    // could be created.
    if (auto* particles = VX::ParticleSystem::getSingletonPtr())
        for (VX::ParticleFX* effect : mFreezeEffects)
            if (effect)
                particles->releaseFX(effect);
    mBreathScene.reset();
}

// The counter reads the same XML node as the element. Effects, window and breath display are all
// optional: what the level does not name stays empty and is skipped later.
void ClosingWindowGameElement::loadParameters(const pugi::xml_node& node)
{
    mCounter = std::make_unique<SceneProgressiveChipCounter>(manager, owner);
    mCounter->name = node.attribute("name").value();
    mCounter->loadParameters(node);

    // Set by resolveSceneNode and handed on to the window. It also decides whether this element
    // updates and draws the scene, which it does only for one it owns.
    bool owned = false;
    const std::string reference = getStringParameter(node, "WindowScene");
    AE::ISceneNode* scene = reference.empty() ? nullptr : resolveSceneNode(reference, owned);
    mOpenedWindow = std::make_unique<ProgressiveScene>();
    mOpenedWindow->setParametres(scene, getStringParameter(node, "WindowProgressMarker").c_str(), owned, 0, 0, 0.0f);
    mOpenedWindow->mKinetic = false;
    // A loaded scene carries its markers on the file's top node.
    AE::ISceneNode* holder = scene && owned && !scene->getChildren().empty() ? scene->getChildren().front() : scene;
    // An unknown marker leaves the pointer null: the breath then plays no animation but still
    // freezes chips.
    if (holder)
        if ((mWindBreathMarker = holder->getMarker(getStringParameter(node, "WindBreathMarker"))))
            mWindBreathMarker->stop(true);

    const std::string effectFile = getStringParameter(node, "ChipFreezeEffectFile");
    const bool effectKnown = ElementParameters::knownEffect("ChipFreezeEffectFile", effectFile);
    // A delay in seconds (or moves); chip counts are at most the largest field's cells.
    mWindBreathDelay = ElementParameters::number(node, "WindBreathDelay", 0.0f, 0.0f, 86400.0f);
    mFreezeChipsPerBreathCount =
        static_cast<std::uint32_t>(ElementParameters::count(node, "FreezeChipsPerBreathCount", 0, 0, 1024));
    mMaxFreezedChipsCount = static_cast<std::uint32_t>(ElementParameters::count(node, "MaxFreezedChipsCount", 0, 0, 1024));
    // Starts the wait nearly full: with a delay of 10 it stands at 7. activate sets it again, to 9
    // in that case, so the first breath comes just over a second after activation.
    mLastWindBreathTime = mWindBreathDelay - 3.0f;
    auto* particles = VX::ParticleSystem::getSingletonPtr();
    // One slot for each chip a breath may freeze, created now and reused by every breath.
    // freezeChips uses its loop counter as the index, so the count must never exceed the number of
    // slots.
    mFreezeEffects.assign(mFreezeChipsPerBreathCount, nullptr);
    for (VX::ParticleFX*& effect : mFreezeEffects)
        if (particles && effectKnown && (effect = particles->createFX(effectFile, false)))
            effect->mActive = false;

    // The last seen count and the field controller's counter start from 0 together, so moves made
    // earlier are not taken for a new one.
    mLastMoveCount = 0;
    mMovesSinceBreath = 0;
    if (owner && owner->mGameField && owner->mGameField->mFieldController)
        owner->mGameField->mFieldController->mMoveCounter = 0;
    mCountMoves = ElementParameters::flag(node, "checkActions");

    // The breath display steers a node inside the window's scene, so without that scene there is
    // none. The node is passed as not owned, because it belongs to the scene around it.
    if (scene)
    {
        mBreathScene = std::make_unique<ProgressiveScene>();
        const std::string breathName = getStringParameter(node, "breathProgress");
        mBreathNode = breathName.empty() ? nullptr : AE::findNode(scene, breathName.c_str());
        if (mBreathNode)
            mBreathScene->setParametres(mBreathNode, "progress", false, 0, 0, 0.0f);
        mBreathScene->mProgressSpeed = 1.0f;
    }
}

// The counter is not activated by anyone else, so its flag is set here as well as its method
// called. Only the wait in seconds is shortened; a wait in moves goes on from its count.
void ClosingWindowGameElement::activate()
{
    mCounter->mActive = true;
    mCounter->activate();
    mLastWindBreathTime = mWindBreathDelay - 1.0f;
}

// A countdown already armed is not cancelled: update runs it whether the element is active or not,
// so a breath that has begun still freezes its chips.
void ClosingWindowGameElement::deactivate()
{
    mCounter->mActive = false;
    mCounter->deactivate();
}

void ClosingWindowGameElement::restoreAfterLoad()
{
    if (mCounter->mActive)
        mCounter->restoreAfterLoad();
}

// The chips do not freeze at once but kFreezeDelay later, while the marker plays. A second call
// during the countdown starts it afresh, and the two breaths then freeze only once.
void ClosingWindowGameElement::startBreath()
{
    if (mWindBreathMarker)
        mWindBreathMarker->play(true);
    mTimeToFreezeChips = kFreezeDelay;
}

// The counter goes first, so the window gets this frame's progress as its target. Only the waiting
// depends on mActive; effects, scenes and the countdown go on regardless.
void ClosingWindowGameElement::update(float dt)
{
    mCounter->update(dt);
    const float visibility = fieldVisibility(owner);
    for (VX::ParticleFX* effect : mFreezeEffects)
        if (effect)
        {
            fadeEffect(effect, visibility);
            effect->update(dt);
        }
    mOpenedWindow->mTargetValue = mCounter->getProgress();
    if (mOpenedWindow->mOwnScene && mOpenedWindow->getScene())
    {
        fadeNode(mOpenedWindow->getScene(), visibility);
        mOpenedWindow->getScene()->update(dt);
    }
    mOpenedWindow->update(dt);

    if (mActive)
    {
        if (!mCountMoves)
        {
            mLastWindBreathTime += dt;
            // The wait must be passed, not just reached. It restarts from 0, and the part of the
            // frame beyond the delay is dropped.
            if (mWindBreathDelay < mLastWindBreathTime)
            {
                mLastWindBreathTime = 0.0f;
                startBreath();
            }
        }
        else
        {
            // Compares counts rather than listening for moves: a change seen in one frame counts
            // as one move, however large it is.
            const std::uint32_t moves = playerMoveCount(owner);
            if (moves != mLastMoveCount)
            {
                ++mMovesSinceBreath;
                mLastMoveCount = moves;
            }
            // The delay is cut to whole moves and must be exceeded: 3.7 becomes 3, and the breath
            // comes with the fourth move.
            if (mMovesSinceBreath > static_cast<int>(mWindBreathDelay))
            {
                mMovesSinceBreath = 0;
                startBreath();
            }
        }
    }
    // A countdown of 0 means that none is armed. Setting it back to 0 after freezing is what keeps
    // freezeChips to one call for each countdown.
    if (mTimeToFreezeChips > 1.1920929e-07f)
    {
        mTimeToFreezeChips -= dt;
        // Reaching exactly 0 is as much the end of the countdown as passing it.
        if (mTimeToFreezeChips <= 0.0f)
        {
            freezeChips();
            mTimeToFreezeChips = 0.0f;
        }
    }
    if (mBreathScene)
    {
        mBreathScene->mTargetValue = breathShare();
        if (mBreathScene->mOwnScene && mBreathScene->getScene())
            mBreathScene->getScene()->update(dt);
        mBreathScene->update(dt);
    }
}

// Share of the wait that has passed, in the unit the level uses: 2.5 seconds of 10 give 0.25. A
// delay of 0 counts as fully waited, which avoids a division by zero.
float ClosingWindowGameElement::breathShare() const
{
    const float waited = mCountMoves ? static_cast<float>(mMovesSinceBreath) : mLastWindBreathTime;
    return mWindBreathDelay > 0.0f ? waited / mWindBreathDelay : 1.0f;
}

// Counted from the field each time instead of being kept in a member, so chips that were freed or
// destroyed since the last breath make room for new ones.
int ClosingWindowGameElement::frozenChips() const
{
    const GameField* field = owner ? owner->mGameField : nullptr;
    const GameFieldProperties* grid = field ? field->workingGrid() : nullptr;
    if (!grid)
        return 0;
    int frozen = 0;
    for (int row = 1; row <= grid->mGridHeight; ++row)
        for (int column = 0; column < grid->mGridWidth; ++column)
        {
            const Cell* cell = grid->getCell(column, row);
            frozen += cell && cell->chip && cell->chip->hasBehaviorType(kFlurnBlock) ? 1 : 0;
        }
    return frozen;
}

// Freezes up to mFreezeChipsPerBreathCount chips but stops at the limit for the whole field: with
// a limit of 8, 6 frozen already and 3 a breath, only two more are frozen.
void ClosingWindowGameElement::freezeChips()
{
    GameField* field = owner ? owner->mGameField : nullptr;
    const GameFieldProperties* grid = field ? field->workingGrid() : nullptr;
    // Picks come from rows 2 to the last: a field of one row or no column has none.
    if (!grid || grid->mGridWidth < 1 || grid->mGridHeight < 2)
        return;
    int frozen = frozenChips();
    for (std::uint32_t slot = 0; slot < mFreezeChipsPerBreathCount && frozen < static_cast<int>(mMaxFreezedChipsCount); ++slot)
    {
        Chip* picked = nullptr;
        // Ten draws for each slot, after which the slot is given up. A breath can therefore freeze
        // fewer chips than allowed, but it cannot loop for ever on a field with nothing left to
        // pick.
        for (int draw = 0; draw < 10 && !picked; ++draw)
        {
            const int column = VX::rand15() % grid->mGridWidth;
            // With 9 rows the remainder is 0 to 7, which gives rows 2 to 9. The division is also
            // why a field of fewer than two rows is turned away above.
            const int row = VX::rand15() % (grid->mGridHeight - 1) + 2;
            const Cell* cell = grid->getCell(column, row);
            if (cell && cell->mClickable && cell->chip && !cell->chip->hasBehaviorType(kFlurnBlock))
                picked = cell->chip;
        }
        if (!picked)
            continue;
        picked->mBehaviors.add(Behavior::create(kFlurnBlock, 0));
        // Raised by hand so that the loop's limit holds within this breath without counting the
        // field again.
        ++frozen;
        if (VX::ParticleFX* effect = mFreezeEffects[slot])
        {
            // Chip units become screen units: an x of 4 with cells 50 wide and an offset of 100
            // gives 3.5 * 50 + 100 = 275.
            effect->mPosition = {(picked->mPosition.x - 0.5f) * field->mCellWidth + static_cast<float>(grid->mGridOffsetX),
                                 (picked->mPosition.y - 0.5f) * field->mCellHeight + static_cast<float>(grid->mGridOffsetY)};
            // The slot's effect may have played for an earlier breath, so it is started over
            // before it is shown.
            effect->restart();
            effect->mActive = true;
        }
    }
}

// Capped at 1.0 for whoever asks the element, whereas update hands the window the counter's value
// as it is.
float ClosingWindowGameElement::getProgress() { return std::min(1.0f, mCounter->getProgress()); }

void ClosingWindowGameElement::drawTopLayers() { mCounter->drawTopLayers(); }

// The window's scene comes last and so covers the counter's bottom layer and the freeze effects.
void ClosingWindowGameElement::drawBottomLayers()
{
    mCounter->drawBottomLayers();
    for (VX::ParticleFX* effect : mFreezeEffects)
        if (effect && effect->mActive)
            drawEffect(effect);
    if (mOpenedWindow->mOwnScene && mOpenedWindow->getScene())
        AE::drawScene(mOpenedWindow->getScene());
}

void ClosingWindowGameElement::drawMiddleLayers() { mCounter->drawMiddleLayers(); }

// The delay and both chip counts are saved too, so a continued level goes on with the values it
// was played with, within the bounds set by load.
int ClosingWindowGameElement::save(SaveGameOutputSerializer& out)
{
    IGameElement::save(out);
    out.saveObject("mChipCounterProgress", *mCounter);
    out.saveObject("mOpenedWindow", *mOpenedWindow);
    out.saveFloat("mWindBreathDelay", mWindBreathDelay);
    out.saveFloat("mLastWindBreathTime", mLastWindBreathTime);
    out.saveFloat("mTimeToFreezeChips", mTimeToFreezeChips);
    out.saveUnsigned("mFreezeChipsPerBreathCount", mFreezeChipsPerBreathCount);
    int result = out.saveUnsigned("mMaxFreezedChipsCount", mMaxFreezedChipsCount);
    result = out.saveInt("mMovesSinceBreath", mMovesSinceBreath);
    if (mBreathScene)
        result = out.saveObject("mBreathScene", *mBreathScene);
    return result;
}

int ClosingWindowGameElement::load(SaveGameInputSerializer& in)
{
    IGameElement::load(in);
    if (!mCounter)
        mCounter = std::make_unique<SceneProgressiveChipCounter>(manager, owner);
    in.loadObject("mChipCounterProgress", *mCounter);
    loadProgressiveScene(in, "mOpenedWindow", mOpenedWindow);
    in.loadFloat("mWindBreathDelay", mWindBreathDelay);
    in.loadFloat("mLastWindBreathTime", mLastWindBreathTime);
    in.loadFloat("mTimeToFreezeChips", mTimeToFreezeChips);
    // The effects were made for the level file's count; a save can change neither.
    std::uint32_t perBreath = mFreezeChipsPerBreathCount;
    in.loadUnsigned("mFreezeChipsPerBreathCount", perBreath);
    // With 4 effects a saved count of 9 becomes 4, while a saved 2 stays 2. This keeps every slot
    // in freezeChips inside the effect list.
    mFreezeChipsPerBreathCount = std::min<std::uint32_t>(perBreath, static_cast<std::uint32_t>(mFreezeEffects.size()));
    const int result = in.loadUnsigned("mMaxFreezedChipsCount", mMaxFreezedChipsCount);
    // A count below 0 would hold the next breath off for as many moves more.
    in.loadInt("mMovesSinceBreath", mMovesSinceBreath);
    mMovesSinceBreath = std::max(mMovesSinceBreath, 0);
    // Comes after the delay, the waited time and the moves have been read, because breathShare
    // works out its value from them.
    loadDisplayOrStand(in, "mBreathScene", mBreathScene.get(), breathShare());
    // The effects' own state is not saved, so they are all switched off; each shows again when a
    // later breath restarts it.
    for (VX::ParticleFX* effect : mFreezeEffects)
        if (effect)
            effect->mActive = false;
    return result;
}
