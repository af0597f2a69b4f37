/*
 * Runs one quest level: it lets the player carry the item to the triggers, shows the hints, and
 * hands over to a view extension while one is active. create comes first and builds the script
 * state, the flight animation and the hint scenes; start then picks a level, without which update,
 * draw and handleInput do nothing. Item handling turns on mHolding, mClickHold and mItemPosition:
 * a press picks the item up, a release fires the triggers under the pointer and then keeps the
 * item in hand or sends it home, and useItem consumes it.
 */
#include "game/game_modes/quest/quest_action.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "core/string_utils.h"
#include "game/game_modes/quest/game_lua_state.h"
#include "game/game_modes/quest/lua_integration.h"
#include "game/game_modes/quest/quest_properties.h"
#include "game/game_modes/quest/quest_trigger.h"
#include "game/game_modes/quest/view_extension.h"
#include "game/states/input_snapshot.h"
#include "game/windows/options_window.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"
#include "render/animation.h"
#include "sound_system/sound_manager.h"
#include "text/text_manager.h"
#include "text/ui_font.h"
#include "ui/ui_widget.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kTrack = "p";
// The flight home: six keys, 1.4 s in all.
constexpr float kFlightDurations[] = {0.3f, 0.3f, 0.2f, 0.3f, 0.3f, 0.0f};

void finishMarker(AE::ISceneNode* scene, const char* name)
{
    if (AE::Marker* marker = scene ? scene->findMarker(name) : nullptr)
        marker->finish();
}

void stopScene(AE::ISceneNode* scene)
{
    if (!scene)
        return;
    scene->stop(true);
    scene->setTime(0.0f, true);
    scene->stopMarkers(true, true);
}

float gap(const VX::Vector2<float>& a, const VX::Vector2<float>& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The hint's line names the object under the ring, so it stands beside the ring: right of it when
// the line fits there, else left, always inside the screen's 40-unit margin.
void placeBeside(AE::TextSceneNode& text, const VX::Vector2<float>& ring)
{
    constexpr float kRingRadius = 64.0f, kGap = 16.0f, kMargin = 40.0f, kWidth = 1280.0f, kHeight = 960.0f;
    const VX::WString& line = VX::localizedText(VX::toNarrow(text.getText()));
    const float width =
        text.getFont() ? text.getFont()->measureString(line.data(), line.data() + line.size(), text.getXCoeff()) *
                             text.getScaleX()
                       : 0.0f;
    const float height = text.getSize().y * text.getScaleY();
    float x = ring.x + kRingRadius + kGap;
    if (x + width > kWidth - kMargin)
        x = ring.x - kRingRadius - kGap - width;
    // A line wider than 1200 would push the upper bound below the lower one, which std::clamp does
    // not allow; std::max holds it at 40, and the line starts at the left margin.
    x = std::clamp(x, kMargin, std::max(kMargin, kWidth - kMargin - width));
    const float y = std::clamp(ring.y - height * 0.5f, kMargin, kHeight - kMargin - height);
    text.setPosition({x, y});
}

} // namespace

QuestAction::QuestAction() = default;

QuestAction::~QuestAction()
{
    for (auto& layer : mViewExtensions)
        layer->close();
}

void QuestAction::create(QuestProperties* properties)
{
    mProperties = properties;
    mScripts = std::make_unique<GameLuaState>();
    LuaIntegration::registerFunctions(mScripts->getState());
    if (properties)
        properties->setScriptState(mScripts.get());

    mReturnAnimation = std::make_unique<VX::Animation>();
    // The animation writes straight into mItemPosition while a flight runs, and update passes that
    // on to the node. The binding holds the member's address, so this object must not be moved.
    mReturnAnimation->bindParameter(kTrack, &mItemPosition);
    for (float duration : kFlightDurations)
        mReturnAnimation->addFrame(duration);
    mReturnAnimation->mLooped = false;
    mReturnAnimation->mPlaying = false;

    mHintOnObjectScene.reset(AE::loadScene("hint_on_object_xml"));
    mHintOnTriggerScene.reset(AE::loadScene("hint_on_trigger_xml"));
    stopScene(mHintOnObjectScene.get());
    stopScene(mHintOnTriggerScene.get());
}

QuestTrigger* QuestAction::findTrigger(int id) const
{
    if (!mCurrentLevel)
        return nullptr;
    for (const auto& trigger : mCurrentLevel->mTriggers)
        if (trigger->getId() == id)
            return trigger.get();
    return nullptr;
}

bool QuestAction::isItemFlying() const
{
    return mReturnAnimation && mReturnAnimation->mPlaying && !mReturnAnimation->isFinished();
}

void QuestAction::showHint(AE::ISceneNode* scene)
{
    finishMarker(scene, "hide");
    if (scene)
        scene->playMarker("show", true);
}

void QuestAction::hideHint(AE::ISceneNode* scene)
{
    finishMarker(scene, "show");
    if (scene)
        scene->playMarker("hide", true);
}

void QuestAction::start(int episode, int level)
{
    if (!mProperties)
        return;
    // The previous level's layers go before new ones are built, and mActiveViewExtension is
    // cleared with them because it may point at one of them.
    for (auto& layer : mViewExtensions)
        layer->close();
    mViewExtensions.clear();
    mActiveViewExtension = nullptr;
    mCurrentLevel = mProperties->getLevel(episode, level);
    if (!mCurrentLevel)
        return;
    const QuestTrigger* itemTrigger = nullptr;
    const QuestTrigger* firstClick = nullptr;
    for (const auto& trigger : mCurrentLevel->mTriggers) {
        trigger->mAction = this;
        trigger->createEffect();
        // reset comes before the isActive test below, so the test sees the state the trigger
        // starts the level with.
        trigger->reset();
        // For the hints an item trigger beats a click trigger. Of several item triggers the last
        // is kept, of several click triggers the first active one.
        if (trigger->mItemSlotId == QuestTrigger::kItem)
            itemTrigger = trigger.get();
        else if (!firstClick && trigger->mItemSlotId == QuestTrigger::kClick && trigger->isActive())
            firstClick = trigger.get();
        trigger->mViewExtension = nullptr;
        if (trigger->mViewExtensionName == "Test") {
            auto layer = std::make_unique<TestMinigame>();
            layer->configure(trigger->mViewExtensionConfig);
            layer->mTriggerId = trigger->getId();
            layer->mAction = this;
            trigger->mViewExtension = layer.get();
            mViewExtensions.push_back(std::move(layer));
        }
    }
    if (mMenuButton)
        mMenuButton->show();
    // The hints say what to do from the scene's first frame: a player waiting for one would
    // otherwise click at random.
    mObjectHintTime = mTriggerHintTime = 0.0f;
    mObjectHintShown = mTriggerHintShown = false;
    finishMarker(mHintOnObjectScene.get(), "hide");
    finishMarker(mHintOnTriggerScene.get(), "hide");
    aimHints(itemTrigger ? itemTrigger : firstClick);
    if (AE::ISceneNode* text = mHintOnObjectScene ? mHintOnObjectScene->findByPath("/root/hint_text") : nullptr) {
        const bool shown = episode == 0 && level <= 3;
        text->setEnabled(shown);
        if (shown)
            text->enableChildren();
        else
            text->disableChildren();
    }
    mFinished = false;
}

void QuestAction::aimHints(const QuestTrigger* target)
{
    // Without a trigger to point at, the ring would stand in the screen's corner.
    if (mHintOnTriggerScene) {
        mHintOnTriggerScene->setPosition(target ? VX::Vector2<float>(target->mZoneX, target->mZoneY)
                                                : VX::Vector2<float>(0.0f, 0.0f));
        if (AE::ISceneNode* ring = mHintOnTriggerScene->findByPath("/root/ring"))
            ring->setEnabled(target != nullptr);
    }
    if (!mHintOnObjectScene)
        return;
    // The pulse stands at the item's slot: only a level with an item to carry has one to point at.
    if (AE::ISceneNode* pulse = mHintOnObjectScene->findByPath("/root/pulse"))
        pulse->setEnabled(target && target->mItemSlotId == QuestTrigger::kItem);
    if (auto* text = dynamic_cast<AE::TextSceneNode*>(mHintOnObjectScene->findByPath("/root/hint_text"))) {
        text->setText(target ? target->mHintText : std::string());
        // Must follow setText, because placeBeside measures the text the node now has.
        if (target)
            placeBeside(*text, {target->mZoneX, target->mZoneY});
    }
}

void QuestAction::showWaitingHints()
{
    // Called when the item has landed: hints still hidden appear at once, whatever their timers
    // say. useItem sets both flags, so after it nothing appears here.
    if (!mObjectHintShown) {
        showHint(mHintOnObjectScene.get());
        mObjectHintShown = true;
    }
    if (!mTriggerHintShown) {
        showHint(mHintOnTriggerScene.get());
        mTriggerHintShown = true;
    }
}

void QuestAction::update(float dt)
{
    if (!mCurrentLevel)
        return;
    if (mHintOnObjectScene)
        mHintOnObjectScene->update(dt);
    if (mHintOnTriggerScene)
        mHintOnTriggerScene->update(dt);
    // Taken before the animation moves on, so the check after its update can spot the frame in
    // which the flight ends.
    const bool flying = isItemFlying();
    // start sets the time to 0, which makes the hint due in the first update: with a dt of 0.016
    // it becomes -0.016, below dt. The count stands still while the item is held or flying; the
    // trigger hint's count goes on.
    if (!mObjectHintShown && !mHolding && !flying) {
        mObjectHintTime -= dt;
        if (mObjectHintTime <= dt) {
            showHint(mHintOnObjectScene.get());
            mObjectHintShown = true;
        }
    }
    if (!mTriggerHintShown) {
        mTriggerHintTime -= dt;
        if (mTriggerHintTime <= dt) {
            showHint(mHintOnTriggerScene.get());
            mTriggerHintShown = true;
        }
    }
    if (flying) {
        mReturnAnimation->update(dt);
        if (mItemNode)
            mItemNode->setWorldPosition(mItemPosition);
        if (!isItemFlying())
            showWaitingHints();
    }
    // While the item is held, mItemPosition is the pointer and the offset leads from there to the
    // node. In flight it is the node's own position, so no offset is added above.
    if (mHolding && mItemNode)
        mItemNode->setWorldPosition(mItemPosition + mDragOffset);
    if (mOptionsWindow && mOptionsWindow->getWidget() && mOptionsWindow->getWidget()->getStateName() != "onHide")
        mOptionsWindow->update(dt);

    if (mActiveViewExtension) {
        // As long as a layer runs, the triggers are not updated and mFinished keeps its value.
        // Once it reports mDone, the triggers take over again in the next update.
        mActiveViewExtension->update(dt);
        if (mActiveViewExtension->mDone)
            mActiveViewExtension = nullptr;
    } else {
        bool anyActive = false;
        for (const auto& trigger : mCurrentLevel->mTriggers) {
            trigger->update(dt);
            anyActive = anyActive || trigger->isActive();
        }
        // One trigger still active after its update keeps the level open; a level without triggers
        // is finished right away.
        mFinished = !anyActive;
    }

}

void QuestAction::draw()
{
    if (!mCurrentLevel)
        return;
    if (mActiveViewExtension) {
        mActiveViewExtension->draw();
    } else {
        for (const auto& trigger : mCurrentLevel->mTriggers)
            trigger->draw();
    }
    if (mHintOnObjectScene)
        AE::drawScene(mHintOnObjectScene.get());
    if (mHintOnTriggerScene)
        AE::drawScene(mHintOnTriggerScene.get());
}

void QuestAction::handleInput(const InputSnapshot& input)
{
    if (!mCurrentLevel)
        return;
    if (mActiveViewExtension) {
        mActiveViewExtension->handleInput(input);
        return;
    }
    const VX::Vector2<float> p(float(input.x), float(input.y));
    if (input.leftPressed && !isItemFlying() && !mHolding && mItemNode && mItemNode->hitTest(p.x, p.y)) {
        if (mObjectHintShown) {
            hideHint(mHintOnObjectScene.get());
            mObjectHintShown = false;
        }
        if (!mTriggerHintShown)
            mTriggerHintTime = mHintDelay;
        mItemHome = mItemPosition = mItemNode->getWorldPosition();
        mHolding = true;
        mClickHold = false;
        mPressPosition = p;
        // Keeps the grab point, so the item does not jump: a node at (300, 200) and the pointer at
        // (310, 195) give the offset (-10, 5), and pointer plus offset is (300, 200) again.
        mDragOffset = mItemNode->getWorldPosition() - p;
        mItemPosition = p;
    }
    if (input.leftReleased) {
        for (const auto& trigger : mCurrentLevel->mTriggers) {
            if (trigger->mZone.containsPoint(p))
                trigger->fire(mHolding);
        }
        // Tested again after the triggers: if the item was used up through useItem meanwhile,
        // mHolding is false and nothing flies home.
        if (mHolding) {
            // A first release close to the press is a click: the item stays in hand and follows
            // the pointer with the button up until the next release. A release farther away ends a
            // drag.
            if (!mClickHold && gap(p, mPressPosition) < kClickDistance) {
                mClickHold = true;
            } else {
                // returnItem needs mHolding still set, so the flag is cleared after it.
                returnItem();
                mHolding = false;
            }
        }
    }
    if (mHolding && !isItemFlying())
        mItemPosition = p;
}

void QuestAction::returnItem()
{
    if (!mHolding || !mItemNode)
        return;
    // Where the item was last put: the node's world position waits for the scene's next update.
    const VX::Vector2<float> c = mItemPosition + mDragOffset;
    const VX::Vector2<float> d = mItemHome - c;
    if (std::hypot(d.x, d.y) < kFlightDistance || !mReturnAnimation) {
        mItemNode->setWorldPosition(mItemHome);
        mItemPosition = mItemHome;
        return;
    }
    // n is d turned by 90 degrees and just as long, so the curve bulges in proportion to the
    // distance. From (0, 0) to (100, 0) the keys are (0, 0), (10, 5), (30, 5), (70, -20), (90,
    // -20) and (100, 0).
    const VX::Vector2<float> n(-d.y, d.x);
    const VX::Vector2<float> keys[] = {c,
                                       c + d * 0.1f + n * 0.05f,
                                       c + d * 0.3f + n * 0.05f,
                                       c + d * 0.7f - n * 0.2f,
                                       c + d * 0.9f - n * 0.2f,
                                       mItemHome};
    // The six keys fill the six frames create added from kFlightDurations; a change to one needs
    // the other.
    for (unsigned frame = 0; frame < 6; ++frame)
        mReturnAnimation->getKeyValue<VX::Vector2<float>>(kTrack, frame) = keys[frame];
    mReturnAnimation->mTime = 0.0f;
    mReturnAnimation->mPlaying = true;
    // From here on mItemPosition means the node's position and no longer the pointer's.
    mItemPosition = c;
}

void QuestAction::useItem()
{
    if (!mHolding)
        return;
    for (AE::ISceneNode* node : {mItemNode, mItemPanelNode}) {
        if (node) {
            node->stop(true);
            node->setEnabled(false);
        }
    }
    mHolding = false;
    // With the pointers cleared, update can't move the item and handleInput can't pick it up
    // again.
    mItemNode = mItemPanelNode = nullptr;
    if (mMenuButton)
        mMenuButton->hide();
    if (mTriggerHintShown)
        hideHint(mHintOnTriggerScene.get());
    if (auto* sounds = VX::SoundManager::getSingletonPtr())
        sounds->playSound("action_item_sound");
    // Neither hint comes back in this level.
    mObjectHintShown = mTriggerHintShown = true;
}

void QuestAction::addItemSlot(AE::ISceneNode* backScene, const std::string& itemPath, const std::string& panelPath)
{
    mItemNode = backScene ? backScene->findByPath(itemPath.c_str()) : nullptr;
    mItemPanelNode = backScene ? backScene->findByPath(panelPath.c_str()) : nullptr;
    if (mItemNode)
        mItemHome = mItemPosition = mItemNode->getWorldPosition();
    mHolding = mClickHold = false;
    mItemNodePath = itemPath;
    mItemPanelNodePath = panelPath;
}

int QuestAction::save(SaveGameOutputSerializer& out)
{
    out.saveString("mItemNodePath", mItemNodePath);
    return out.saveString("mItemPanelNodePath", mItemPanelNodePath);
}

// Restores the two paths but not the nodes, which addItemSlot looks up. The keys have to match
// those in save.
int QuestAction::load(SaveGameInputSerializer& in)
{
    in.loadString("mItemNodePath", mItemNodePath);
    return in.loadString("mItemPanelNodePath", mItemPanelNodePath);
}

void QuestAction::activateViewExtension(int triggerId)
{
    IViewExtension* chosen = nullptr;
    // The search runs to the end, so of two layers with the same trigger id the last is chosen. An
    // unknown id leaves the active layer as it is.
    for (auto& layer : mViewExtensions)
        if (layer->mTriggerId == triggerId)
            chosen = layer.get();
    if (!chosen)
        return;
    mActiveViewExtension = chosen;
    chosen->start();
}
