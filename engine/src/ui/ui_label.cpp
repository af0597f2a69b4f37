/*
 * Loads a text and its style from a script table and draws it with a counted font. A preset is
 * applied first and single keys afterwards, so the keys override it. setFont is the one place that
 * swaps the font, which keeps the references balanced; createCaption reuses the same key loading
 * for the captions of other widgets.
 */
#include "ui/ui_label.h"

#include "core/lua_script.h"
#include "text/font_preset.h"
#include "text/text_manager.h"
#include "text/ui_font.h"
#include "text/ui_font_manager.h"
#include "ui/ui_script_keys.h"

#include <limits>
#include <memory>

namespace VX {

UILabel::~UILabel()
{
    setFont(nullptr);
}

UIWidget* UILabel::create(LuaScript&, const std::string& id, UIWidget* parent)
{
    return new UILabel(id, parent);
}

void UILabel::setFont(UIFont* font)
{
    if (mFont) {
        // The manager may already be gone when a late label is destroyed, hence the pointer that
        // can be null.
        if (UIFontManager* fonts = UIFontManager::getSingletonPtr())
            fonts->releaseFont(mFont);
    }
    // No reference is added here: the caller hands over the one it got from getFont.
    mFont = font;
}

bool loadFontPresetByName(const std::string& name, FontPreset& preset)
{
    // Just the first colon splits: "menu:title:big" gives script "menu" and table "title:big".
    const std::size_t colon = name.find(':');
    if (colon == std::string::npos)
        return false;
    return loadFontPreset(name.substr(0, colon), name.substr(colon + 1), &preset) == 0;
}

void UILabel::applyFontPreset(const FontPreset& preset)
{
    mHalign = preset.halign;
    mValign = preset.valign;
    mWordWrap = preset.wordWrap;
    mXCoeff = preset.xcoeff;
    mYCoeff = preset.ycoeff;
    mTextColor = preset.color;
    // Asking the manager by name gives the label a reference of its own, apart from the preset's.
    setFont(preset.font ? UIFontManager::getSingleton()->getFont(preset.font->mName) : nullptr);
}

void UILabel::setText(const std::string& text)
{
    // A lone "#" is shown as it is, while "#ok" looks up the key "ok".
    if (text.size() > 1 && text[0] == '#')
        mText = localizedText(text.substr(1));
    else
        mText = toWide(text);
}

void UILabel::load(LuaScript& script)
{
    loadCommonProperties(script);
    loadLabelKeys(script);
}

void UILabel::loadLabelKeys(LuaScript& script)
{
    std::string text;
    if (readKey(script, "fontPreset", text)) {
        FontPreset preset;
        if (loadFontPresetByName(text, preset)) {
            applyFontPreset(preset);
            // The preset's own reference: the label holds one of its own now.
            UIFontManager::getSingleton()->releaseFont(preset.font);
        }
    }
    if (readKey(script, "text", text))
        setText(text);
    readKey(script, "size", mSize);
    readKey(script, "halign", mHalign);
    readKey(script, "valign", mValign);
    // This comes after "size" and replaces it when the named widget is found; otherwise the size
    // stays.
    if (readKey(script, "sizeof", text) && mParent) {
        if (const UIWidget* other = mParent->findChild(text))
            mSize = other->getContentSize();
    }
    readFlag(script, "wordWrap", mWordWrap);
    // The default font is taken just when neither this key nor a preset has supplied one.
    if (readKey(script, "font", text))
        setFont(UIFontManager::getSingleton()->getFont(text));
    else if (!mFont)
        setFont(UIFontManager::getSingleton()->getFont("system_font_fnt"));
    readKey(script, "xcoeff", mXCoeff);
    readKey(script, "ycoeff", mYCoeff);
    readFlag(script, "pixelPrecision", mPixelPrecision);
    readKey(script, "color", mTextColor);
}

void UILabel::draw()
{
    if (!mFont || mText.empty())
        return;
    // The text's own alpha is scaled by the widget's transparency: 200 at 0.5 gives 100, which
    // goes into the top byte. The colour is a field of the font, which other labels can hold too,
    // so it is set before each draw.
    const std::uint32_t alpha = std::uint32_t(float(mTextColor.a()) * mTransparency);
    mFont->mColor = Color((mTextColor.argb & 0x00FFFFFFu) | (alpha & 0xFFu) << 24);
    mFont->drawText(mClipRect, getAbsolutePosition(), mText, mWordWrap, mHalign, mValign, mXCoeff, mYCoeff, mClipping,
                    mPixelPrecision, mSize.x, mSize.y);
}

void UILabel::createCaption(LuaScript& script, UIWidget& widget)
{
    std::int32_t order = std::numeric_limits<std::int32_t>::max();
    readKey(script, "captionOrder", order);
    UILabel* caption = dynamic_cast<UILabel*>(widget.findChild("caption"));
    std::unique_ptr<UILabel> made;
    if (!caption) {
        made = std::make_unique<UILabel>("caption", &widget);
        caption = made.get();
    }
    // These defaults precede loadLabelKeys so that the keys in the widget's table can override
    // them.
    caption->mSize = widget.getContentSize();
    caption->mHalign = 1;
    caption->mValign = 1;
    caption->mWordWrap = false;
    caption->loadLabelKeys(script);
    // A caption that was found is already in the tree; just a new one needs its idle state and a
    // place among the children.
    if (!made)
        return;
    caption->createIdleState();
    // A negative order inserts nothing: the caption is dropped rather than left without owner.
    if (widget.addChild(caption, order) == 0)
        made.release();
}

} // namespace VX
