/*
 * Shows queued achievement records one after another in a single reused scene. The constructor
 * stops the scene and looks up its nodes; from then on update drives everything: it advances the
 * scene, stops it when its time is up and, once it is idle, fills the nodes from the front entry
 * and plays again. When nothing is queued the badge sprite is let go. Without a scene, update and
 * draw return at once.
 */
#include "game/achievements/popup_achievements.h"

#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/sprite_scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "core/log_system.h"
#include "game/achievements/achievement.h"
#include "text/text_manager.h"

#include <string>

namespace {

constexpr float kShownSeconds = 4.0f;

void setShown(AE::ISceneNode* node, bool shown)
{
    if (node)
        node->setEnabled(shown);
}

void showText(AE::TextSceneNode* node, const VX::WString& text)
{
    if (!node)
        return;
    node->setEnabled(true);
    node->setWideText(text);
}

} // namespace

// Delegates first, so the member constructor has already dealt with a null scene when the body
// logs it.
PopupAchievements::PopupAchievements() : PopupAchievements(AE::loadScene("popup_achievement_ui_scene_xml"))
{
    if (!mScene)
        VX::logMessage("ERROR: Can't load popup_achievement_ui_scene!");
}

PopupAchievements::PopupAchievements(AE::ISceneNode* scene) : mScene(scene)
{
    if (!mScene)
        return;
    mScene->stop(true);
    findNodes();
}

// Defined here because the header only forward-declares AE::ISceneNode, and the unique_ptr needs
// the complete type to delete the scene.
PopupAchievements::~PopupAchievements() = default;

void PopupAchievements::findNodes()
{
    // These pointers refer to nodes inside mScene's tree and own nothing. For the texts, a node of
    // another type gives null just as a missing one does, and is then skipped.
    mImage = mScene->findByPath("/root_group/achiev_img");
    mTitle = dynamic_cast<AE::TextSceneNode*>(mScene->findByPath("/root_group/brief_text"));
    mProgressText = dynamic_cast<AE::TextSceneNode*>(mScene->findByPath("/root_group/desc_text"));
    mSecondText = dynamic_cast<AE::TextSceneNode*>(mScene->findByPath("/root_group/desc2_text"));
    for (std::size_t i = 0; i < mBorders.size(); ++i)
        mBorders[i] = mScene->findByPath(("/root_group/borders/border_" + std::to_string(i)).c_str());
}

void PopupAchievements::update(float dt)
{
    if (!mScene)
        return;
    mScene->update(dt);
    // Stopping comes before the isPlaying test below, so the next entry can start in the same
    // update that ends the previous one.
    if (mScene->getMaxCurrentTime() > kShownSeconds)
        mScene->stop(true);
    if (mScene->isPlaying())
        return;
    if (mQueue.empty()) {
        releaseBadge();
        return;
    }
    // The queue holds pointers, so the texts and border come from the record as it stands now, not
    // as it stood when queued. Two quick rises of one record show its latest level twice.
    const Achievement* achievement = mQueue.front().achievement;
    mScene->setTime(0.0f, true);
    mScene->play(true);
    show(*achievement);
    mQueue.erase(mQueue.begin());
}

void PopupAchievements::draw()
{
    if (mScene && mScene->isPlaying())
        AE::drawScene(mScene.get());
}

void PopupAchievements::releaseBadge()
{
    // The node is not drawn until the next entry gives it a badge again (or hides it).
    if (auto* image = dynamic_cast<AE::SpriteSceneNode*>(mImage); image && mBadgeHeld)
        image->setSprite(nullptr);
    mBadgeHeld = false;
}

void PopupAchievements::show(const Achievement& achievement)
{
    const bool unlock = achievement.mType == Achievement::kModeUnlock;
    setShown(mImage, !unlock);
    // The sprite is made only when the node really is a sprite node and the record names an image;
    // mode unlocks hide the node instead.
    if (auto* image = dynamic_cast<AE::SpriteSceneNode*>(mImage); image && !unlock && !achievement.mActiveImage.empty()) {
        image->setSprite(achievement.mActiveImage.createSprite());
        mBadgeHeld = true;
    }

    if (mTitle)
        mTitle->setWideText(unlock ? VX::localizedText("CONGRATULATIONS") : achievement.mTitle);

    switch (achievement.mType) {
    case Achievement::kLevelled:
    case Achievement::kLevelledPerLevel:
        showText(mProgressText, achievement.getLevelUpText());
        setShown(mSecondText, false);
        break;
    case Achievement::kModeUnlock:
        setShown(mProgressText, false);
        showText(mSecondText, achievement.mDescription);
        break;
    // One-step records come here and show their plain description, as they have no level-up text
    // to show.
    default:
        setShown(mSecondText, false);
        showText(mProgressText, achievement.mDescription);
        break;
    }

    // One-step records wear the top border once reached; unlocks wear none.
    int shownBorder = static_cast<int>(achievement.mLevel);
    if (achievement.mType == Achievement::kOneStep)
        shownBorder = achievement.mLevel > 0 ? 4 : 0;
    else if (unlock)
        shownBorder = -1;
    // At most one border matches: level 2 shows border_2 alone, a reached one-step record
    // border_4, and -1 for an unlock matches no index and hides all five.
    for (std::size_t i = 0; i < mBorders.size(); ++i)
        setShown(mBorders[i], static_cast<int>(i) == shownBorder);
}
