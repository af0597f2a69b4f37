/*
 * Keeps a column of labels inside a scroll area and marks the selected one with a sprite. Rows are
 * the area's children, so a row's index there is also its selection index. addItem gives new rows
 * the style read by load; processMessage picks a row under the cursor; onUpdate places the sprite,
 * and draw shows it where the last update put it. createScrollArea has to run before rows can be
 * added.
 */
#include "ui/ui_list_view.h"

#include "core/string_utils.h"
#include "render/render_sprites.h"
#include "render/sprite.h"
#include "render/sprite_manager.h"
#include "text/ui_font.h"
#include "text/ui_font_manager.h"
#include "ui/ui_label.h"
#include "ui/ui_manager.h"
#include "ui/ui_pc_controller.h"
#include "ui/ui_scroll_area.h"
#include "ui/ui_script_keys.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace VX {

UIListView::~UIListView()
{
    setRowFont(nullptr);
    if (mSelectionSprite) {
        // The list made this sprite and must give it back, unless the sprite manager has already
        // been deleted.
        if (auto* sprites = SpriteManager<Sprite>::getSingletonPtr())
            sprites->destroySprite(mSelectionSprite);
    }
}

UIWidget* UIListView::create(LuaScript&, const std::string& id, UIWidget* parent)
{
    return new UIListView(id, parent);
}

void UIListView::setRowFont(UIFont* font)
{
    if (mRowStyle.font) {
        if (UIFontManager* fonts = UIFontManager::getSingletonPtr())
            fonts->releaseFont(mRowStyle.font);
    }
    mRowStyle.font = font;
}

void UIListView::load(LuaScript& script)
{
    loadCommonProperties(script);
    FontPreset preset;
    if (loadFontPresetByName(readText(script, "fontPreset"), preset)) {
        // The old font must be released before the copy, which overwrites the pointer and would
        // lose its reference.
        setRowFont(nullptr);
        mRowStyle = preset;  // with the preset's font reference
    } else {
        FontPreset plain;
        plain.halign = 1;
        plain.valign = 1;
        plain.color = Color(0u);
        setRowFont(nullptr);
        mRowStyle = plain;
        mRowStyle.font = UIFontManager::getSingleton()->getFont("system_font_fnt");
    }
    const std::string image = readText(script, "selectionImagename");
    const std::string table = readText(script, "selectionTablename");
    // Both names are needed; without them an earlier sprite, or none, stays in use.
    if (!image.empty() && !table.empty()) {
        auto* sprites = SpriteManager<Sprite>::getSingleton();
        if (mSelectionSprite)
            sprites->destroySprite(mSelectionSprite);
        mSelectionSprite = sprites->createSprite(image, table, "default");
    }
    readKey(script, "lineHeight", mLineHeight);
}

// The widget must be a UIListView, since the cast is not checked. An area that already exists is
// given the keys again instead of being doubled.
void UIListView::createScrollArea(LuaScript& script, UIWidget& widget)
{
    auto& list = static_cast<UIListView&>(widget);
    auto* area = dynamic_cast<UIScrollArea*>(list.findChild("childScrollArea"));
    if (area) {
        area->loadAreaKeys(script);
        return;
    }
    auto made = std::make_unique<UIScrollArea>("childScrollArea", &list);
    made->loadAreaKeys(script);
    made->createIdleState();
    // The list keeps a plain pointer for its own use, while the tree takes over ownership through
    // addChild.
    list.mScrollArea = made.get();
    list.addChild(made.release(), std::numeric_limits<std::int32_t>::max());
}

UILabel* UIListView::addItem()
{
    if (!mScrollArea)
        return nullptr;
    mScrollArea->updateContentSize();
    // The counter goes into the row's name, with at least two digits: 3 gives "label_03".
    ++mRowCounter;
    auto row = std::make_unique<UILabel>(formatString("label_%.2i", mRowCounter), mScrollArea);
    row->createIdleState();
    row->createHideState();
    // A row added to a list on the screen is seen at once; in a hidden one it waits for the show.
    if (mScrollArea->mShown)
        row->setStateForcibly("onIdle");
    row->applyFontPreset(mRowStyle);
    // The number of rows before the insertion is the new row's index: with three rows of height 20
    // it goes to y = 60.
    const std::size_t before = mScrollArea->getChildren().size();
    row->mPosition = Vector2<float>(0.0f, float(before) * mLineHeight);
    row->mSize = Vector2<float>(mScrollArea->mViewSize.x, mLineHeight);
    // Kept because release() below empties the unique_ptr when the row passes to the area.
    UILabel* added = row.get();
    mScrollArea->addChild(row.release(), std::numeric_limits<std::int32_t>::max());
    mScrollArea->updateContentSize();
    // The new row is last, and adding it also selects it.
    mSelectedIndex = std::int32_t(mScrollArea->getChildren().size()) - 1;
    return added;
}

void UIListView::layoutItems()
{
    if (!mScrollArea)
        return;
    // Rows go where the area's present scrolling shows them, so that it can bring them back to the
    // top with the rest of its content.
    const float shift = mScrollArea->mHorizontal ? 0.0f : mScrollArea->getChildOffset();
    // Row 4 at a line height of 20 with a shift of 30 lands at y = 4 * 20 - 30 = 50.
    const auto& rows = mScrollArea->getChildren();
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i]->mPosition.y = float(i) * mLineHeight - shift;
}

void UIListView::clampSelection()
{
    // An empty or absent area gives -1, which means no selection. Index 5 with three rows left
    // becomes 2.
    const std::int32_t last = mScrollArea ? std::int32_t(mScrollArea->getChildren().size()) - 1 : -1;
    mSelectedIndex = std::min(mSelectedIndex, last);
}

UILabel* UIListView::getSelectedItem()
{
    // Rows may have been removed since the index was set, so it is clamped before it is used.
    clampSelection();
    if (mSelectedIndex < 0)
        return nullptr;
    return dynamic_cast<UILabel*>(mScrollArea->getChildren()[std::size_t(mSelectedIndex)]);
}

std::int32_t UIListView::processMessage(std::uint32_t message)
{
    UIManager* manager = UIManager::getSingleton();
    switch (message & 0xFFFF) {
    case UIPCController::kLeftHeld:
        setState("onPress");
        manager->captureWidget(this);
        break;
    case UIPCController::kLeftUp: {
        // The capture ends before the checks below, so a release outside the list does not leave
        // it held.
        manager->releaseWidget(this);
        const Vector2<float> cursor = manager->getController()->mCursor;
        if (!mScrollArea || !hitTest(cursor))
            break;
        const auto& rows = mScrollArea->getChildren();
        // The first row under the cursor wins; a release on empty space keeps the present
        // selection.
        const auto hit = std::find_if(rows.begin(), rows.end(), [&](UIWidget* row) { return row->hitTest(cursor); });
        if (hit != rows.end()) {
            mSelectedIndex = std::int32_t(hit - rows.begin());
            manager->playClickSound();
        }
        break;
    }
    default:
        break;
    }
    return 1;
}

void UIListView::onUpdate(float)
{
    if (!mScrollArea)
        return;
    // The list takes the size of its area's view, so both cover the same extent.
    mSize = mScrollArea->mViewSize;
    if (mSelectedIndex < 0 || !mSelectionSprite)
        return;
    clampSelection();
    if (mSelectedIndex < 0)
        return;
    const UIWidget* row = mScrollArea->getChildren()[std::size_t(mSelectedIndex)];
    const Vector2<float> size = mSelectionSprite->getSize();
    // Centres the sprite in the row: with a view 200 wide, a line height of 20 and a sprite of 180
    // by 16, the offset is 10 and 2.
    mSelectionSprite->setPosition(row->getAbsolutePosition() +
                                  Vector2<float>(mScrollArea->mViewSize.x / 2 - size.x / 2, mLineHeight / 2 - size.y / 2));
    // The sprite is not a child of the area, so it is given the area's clipping by hand to be cut
    // off like the rows.
    mSelectionSprite->setClipRect(mScrollArea->mClipRect);
    mSelectionSprite->setClipping(mScrollArea->mClipping);
}

void UIListView::draw()
{
    if (mSelectedIndex < 0 || !mSelectionSprite)
        return;
    // The sprite fades along with the list, since its alpha is the list's transparency.
    mSelectionSprite->setColor(Color(1.0f, 1.0f, 1.0f, mTransparency));
    // Through renderSprites: a bare draw would keep the vertices of the sprite's first place.
    renderSprites::draw(mSelectionSprite);
}

} // namespace VX
