/*
 * Lays out achievement slots in pages of four and brings them up to date from the records. The
 * constructor measures one page from the scene, builds the slots and then sizes the scroll area,
 * in that order, because slot positions need mPageSize and the scroll extent needs mPageCount.
 * refresh finds the slots by the names buildSlots gave them, so both must form a name the same
 * way. The arrow commands move the scroll area, and updatePageMarks reads its current item back to
 * light a mark.
 */
#include "game/main_menu/achievements_wnd.h"

#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/sprite_scene_node.h"
#include "core/log_system.h"
#include "game/achievements/achievements.h"
#include "game/main_menu/scene_texts.h"
#include "render/fast_sprite.h"
#include "render/sprite.h"
#include "render/sprite_manager.h"
#include "ui/ui_scene_node.h"
#include "ui/ui_scroll_area.h"

#include <algorithm>
#include <string>

namespace {

// Margins from a page's corner to its first slot; kSlotOffsets is added to them.
constexpr float kPageLeft = 50.0f;
constexpr float kPageTop = 20.0f;
// A slot's place on its page by its index modulo 4.
constexpr VX::Vector2<float> kSlotOffsets[AchievementsWnd::kSlotsPerPage] = {
    {0.0f, 0.0f}, {550.0f, 0.0f}, {0.0f, 240.0f}, {550.0f, 240.0f}};

// Null for a missing widget as well as for one that is no scene widget, since dynamic_cast of a
// null pointer gives null.
AE::ISceneNode* sceneOf(VX::UIWidget* widget)
{
    auto* holder = dynamic_cast<VX::UISceneNode*>(widget);
    return holder ? holder->getSceneNode() : nullptr;
}

bool listed(const Achievement& achievement)
{
    return achievement.mType != Achievement::kModeUnlock;
}

// The first listed record (in name order) of a slot.
const Achievement* recordOfSlot(const Achievements& achievements, int slot)
{
    // A linear search by mSlotIndex; if two listed records share a slot, the one reached first
    // gives the title.
    for (const auto& [name, record] : achievements.mAchievementList)
        if (record->mSlotIndex == slot && listed(*record))
            return record.get();
    return nullptr;
}

// A one-step record wears the top border once reached; the others that of their level.
int borderOf(const Achievement& achievement)
{
    // Level 0 gives border 0 and a higher level gives 4. For the other types level 2 gives 2, and
    // level 5 is held at 3.
    if (achievement.mType == Achievement::kOneStep)
        return achievement.mLevel != 0 ? 4 : 0;
    return static_cast<int>(std::min<std::uint32_t>(achievement.mLevel, 3));
}

} // namespace

AchievementsWnd::AchievementsWnd(VX::UIWidget* page, const Achievements& achievements) : mWidget(page)
{
    // Without a page widget the pointers stay null, and the other methods test for that.
    if (!mWidget)
        return;
    mWidget->mModal = false;
    mScrollArea = dynamic_cast<VX::UIScrollArea*>(mWidget->findChild("scrollArea"));
    VX::UIWidget* controller = mScrollArea ? mScrollArea->findChild("controller") : nullptr;
    mSlots = sceneOf(controller);
    if (!mSlots)
        VX::logMessage("ERROR: The achievements page has no slot controller");

    // The view is the scene's "/scrollarea", in the page's own coordinates.
    VX::Vector2<float> position;
    if (AE::ISceneNode* scene = sceneOf(mWidget)) {
        // The scene is moved to the origin for the measurement, so that its own offset does not
        // enter the world matrix read below. The old position is put back afterwards.
        const VX::Vector2<float> placed = scene->getPosition();
        scene->setPosition(VX::Vector2<float>());
        scene->updateTransform();
        if (AE::ISceneNode* area = scene->findByPath("/scrollarea")) {
            position = area->getWorldMatrix().transformPoint(area->getPivot());
            const VX::Vector2<float> size = area->getSize();
            mPageSize = VX::Vector2<float>(size.x * area->getScaleX(), size.y * area->getScaleY());
        }
        scene->setPosition(placed);
        scene->updateTransform();
        for (int i = 0; i < kPageMarks; ++i)
            mMarks[i] = scene->findByPath(scene_texts::numbered("/blue_points/pt", i + 1, "/thumb").c_str());
    }

    buildSlots(achievements);
    setUpScrollArea(position);
    // Page 0 is in view at first; later changes come from updatePageMarks.
    for (int i = 0; i < kPageMarks; ++i)
        scene_texts::setBranchEnabled(mMarks[i], i == 0);
}

AchievementsWnd::~AchievementsWnd()
{
    if (!mScrollArea || !mScrollArea->mMaskSprite)
        return;
    // setUpScrollArea took the mask from this manager, so it goes back there. The pointer is
    // cleared in either case, so the scroll area keeps no destroyed sprite.
    if (auto* sprites = VX::SpriteManager<VX::FastSprite>::getSingletonPtr())
        sprites->destroySprite(mScrollArea->mMaskSprite);
    mScrollArea->mMaskSprite = nullptr;
}

void AchievementsWnd::buildSlots(const Achievements& achievements)
{
    if (!mSlots)
        return;
    // Slot indices have to lie in 0..count-1: a listed record with a higher index gets no slot
    // here, and refresh then logs a warning for it.
    const int count = static_cast<int>(achievements.mAchievementList.size());
    for (int i = 0; i < count; ++i) {
        const Achievement* record = recordOfSlot(achievements, i);
        if (!record)
            continue;
        // Slot i belongs to page i / 4 whether or not the slots before it are listed.
        const int page = i / kSlotsPerPage;
        // Counted before the slot's scene loads, so a slot that fails to load still leaves room
        // for its page.
        mPageCount = std::max(mPageCount, page + 1);
        AE::ISceneNode* slot = AE::loadScene("achiev_slot_ui_scene_xml");
        if (!slot)
            continue;
        slot->setParent(mSlots, true);
        slot->setName(scene_texts::numbered("slot", i));
        const VX::Vector2<float>& offset = kSlotOffsets[i % kSlotsPerPage];
        // Slot 6, for example, is on page 1 with offset (0, 240): x is one page width + 50, y is
        // 20 + 240 = 260.
        slot->setPosition(VX::Vector2<float>(float(page) * mPageSize.x + kPageLeft + offset.x, kPageTop + offset.y));
        scene_texts::setText(slot->findByPath("/root_group/brief_text"), record->mTitle);
    }
}

void AchievementsWnd::setUpScrollArea(const VX::Vector2<float>& position)
{
    if (!mScrollArea)
        return;
    // The floor of 1 keeps the step above zero when no page width was measured.
    mScrollArea->mItemStep = std::max(mPageSize.x, 1.0f);
    mScrollArea->mPosition = position;
    mScrollArea->mViewSize = mPageSize;
    // Looks for a scroll bar once and measures; the first frame would do it again otherwise.
    mScrollArea->findScrollBar();
    // Whole pages, even when the last is partly filled: a highest listed slot of 8 gives
    // mPageCount 3 and an extent of three page widths.
    mScrollArea->mContentExtent = VX::Vector2<float>(float(mPageCount) * mPageSize.x, mPageSize.y);

    // The pages beside the one in view are cut off by a mask over the view.
    auto* sprites = VX::SpriteManager<VX::FastSprite>::getSingletonPtr();
    if (!sprites)
        return;
    // An earlier mask is destroyed first, because mMaskSprite is overwritten below and the
    // destructor frees only the sprite it finds there.
    if (mScrollArea->mMaskSprite)
        sprites->destroySprite(mScrollArea->mMaskSprite);
    VX::FastSprite* mask = sprites->createEmptySprite();
    const VX::Rect& clip = mScrollArea->mClipRect;
    mask->mPosition = VX::Vector2<float>(clip.left, clip.top);
    mask->mSize = VX::Vector2<float>(clip.right - clip.left, clip.bottom - clip.top);
    mScrollArea->mMaskSprite = mask;
    mScrollArea->mMaskEnabled = true;
}

void AchievementsWnd::refresh(const Achievements& achievements)
{
    if (!mSlots)
        return;
    for (const auto& [name, record] : achievements.mAchievementList) {
        if (!listed(*record))
            continue;
        AE::ISceneNode* slot = mSlots->findByPath(scene_texts::numbered("/slot", record->mSlotIndex).c_str());
        if (!slot) {
            VX::logMessage("WARNING: Can't find slot %i for achievement %s", record->mSlotIndex, name.c_str());
            continue;
        }
        // Level 0 selects the inactive image. An empty image leaves the slot's present picture in
        // place.
        const BadgeImage& image = record->mLevel != 0 ? record->mActiveImage : record->mInactiveImage;
        auto* picture = dynamic_cast<AE::SpriteSceneNode*>(slot->findByPath("/root_group/achiev_img"));
        if (picture && !image.empty())
            picture->setSprite(image.createSprite());

        const bool levelled =
            record->mType == Achievement::kLevelled || record->mType == Achievement::kLevelledPerLevel;
        scene_texts::setText(slot->findByPath("/root_group/desc_text"),
                             levelled ? record->getProgressText() : record->mDescription);

        // One of the five borders is on. The others are switched off each time, because the level
        // may have changed since the last refresh.
        const int border = borderOf(*record);
        for (int i = 0; i <= 4; ++i)
            scene_texts::setBranchEnabled(
                slot->findByPath(scene_texts::numbered("/root_group/borders/border_", i).c_str()), i == border);
    }
}

void AchievementsWnd::btnAchievLeftPressed()
{
    if (!mScrollArea)
        return;
    const std::int32_t current = mScrollArea->getCurrentItem();
    VX::logMessage("LEFT current %i max %i", current, mScrollArea->getItemCount());
    // Stops at the first page, which also keeps the unsigned cast from wrapping below 0.
    if (current >= 1)
        mScrollArea->scrollToItem(std::uint32_t(current - 1));
}

void AchievementsWnd::btnAchievRightPressed()
{
    if (!mScrollArea)
        return;
    const std::int32_t current = mScrollArea->getCurrentItem();
    const std::int32_t count = mScrollArea->getItemCount();
    VX::logMessage("RIGHT current %i max %i", current, count);
    if (current < count)
        mScrollArea->scrollToItem(std::uint32_t(current + 1));
}

void AchievementsWnd::updatePageMarks()
{
    const bool visible = mWidget && mWidget->mVisible;
    const std::int32_t current = mScrollArea ? mScrollArea->getCurrentItem() : 0;
    // There are marks for pages 0 to 3; a current item of 4 or more matches none of them, and they
    // are all dark.
    for (int i = 0; i < kPageMarks; ++i)
        scene_texts::setBranchEnabled(mMarks[i], visible && i == current);
}
