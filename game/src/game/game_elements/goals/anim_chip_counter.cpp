/*
 * Gathers goal chips from a zone of the field and shows the progress on two displays.
 * loadParameters binds the displays, creates the trigger and makes one burst entry per zone cell;
 * activate puts the bursts in place. Each update then destroys resting goal chips, adjusts which
 * simple chips may fall in, and passes the progress to both displays. The trigger's current
 * segment decides which chips are taken and which colours are limited. The effects are raw
 * pointers from the particle system and have to be given back to it by hand.
 */
#include "game/game_elements/goals/anim_chip_counter.h"

#include "animationeditor/scene_node.h"
#include "game/game_elements/core/element_names.h"
#include "game/game_elements/core/field_visibility.h"
#include "game/game_field/chip.h"
#include "game/game_field/chip_manager.h"
#include "game/game_elements/core/chip_counter_trigger.h"
#include "game/game_elements/core/goal_scene.h"
#include "game/game_elements/core/goal_trigger.h"
#include "game/game_field/game_field.h"
#include "game/game_field/scenes/progressive_scene.h"
#include "game/game_elements/core/element_host.h"
#include "game/game_elements/core/element_parameters.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"
#include "particles/particle_fx.h"
#include "particles/particle_system.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

// A display bound to a scene reference; an owned scene is drawn and updated by the element.
void bindDisplay(const IGameElement& element, ProgressiveScene& display, const std::string& reference,
                 const std::string& marker, int x, int y)
{
    bool owned = false;
    AE::ISceneNode* scene = element.resolveSceneNode(reference, owned);
    display.setParametres(scene, marker.c_str(), owned, x, y, 0.0f);
}

} // namespace

// The effect pointer is left out of the save; AnimChipCounter::load deals with the effects that
// already exist.
int DestroyChipParticle::save(SaveGameOutputSerializer& out) { return out.saveVector2Int("mPosition", mPosition); }

int DestroyChipParticle::load(SaveGameInputSerializer& in) { return in.loadVector2Int("mPosition", mPosition); }

AnimChipCounter::AnimChipCounter(GameElementsManager* manager, ElementHost* owner)
    : ChipCountingElement(manager, owner), mBackProgressiveScene(std::make_unique<ProgressiveScene>())
{
    // This member is inherited, so it cannot be set in the initializer list. With both displays
    // made at construction, the other methods use them without null checks.
    mProgressiveScene = std::make_unique<ProgressiveScene>();
}

AnimChipCounter::~AnimChipCounter() { releaseEffects(); }

// Gives back the bursts and the idle effect together. The pointers are cleared even when the
// particle system is already gone, so a second call finds nothing left to release.
void AnimChipCounter::releaseEffects()
{
    VX::ParticleSystem* particles = VX::ParticleSystem::getSingletonPtr();
    for (DestroyChipParticle& entry : mDestroyParticlesList)
    {
        if (entry.mParticle && particles)
            particles->releaseFX(entry.mParticle);
        entry.mParticle = nullptr;
    }
    if (mIdleParticle && particles)
        particles->releaseFX(mIdleParticle);
    mIdleParticle = nullptr;
}

void AnimChipCounter::loadParameters(const pugi::xml_node& node)
{
    bindDisplay(*this, *mProgressiveScene, getStringParameter(node, "ProgressiveScene"),
                getStringParameter(node, "ProgressiveSceneNode"), ElementParameters::screenPoint(node, "ProgressiveScenePosx"),
                ElementParameters::screenPoint(node, "ProgressiveScenePosy"));
    bindDisplay(*this, *mBackProgressiveScene, getStringParameter(node, "BackProgressiveScene"),
                getStringParameter(node, "BackProgressiveSceneMarker"), 0, 0);

    // Comes after the displays are bound, because it takes the front scene.
    makeCounter(node, "AnimChipCounter", mProgressiveScene->getScene());
    // A display with a count text shows the chips counted out of the segments' total; left alone it
    // would read "0/0" for the whole level.
    const auto total = static_cast<std::uint32_t>(std::max(mChipCounterTrigger->mTargetCount, 0));
    for (ProgressiveScene* display : {mProgressiveScene.get(), mBackProgressiveScene.get()})
        display->showCount(total);

    mMaxChipsCount = ElementParameters::count(node, "maxChipsOnField", ElementParameters::kTally);
    const std::string destroyParticle = getStringParameter(node, "destroyParticle");
    // An effect that is not known becomes an empty name: the entries are still made for each zone
    // cell, but without a burst.
    createDestroyParticles(ElementParameters::knownEffect("destroyParticle", destroyParticle) ? destroyParticle : std::string());

    // The idle effect has to be created after createDestroyParticles, which starts with
    // releaseEffects and would release it again.
    mIdleParticleName = getStringParameter(node, "idleParticle");
    if (ElementParameters::knownEffect("idleParticle", mIdleParticleName))
        if (VX::ParticleSystem* particles = VX::ParticleSystem::getSingletonPtr())
            mIdleParticle = particles->createFX(mIdleParticleName, false);
}

// Builds the list anew from the trigger's zone, so makeCounter must have run. The old effects are
// released before the list is cleared, since an entry's destructor does not free its effect.
void AnimChipCounter::createDestroyParticles(const std::string& effect)
{
    releaseEffects();
    mDestroyParticlesList.clear();
    VX::ParticleSystem* particles = effect.empty() ? nullptr : VX::ParticleSystem::getSingletonPtr();
    for (const VX::Vector2<int>& cell : mChipCounterTrigger->mZone.mCells)
    {
        DestroyChipParticle entry;
        entry.mPosition = cell;
        if (particles)
            entry.mParticle = particles->createFX(effect, false);
        // A new burst is switched off, so that nothing shows until playDestroyParticle restarts
        // it.
        if (entry.mParticle)
            entry.mParticle->mActive = false;
        mDestroyParticlesList.push_back(entry);
    }
}

// Turns each entry's cell into a field position: the grid offset plus the cell size times the cell
// index. With an offset of 100 and a cell width of 50, column 3 lands at 250. Without a field or a
// working grid the effects stay where they are.
void AnimChipCounter::placeDestroyParticles()
{
    const GameField* field = owner ? owner->mGameField : nullptr;
    if (!field || !field->workingGrid())
        return;
    const GameFieldProperties& grid = *field->workingGrid();
    for (DestroyChipParticle& entry : mDestroyParticlesList)
        if (entry.mParticle)
            entry.mParticle->mPosition = {static_cast<float>(grid.mInitialGridOffsetX) + field->mCellWidth * static_cast<float>(entry.mPosition.x),
                                          static_cast<float>(grid.mInitialGridOffsetY) + field->mCellHeight * static_cast<float>(entry.mPosition.y)};
}

void AnimChipCounter::playDestroyParticle(const VX::Vector2<int>& cell)
{
    for (DestroyChipParticle& entry : mDestroyParticlesList)
        if (entry.mParticle && entry.mPosition == cell)
            entry.mParticle->restart();
}

void AnimChipCounter::activate()
{
    ChipCountingElement::activate();
    placeDestroyParticles();
    mCount = 0;
    mCurrentSegment = 0;
}

// A chip matches when a single kind of the segment fits both its colour group and one of its
// behaviour types; the colour of one kind and the type of another do not add up to a match. An
// index outside the segment list matches nothing, so no chip is absorbed then.
bool AnimChipCounter::isChipOfCurrentSegment(const Chip* chip) const
{
    const auto& segments = mChipCounterTrigger->mSegments;
    const int current = mChipCounterTrigger->mCurrentSigment;
    if (current < 0 || current >= static_cast<int>(segments.size()))
        return false;
    for (const BehaviorId& kind : segments[static_cast<std::size_t>(current)].kinds)
        if (kind.colour == chip->mGroup && chip->hasBehaviorType(kind.type))
            return true;
    return false;
}

int AnimChipCounter::countChipsOfColor(int color) const
{
    const GameField* field = owner ? owner->mGameField : nullptr;
    if (!field)
        return 0;
    // Columns run from 0 to gridWidth - 1, but rows from 1 to gridHeight. Chips are counted by
    // colour group alone, whatever their behaviours.
    int count = 0;
    for (int x = 0; x < field->gridWidth; ++x)
        for (int y = 1; y <= field->gridHeight; ++y)
            if (const Cell* cell = field->getCell(x, y); cell && cell->chip && cell->chip->mGroup == color)
                ++count;
    return count;
}

// Walks the zone in the order of mCells, so a goal chip stored behind an empty cell waits for a
// later frame. A chip that does not qualify is skipped without ending the pass.
void AnimChipCounter::absorbChipsInZone()
{
    GameField* field = owner ? owner->mGameField : nullptr;
    if (!field)
        return;
    for (const VX::Vector2<int>& zoneCell : mChipCounterTrigger->mZone.mCells)
    {
        // Rows start at 1 here too, and a chip's position is measured in cells: in row 4 it rests
        // at 4.5, so one at 4.3 is still moving. The exact comparison works because halves have an
        // exact float value.
        const Cell* cell = field->getCell(zoneCell.x, zoneCell.y);
        Chip* chip = cell ? cell->chip : nullptr;
        // An empty cell ends the pass for this frame.
        if (!chip)
            return;
        // Only a chip at rest in its cell; a falling one passes through.
        if (!isChipOfCurrentSegment(chip) || chip->mPosition.y != static_cast<float>(zoneCell.y) + 0.5f)
            continue;
        playDestroyParticle(zoneCell);
        field->destroyChip(chip, false, false);
        ++mCount;
    }
}

// Runs on each update, so a withheld colour comes back once enough of its chips are gone. With a
// maximum of 10, ten chips on the field still leave the colour available; the eleventh withdraws
// it. Colours outside the current segment are not touched.
void AnimChipCounter::limitChipSupply()
{
    GameField* field = owner ? owner->mGameField : nullptr;
    ChipManager* chips = field ? field->chipManager() : nullptr;
    const auto& segments = mChipCounterTrigger->mSegments;
    const int current = mChipCounterTrigger->mCurrentSigment;
    if (!chips || current < 0 || current >= static_cast<int>(segments.size()))
        return;
    for (const BehaviorId& kind : segments[static_cast<std::size_t>(current)].kinds)
    {
        const std::string simple = "Simple_" + std::to_string(kind.colour);
        if (countChipsOfColor(kind.colour) > mMaxChipsCount)
            chips->mAvailablePrototypes.erase(simple);
        else
            chips->addAvailablePrototype(simple);
    }
}

void AnimChipCounter::update(float dt)
{
    // The trigger comes from loadParameters; the helpers called below use it without a check of
    // their own.
    if (!mChipCounterTrigger)
        return;
    absorbChipsInZone();
    if (mIdleParticle && mProgressiveScene->getScene() && owner)
    {
        goal_scene::setAlpha(mProgressiveScene->getScene(), owner->mGamefieldAlpha);
        fadeEffect(mIdleParticle, owner->mGamefieldAlpha);
        for (DestroyChipParticle& entry : mDestroyParticlesList)
            fadeEffect(entry.mParticle, owner->mGamefieldAlpha);
    }
    if (mIdleParticle)
        mIdleParticle->update(dt);
    limitChipSupply();
    // mCount belongs to one segment and starts again when the trigger moves on. Chips absorbed
    // earlier in this same update are dropped with the old count.
    if (mChipCounterTrigger->mCurrentSigment != mCurrentSegment)
    {
        mCurrentSegment = mChipCounterTrigger->mCurrentSigment;
        mCount = 0;
    }
    // Read after the absorbing, and once for both displays, so that front and back aim at the same
    // value.
    const float progress = getProgress();
    for (ProgressiveScene* display : {mProgressiveScene.get(), mBackProgressiveScene.get()})
    {
        display->mTargetValue = progress;
        goal_scene::advanceDisplay(*display, dt);
    }
    for (DestroyChipParticle& entry : mDestroyParticlesList)
        if (entry.mParticle)
            entry.mParticle->update(dt);
}

// Scenes the displays do not own are left alone, in their alpha as well.
void AnimChipCounter::drawTopLayers()
{
    for (const ProgressiveScene* display : {mProgressiveScene.get(), mBackProgressiveScene.get()})
    {
        if (owner && display->mOwnScene)
            goal_scene::setAlpha(display->getScene(), owner->mGamefieldAlpha);
        goal_scene::drawOwnedOver(display);
    }
}

// The order sets the layers: the back scene first, the bursts over it, the idle effect over both.
void AnimChipCounter::drawBottomLayers()
{
    ChipCountingElement::drawBottomLayers();
    goal_scene::drawOwnedUnder(mBackProgressiveScene.get());
    for (const DestroyChipParticle& entry : mDestroyParticlesList)
        drawEffect(entry.mParticle);
    drawEffect(mIdleParticle);
}

// load reads the fields in this same order, so a field added here needs its counterpart there.
int AnimChipCounter::save(SaveGameOutputSerializer& out)
{
    IGameElement::save(out);
    if (mChipCounterTrigger)
        out.saveObject("mChipCounterTrigger", *mChipCounterTrigger);
    out.saveObject("mProgressiveScene", *mProgressiveScene);
    out.saveObject("mBackProgressiveScene", *mBackProgressiveScene);
    out.saveVector("mDestroyParticlesList", mDestroyParticlesList);
    out.saveInt("mCount", mCount);
    out.saveInt("mCurrentSegment", mCurrentSegment);
    out.saveInt("mMaxChipsCount", mMaxChipsCount);
    return out.saveString("mIdleParticleName", mIdleParticleName);
}

int AnimChipCounter::load(SaveGameInputSerializer& in)
{
    IGameElement::load(in);
    if (mChipCounterTrigger)
        in.loadObject("mChipCounterTrigger", *mChipCounterTrigger);
    loadProgressiveScene(in, "mProgressiveScene", mProgressiveScene);
    loadProgressiveScene(in, "mBackProgressiveScene", mBackProgressiveScene);
    // The effects made by the level file stay; only the positions come from the save. A shorter
    // list drops entries: their effects go back to the particle system.
    std::vector<VX::ParticleFX*> effects;
    // The pointers are copied before loadVector can shorten the list, because the dropped entries
    // would take the only reference to their effects with them. With five entries before and three
    // in the save, effects 3 and 4 are released.
    for (const DestroyChipParticle& entry : mDestroyParticlesList)
        effects.push_back(entry.mParticle);
    in.loadVector("mDestroyParticlesList", mDestroyParticlesList);
    if (VX::ParticleSystem* particles = VX::ParticleSystem::getSingletonPtr())
        for (std::size_t i = mDestroyParticlesList.size(); i < effects.size(); ++i)
            particles->releaseFX(effects[i]);
    in.loadInt("mCount", mCount);
    in.loadInt("mCurrentSegment", mCurrentSegment);
    in.loadInt("mMaxChipsCount", mMaxChipsCount);
    return in.loadString("mIdleParticleName", mIdleParticleName);
}
