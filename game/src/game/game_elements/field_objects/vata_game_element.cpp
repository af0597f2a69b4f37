/*
 * Turns destroyed chips into a sideways drift of one scene node. The trigger passes destroyed
 * chips to onChipsDestroyed, which changes mBalance; update uses that balance as a speed and moves
 * the node along x, within kReach of its start. loadParameters must run before load, as it finds
 * the node and records the start position that load clamps against.
 */
#include "game/game_elements/field_objects/vata_game_element.h"
#include "game/game_elements/core/element_names.h"
#include "game/game_elements/core/element_parameters.h"

#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "game/game_elements/core/goal_trigger.h"
#include "game/game_field/chip.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

#include <algorithm>
#include <cmath>

VataGameElement::VataGameElement(GameElementsManager* manager, ElementHost* owner) : IGameElement(manager, owner) {}

VataGameElement::~VataGameElement()
{
    // The trigger's callback points at this element: it goes with it.
    goal_trigger::release(manager, mTrigger);
}

void VataGameElement::loadParameters(const pugi::xml_node& node)
{
    mTrigger = goal_trigger::watchDestroyedChips(manager, [this](std::vector<Chip*>* chips) { onChipsDestroyed(chips); });
    mLastSwapCount.mLastSeen = 0;
    mFirstGroup = 1;
    mSecondGroup = 3;
    mSpeedCoef = ElementParameters::number(node, "speedCoef", ElementParameters::kFactor);
    const std::string scene = getStringParameter(node, "sceneName");
    mScene.reset(ElementParameters::scene("sceneName", scene));
    mNode = ElementParameters::node("nodeName", mScene.get(), getStringParameter(node, "nodeName"));
    if (mNode)
        mStartPosition = mNode->getWorldPosition();
}

void VataGameElement::activate() { goal_trigger::switchOn(mTrigger); }

void VataGameElement::deactivate() { goal_trigger::switchOff(mTrigger); }

void VataGameElement::restoreAfterLoad()
{
    goal_trigger::switchOn(mTrigger);
    mLastSwapCount.mLastSeen = playerMoveCount(owner);
}

int VataGameElement::save(SaveGameOutputSerializer& out)
{
    IGameElement::save(out);
    out.saveFloat("mBalance", mBalance);
    // Without a node the start is written, so the save holds the value either way.
    return out.saveFloat("mNodeX", mNode ? mNode->getWorldPosition().x : mStartPosition.x);
}

int VataGameElement::load(SaveGameInputSerializer& in)
{
    const int result = IGameElement::load(in);
    in.loadFloat("mBalance", mBalance);
    // A non-finite balance would spread into each position that update computes, and adding or
    // subtracting 1 would not bring it back.
    if (!std::isfinite(mBalance))
        mBalance = 0.0f;
    float x = mStartPosition.x;
    // The node drifts on from where it was, never further than it can reach.
    if (in.loadFloat("mNodeX", x) == 0 && mNode && std::isfinite(x))
        mNode->setWorldPosition({std::clamp(x, mStartPosition.x - kReach, mStartPosition.x + kReach),
                                 mNode->getWorldPosition().y});
    return result;
}

void VataGameElement::onChipsDestroyed(std::vector<Chip*>* chips)
{
    // Lets through the first destruction of a move; later ones with the same move count leave the
    // balance alone.
    if (!mLastSwapCount.passes(playerMoveCount(owner)))
        return;
    // Three chips of group 1 and one of group 3 raise the balance by 2; other groups leave it as
    // it is.
    for (const Chip* chip : *chips)
    {
        if (chip->mGroup == mFirstGroup)
            mBalance += 1.0f;
        else if (chip->mGroup == mSecondGroup)
            mBalance -= 1.0f;
    }
}

void VataGameElement::update(float dt)
{
    if (mNode)
    {
        const VX::Vector2<float> at = mNode->getWorldPosition();
        // A balance of 3 with mSpeedCoef 2 moves the node 3 units in 0.5 s. A step that would pass
        // the limit is dropped, not shortened, so the node waits where it is until a step fits
        // again.
        const float x = at.x + mBalance * dt * mSpeedCoef;
        if (std::fabs(x - mStartPosition.x) <= kReach)
            mNode->setWorldPosition({x, at.y});
    }
    if (mScene)
        mScene->update(dt);
}

void VataGameElement::drawBottomLayers()
{
    if (mScene)
        AE::drawScene(mScene.get());
}
