/*
 * Ties a goal element to one chip counter trigger: makeCounter builds it and lends it the
 * display's scene, and the element's switching, progress and drawing are passed on to shared
 * helpers. The destructor undoes the link in a fixed order.
 */
#include "game/game_elements/core/chip_counting_element.h"

#include "game/game_elements/core/chip_counter_trigger.h"
#include "game/game_elements/core/goal_scene.h"
#include "game/game_elements/core/goal_trigger.h"
#include "game/game_field/scenes/progressive_scene.h"

ChipCountingElement::ChipCountingElement(GameElementsManager* manager, ElementHost* owner)
    : IGameElement(manager, owner)
{
}

ChipCountingElement::~ChipCountingElement()
{
    mProgressiveScene.reset();
    // The scene it borrowed is gone with the display.
    if (mChipCounterTrigger)
        mChipCounterTrigger->mScene = nullptr;
    // Released last, with the scene pointer already cleared, so nothing done to the trigger here
    // can follow a pointer to a destroyed scene.
    goal_trigger::release(manager, mChipCounterTrigger);
}

void ChipCountingElement::makeCounter(const pugi::xml_node& node, const char* typeName, AE::ISceneNode* scene)
{
    mChipCounterTrigger = goal_trigger::makeChipCounter(manager, node, typeName, name);
    mChipCounterTrigger->mScene = scene;
    mChipCounterTrigger->mDestroyAnimation = getStringParameter(node, "OnDestroyAnimationName");
    mChipCounterTrigger->mDeadAnimation = getStringParameter(node, "OnCompleteAnimationName");
    // Enlisted last, so the trigger is registered with its scene and marker names in place.
    goal_trigger::enlist(manager, mChipCounterTrigger);
}

void ChipCountingElement::activate() { goal_trigger::switchOn(mChipCounterTrigger); }

void ChipCountingElement::deactivate() { goal_trigger::switchOff(mChipCounterTrigger); }

float ChipCountingElement::getProgress() { return goal_trigger::countedShare(mChipCounterTrigger); }

void ChipCountingElement::drawTopLayers() { goal_scene::drawOwnedOver(mProgressiveScene.get()); }

void ChipCountingElement::drawBottomLayers() { goal_scene::drawOwnedUnder(mProgressiveScene.get()); }
