#pragma once
// A vertical list of text rows (labels) kept in a child scroll area, with one selected row marked
// by a selection sprite. Game code adds rows with addItem (named "label_01", "label_02", ...; the
// new row is selected), sets their texts, deletes rows itself and re-lays them out with
// layoutItems; releasing the left button over a row selects it.
//
// Description keys after the common keys: fontPreset "script:table" (the row style; without it
// centred rows in "system_font_fnt" with colour 0), selectionImagename and selectionTablename
// (the selection sprite, package "default"), lineHeight (default 32). The loader gives the list
// its scroll area ("childScrollArea", see createScrollArea), read from the list's own table.
//
// Ownership: owns the selection sprite (through the sprite manager) and one reference on the row
// font; rows belong to the scroll area. Threads: widget tree; drawing on the main thread.
#include "text/font_preset.h"
#include "ui/ui_widget.h"

namespace VX {

class Sprite;
class UILabel;
class UIScrollArea;

class UIListView : public UIWidget
{
public:
    UIListView(const std::string& name, UIWidget* parent) : UIWidget(name, parent) {}
    ~UIListView() override;

    static UIWidget* create(LuaScript& script, const std::string& id, UIWidget* parent);
    // The list's built-in scroll area: its descendant "childScrollArea", or a new one that becomes
    // its last child and its scroll area; either way given the area keys of the list's table.
    static void createScrollArea(LuaScript& script, UIWidget& widget);

    // Held left button: "onPress" and capture; release: the row under the cursor is selected.
    // Every message is taken (1).
    std::int32_t processMessage(std::uint32_t message) override;
    std::int32_t getType() const override { return kListView; }
    void draw() override;
    // Takes the scroll area's view size and places the selection sprite on the selected row.
    void onUpdate(float dt) override;
    void load(LuaScript& script) override;

    // A new empty row at the end, selected; null without a scroll area. It is shown at once when
    // the list is shown, else it shows with the list.
    UILabel* addItem();
    // Row i at y = i times lineHeight in the content, kept in step with the area's scrolling.
    void layoutItems();
    // The selected row (the index first clamped to the last row), or null.
    UILabel* getSelectedItem();
    UIScrollArea* getScrollArea() const { return mScrollArea; }

    UIScrollArea* mScrollArea = nullptr;
    FontPreset mRowStyle;
    std::int32_t mRowCounter = 0;
    std::int32_t mSelectedIndex = -1;
    Sprite* mSelectionSprite = nullptr;
    float mLineHeight = 32.0f;

private:
    void setRowFont(UIFont* font);
    // Clamps the selection to the last row; -1 without rows.
    void clampSelection();
};

} // namespace VX
