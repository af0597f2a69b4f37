#include "game/game_elements/arcade/zone_circle_game_element.h"

#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "core/log_system.h"
#include "core/random.h"
#include "game/game_elements/core/element_host.h"
#include "game/game_elements/core/element_names.h"
#include "game/game_elements/core/element_parameters.h"
#include "game/game_elements/core/field_visibility.h"
#include "game/game_elements/core/goal_scene.h"
#include "game/game_elements/core/goal_trigger.h"
#include "game/game_field/field_random.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

ZoneCircleGameElement::ZoneCircleGameElement(GameElementsManager* manager, ElementHost* owner)
    : IGameElement(manager, owner)
{
}

// The trigger's callback points at this element: it goes with it.
ZoneCircleGameElement::~ZoneCircleGameElement() { goal_trigger::release(manager, mTrigger); }

AE::ISceneNode* ZoneCircleGameElement::image(std::size_t index) const
{
    return mNode && mNode->getChildren().size() > index ? mNode->getChildren()[index] : nullptr;
}

namespace {

constexpr int kMaxTurnFrames = 3600;

} // namespace

void ZoneCircleGameElement::loadParameters(const pugi::xml_node& node)
{
    mTrigger = goal_trigger::watchDestroyedChips(manager, [this](std::vector<Chip*>* chips) { onChipsDestroyed(chips); });
    // Steps of one turn: a few hundred at most, so that the frame arithmetic stays within int.
    mMaxFrame = ElementParameters::count(node, "maxFrames", 0, 0, kMaxTurnFrames);
    mFrameStep = ElementParameters::count(node, "frameStep", 0, -kMaxTurnFrames, kMaxTurnFrames);
    mCorrectFrame = ElementParameters::count(node, "correctFrame", 0, 0, kMaxTurnFrames);
    mRotateSound = ElementSound("rotate_image_sound");
    mRightPairSound = ElementSound("right_pair_sound");

    if (mMaxFrame < 1)
    {
        // No full turn to step through: the picture stays at its right step.
        ElementParameters::warn("maxFrames", "= " + std::to_string(mMaxFrame) + " is below 1; the picture does not turn");
        mMaxFrame = 0;
        mCurrentFrame = mCorrectFrame;
    }
    else if (mMaxFrame == 1)
    {
        // One step only: it starts right, as there is no other step to start from.
        mCurrentFrame = mCorrectFrame;
    }
    else
    {
        FieldRandom::reseed();
        const float m = static_cast<float>(mMaxFrame);
        mCurrentFrame = static_cast<int>(static_cast<float>(VX::rand15()) / static_cast<float>(VX::kRand15Max) * m);
        if (mCurrentFrame == mCorrectFrame)
            mCurrentFrame += mCurrentFrame < mMaxFrame - 1 ? 1 : -1;
    }

    // Without a scene of its own the circle turns a node of the back scene.
    mScene.reset(ElementParameters::scene("sceneName", getStringParameter(node, "sceneName")));
    AE::ISceneNode* lookIn = mScene ? mScene.get() : (owner ? owner->mBackScene : nullptr);
    const std::string nodeName = getStringParameter(node, "nodeName");
    mNode = lookIn ? AE::findNode(lookIn, nodeName.c_str()) : nullptr;
    if (mNode)
    {
        for (std::size_t i = 0; i < 2; ++i)
            if (AE::ISceneNode* turning = image(i))
                turning->setTime(static_cast<float>(mFrameStep * mCurrentFrame) * turning->getAnimation().mFrameTime, true);
        goal_scene::setAlpha(mNode, 0.0f);
    }
    mRightZone.loadFromXml(findZone(node, "rightZone"));
    mLeftZone.loadFromXml(findZone(node, "leftZone"));
    if (mScene)
        mAdditionalNode = AE::findNode(mScene.get(), getStringParameter(node, "additionalSceneName").c_str());
    goal_scene::setAlpha(mAdditionalNode, 0.0f);
    mFade = puzzle::FadeIn{};
}

void ZoneCircleGameElement::activate() { goal_trigger::switchOn(mTrigger); }

void ZoneCircleGameElement::deactivate() { goal_trigger::switchOff(mTrigger); }

void ZoneCircleGameElement::restoreAfterLoad()
{
    // The save holds only "mActive": the trigger comes back as activate left it.
    goal_trigger::switchOn(mTrigger);
    mLastMove.mLastSeen = playerMoveCount(owner);
}

int ZoneCircleGameElement::save(SaveGameOutputSerializer& out)
{
    IGameElement::save(out);
    out.saveInt("mCurrentFrame", mCurrentFrame);
    out.saveBool("mCorrectShown", mCorrectShown);
    puzzle::saveTurn(out, "mImage0", image(0));
    puzzle::saveTurn(out, "mImage1", image(1));
    return mFade.save(out);
}

int ZoneCircleGameElement::load(SaveGameInputSerializer& in)
{
    const int result = IGameElement::load(in);
    if (!in.findElement("mCurrentFrame"))
        return result;
    std::int32_t step = mCurrentFrame;
    in.loadInt("mCurrentFrame", step);
    // A picture that does not turn keeps its right step.
    if (mMaxFrame >= 1 && step >= 0 && step <= mMaxFrame)
        mCurrentFrame = step;
    in.loadBool("mCorrectShown", mCorrectShown);
    for (std::size_t i = 0; i < 2; ++i)
        if (AE::ISceneNode* turning = image(i))
        {
            turning->setTime(static_cast<float>(mFrameStep * mCurrentFrame) * turning->getAnimation().mFrameTime, true);
            puzzle::loadTurn(in, i == 0 ? "mImage0" : "mImage1", turning, true);
        }
    mFade.load(in);
    return result;
}

void ZoneCircleGameElement::onChipsDestroyed(std::vector<Chip*>* chips)
{
    const Chip* chip = puzzle::chipOfPuzzleMove(mLastMove, owner, *chips);
    if (!chip)
        return;
    if (puzzle::zoneHoldsChip(*chip, mRightZone.mCells))
        rotate(true);
    else if (puzzle::zoneHoldsChip(*chip, mLeftZone.mCells))
        rotate(false);
}

void ZoneCircleGameElement::rotate(bool forward)
{
    if (mMaxFrame < 1)
        return;
    const int from = mCurrentFrame * mFrameStep;
    if (forward && mCurrentFrame < mMaxFrame)
        ++mCurrentFrame;
    else if (!forward && mCurrentFrame > 0)
        --mCurrentFrame;
    const int to = mCurrentFrame * mFrameStep;
    // Backward from 0 lands on mMaxFrame, which shows the same picture as 0 one turn on.
    if (forward && mCurrentFrame >= mMaxFrame)
        mCurrentFrame = 0;
    else if (!forward && mCurrentFrame <= 0)
        mCurrentFrame = mMaxFrame;
    for (std::size_t i = 0; i < 2; ++i)
        if (AE::ISceneNode* turning = image(i))
        {
            turning->setTime(static_cast<float>(from) * turning->getAnimation().mFrameTime, true);
            // A turn that goes nowhere plays nothing: an empty range would play the whole timeline,
            // backward past its start without end.
            if (from != to)
                turning->playRange(from, to, !forward, true);
        }
    mRotateSound.play();
}

void ZoneCircleGameElement::update(float dt)
{
    mFade.update(dt);
    const float alpha = fieldVisibility(owner) * mFade.factor;
    goal_scene::setAlpha(mNode, alpha);
    goal_scene::setAlpha(mAdditionalNode, alpha);
    const AE::ISceneNode* first = image(0);
    if (mCurrentFrame == mCorrectFrame && mNode && !(first && first->isPlaying()))
    {
        if (!mCorrectShown)
        {
            mCorrectShown = true;
            puzzle::playMarker(mNode, "inclusion_effect");
            mRightPairSound.play();
        }
    }
    else
        mCorrectShown = false;
    // A node of the mode's back scene is advanced and drawn by the mode.
    if (mScene)
    {
        if (mNode)
            mNode->update(dt);
        if (mAdditionalNode)
            mAdditionalNode->update(dt);
    }
}

void ZoneCircleGameElement::drawMiddleLayers()
{
    if (!mScene)
        return;
    if (mAdditionalNode)
        AE::drawScene(mAdditionalNode);
    if (mNode)
        AE::drawScene(mNode);
}

float ZoneCircleGameElement::getProgress() { return mCurrentFrame == mCorrectFrame ? 1.0f : 0.0f; }
