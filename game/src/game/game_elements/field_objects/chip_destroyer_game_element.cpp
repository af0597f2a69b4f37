/*
 * Destroys chips of chosen behaviours as they enter a zone, with a sound and a particle effect for
 * each while the pool lasts. The effects are made at load and then move between mIdleEffects and
 * mActiveEffects, so an entering chip creates none. mActiveEffects, mEffectAges and mEffectSeeds
 * run in parallel: whatever is added to or erased from one must be matched at the same index in
 * the others. Age and seed serve the save, from which load sets the effects playing again.
 */
#include "game/game_elements/field_objects/chip_destroyer_game_element.h"

#include "game/game_elements/core/element_host.h"
#include "game/game_elements/core/element_names.h"
#include "game/game_elements/core/field_visibility.h"
#include "game/game_elements/core/game_elements_manager.h"
#include "game/game_elements/core/goal_trigger.h"
#include "game/game_elements/core/played_effect.h"
#include "game/game_elements/field_objects/semicolon_names.h"
#include "game/game_elements/field_objects/zone_cells.h"
#include "game/game_field/cell.h"
#include "game/game_field/chip.h"
#include "game/game_field/game_field.h"
#include "game/game_field/game_field_properties.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"
#include "particles/particle_fx.h"
#include "particles/particle_system.h"

#include <string>

ChipDestroyerGameElement::ChipDestroyerGameElement(GameElementsManager* manager, ElementHost* owner)
    : IGameElement(manager, owner)
{
}

// An effect is in exactly one of the two lists, so going through both hands each back once. The
// particle system may already be gone by then, hence the null check.
ChipDestroyerGameElement::~ChipDestroyerGameElement()
{
    goal_trigger::release(manager, mTrigger);
    if (VX::ParticleSystem* particles = VX::ParticleSystem::getSingletonPtr())
    {
        for (VX::ParticleFX* effect : mActiveEffects)
            particles->releaseFX(effect);
        for (VX::ParticleFX* effect : mIdleEffects)
            particles->releaseFX(effect);
    }
}

std::vector<BehaviorId> ChipDestroyerGameElement::parseBehaviorIds(const std::string& text)
{
    std::vector<BehaviorId> ids;
    for (const std::string& name : splitSemicolonNames(text))
        ids.push_back(Behavior::parseId(name));
    // An empty list would match every chip.
    if (ids.empty())
        ids.push_back(Behavior::parseId(""));
    return ids;
}

void ChipDestroyerGameElement::loadParameters(const pugi::xml_node& node)
{
    if (manager)
    {
        mTrigger = new GameTrigger(manager->getTriggerManager());
        mTrigger->mZone.loadFromXml(findZone(node, "zone"));
        mTrigger->setCallback(GameTrigger::Entered, [this](std::vector<Chip*>* chips) { onChipsEntered(chips); });
        goal_trigger::enlist(manager, mTrigger);
    }
    // The ids have to be parsed before the loop below, which matches chips against them.
    mBehaviorIds = parseBehaviorIds(getStringParameter(node, "behaviors"));
    if (GameFieldProperties* cells = zone_cells::levelCells(owner); cells && mTrigger)
        for (const VX::Vector2<int>& cell : mTrigger->mZone.mCells)
        {
            Cell* fieldCell = cells->getCell(cell.x, cell.y);
            Chip* chip = fieldCell ? fieldCell->chip : nullptr;
            // Matching chips that already stand in the zone at load are changed, not destroyed:
            // the first plain behaviour is removed, a new one goes in at the front and the group
            // becomes 1. Empty cells and other chips stay as they are.
            if (!chip || !chipMatchesBehaviorIds(mBehaviorIds, chip))
                continue;
            chip->mBehaviors.removeFirstPlainBehavior();
            chip->mBehaviors.insertAt(Behavior::create(0, 1), 0);
            chip->mGroup = 1;
        }
    const std::string effect = getStringParameter(node, "effectsFilename");
    VX::ParticleSystem* particles = VX::ParticleSystem::getSingletonPtr();
    // If there is no particle system or the effect is not known, the pool stays empty and chips
    // are destroyed with the sound alone.
    if (particles && ElementParameters::knownEffect("effectsFilename", effect))
        for (int i = 0; i < kEffectPool; ++i)
            if (VX::ParticleFX* made = particles->createFX(effect, false))
            {
                // Kept inactive until a chip sets it off.
                made->mActive = false;
                mIdleEffects.push_back(made);
            }
    mSound = ElementSound("spec_chip_down_moving_del_sound");
}

void ChipDestroyerGameElement::activate() { goal_trigger::switchOn(mTrigger); }

void ChipDestroyerGameElement::deactivate() { goal_trigger::switchOff(mTrigger); }

void ChipDestroyerGameElement::onChipsEntered(std::vector<Chip*>* chips)
{
    GameField* field = owner ? owner->mGameField : nullptr;
    const GameFieldProperties* cells = zone_cells::workingCells(owner);
    for (Chip* chip : *chips)
    {
        if (!chipMatchesBehaviorIds(mBehaviorIds, chip))
            continue;
        // A chip still falling is left alone by the field; the sound and the effect play all the same.
        if (field)
            field->destroyChip(chip, true, false);
        mSound.play();
        // When the pool is used up, only the effect is left out. The loop must go on, because the
        // remaining chips still have to be destroyed.
        if (mIdleEffects.empty() || !cells)
            continue;
        VX::ParticleFX* effect = mIdleEffects.front();
        mIdleEffects.erase(mIdleEffects.begin());
        // Turns the chip's grid position into pixels, half a cell back on each axis: with cells 80
        // wide and a grid offset of 100, a chip at x 3 gives 80 * 2.5 + 100 = 300.
        effect->mPosition = {cells->mCellWidth * (chip->mPosition.x - 0.5f) + static_cast<float>(cells->mGridOffsetX),
                             cells->mCellHeight * (chip->mPosition.y - 0.5f) + static_cast<float>(cells->mGridOffsetY)};
        mActiveEffects.push_back(effect);
        mEffectAges.push_back(0.0f);
        // setOff starts the effect and returns its seed, which is kept so that a save can have the
        // same effect played again.
        mEffectSeeds.push_back(PlayedEffect::setOff(*effect));
    }
}

void ChipDestroyerGameElement::update(float dt)
{
    const float visibility = fieldVisibility(owner);
    // The index moves on only when nothing was erased; after an erase the next effect has slid
    // into the same place and would otherwise miss its update this frame.
    for (std::size_t i = 0; i < mActiveEffects.size();)
    {
        VX::ParticleFX* effect = mActiveEffects[i];
        fadeEffect(effect, visibility);
        effect->update(dt);
        // The age grows by the same dt as the effect, so a save records how far it has played.
        mEffectAges[i] += dt;
        if (effect->isDead())
        {
            // A finished effect joins the back of the idle list while new ones are taken from the
            // front, so the pool is used in turn.
            mIdleEffects.push_back(effect);
            mActiveEffects.erase(mActiveEffects.begin() + static_cast<std::ptrdiff_t>(i));
            mEffectAges.erase(mEffectAges.begin() + static_cast<std::ptrdiff_t>(i));
            mEffectSeeds.erase(mEffectSeeds.begin() + static_cast<std::ptrdiff_t>(i));
        }
        else
            ++i;
    }
}

void ChipDestroyerGameElement::drawBottomLayers()
{
    for (VX::ParticleFX* effect : mActiveEffects)
        drawEffect(effect);
}

int ChipDestroyerGameElement::save(SaveGameOutputSerializer& out)
{
    IGameElement::save(out);
    if (mTrigger)
        out.saveObject("mTrigger", *mTrigger);
    // Writes one entry for each active effect, made of its position, age and seed; the idle ones
    // are not saved.
    return out.saveEntries("mEffects", mActiveEffects.size(), [&](std::size_t i, const std::string& entry) {
        PlayedEffect playing{mActiveEffects[i]->mPosition, mEffectAges[i], mEffectSeeds[i]};
        out.saveObject(entry.c_str(), playing);
    });
}

int ChipDestroyerGameElement::load(SaveGameInputSerializer& in)
{
    int result = IGameElement::load(in);
    // The result reported is that of the trigger when there is one; how the reading of the effects
    // went does not change it.
    if (mTrigger)
        result = in.loadObject("mTrigger", *mTrigger);
    // An older save has no effects: none plays on, as before.
    std::vector<PlayedEffect> playing;
    in.loadWholeEntries("mEffects", playing);
    for (const PlayedEffect& saved : playing)
    {
        // A save may hold more effects than the pool has free; those beyond it are dropped.
        if (mIdleEffects.empty())
            continue;
        VX::ParticleFX* effect = mIdleEffects.front();
        mIdleEffects.erase(mIdleEffects.begin());
        // An effect that cannot be played on goes back to the idle list, so the pool does not
        // shrink.
        if (!saved.playOn(*effect))
        {
            mIdleEffects.push_back(effect);
            continue;
        }
        mActiveEffects.push_back(effect);
        // The age is rebuilt from the whole frames of the saved effect, not copied from the saved
        // time, so it stays a multiple of kFrame.
        mEffectAges.push_back(static_cast<float>(saved.frames()) * PlayedEffect::kFrame);
        mEffectSeeds.push_back(saved.seed);
    }
    return result;
}
