#pragma once
// A widget that draws one text with a UI font, laid out in its size (alignments, word wrap,
// spacing coefficients), in its own text colour with the widget's transparency. Also the caption
// of buttons, check boxes and text edits, which the loader makes with createCaption.
//
// Description keys (after the common ones, in this order): fontPreset "script:table", text (a
// text beginning with '#' is a localization key), size, halign, valign, sizeof (a widget of the
// parent whose content size becomes the size), wordWrap, font (default "system_font_fnt"),
// xcoeff, ycoeff, pixelPrecision, color.
//
// Ownership: holds one reference on its font, released when the font is replaced or the label
// goes. Threads: those of the widget tree.
#include "core/color.h"
#include "core/string_utils.h"
#include "ui/ui_widget.h"

#include <cstdint>
#include <string>

namespace VX {

struct FontPreset;
class UIFont;

class UILabel : public UIWidget
{
public:
    UILabel(const std::string& name, UIWidget* parent) : UIWidget(name, parent) {}
    ~UILabel() override;

    static UIWidget* create(LuaScript& script, const std::string& id, UIWidget* parent);
    // The caption child of a button, check box or text edit: the widget's descendant "caption"
    // or a new label inserted at `captionOrder`, sized to the widget's content and given the
    // label keys of the widget's own table.
    static void createCaption(LuaScript& script, UIWidget& widget);

    std::int32_t processMessage(std::uint32_t) override { return 0; }
    std::int32_t getType() const override { return kLabel; }
    void draw() override;
    void load(LuaScript& script) override;

    // The label keys of the current table.
    void loadLabelKeys(LuaScript& script);
    // A text beginning with '#' (and longer than that) is the localized text of the key after
    // it; any other is UTF-8.
    void setText(const std::string& text);
    void setText(const WString& text) { mText = text; }
    const WString& getText() const { return mText; }
    // Copies the style and takes one more reference on its font.
    void applyFontPreset(const FontPreset& preset);
    // Holds `font` (a reference the caller passes on) instead of the present one.
    void setFont(UIFont* font);
    UIFont* getFont() const { return mFont; }

    WString mText;
    std::int32_t mHalign = 0;
    std::int32_t mValign = 0;
    bool mWordWrap = false;
    float mXCoeff = 0.0f;
    float mYCoeff = 0.0f;
    bool mPixelPrecision = true;
    Color mTextColor;

private:
    UIFont* mFont = nullptr;
};

// Splits "script:table" at its first ':' and loads that preset; false (nothing loaded) without
// a ':' or when the preset cannot be read. The preset's font reference goes to the caller.
bool loadFontPresetByName(const std::string& name, FontPreset& preset);

} // namespace VX
