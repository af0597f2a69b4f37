/*
 * Turns key messages and typed characters into edits of a child label's text. Editing keys act
 * directly in processMessage, while characters come either with their key message or from the
 * controller in onUpdate; both ways end in insertCharacter, which filters and limits them. The
 * operations share the caret index mCaret and bring it within the text where they use it, because
 * the label's text can change without the caret knowing.
 */
#include "ui/ui_text_edit.h"

#include "platform/keyboard_table.h"
#include "text/ui_font.h"
#include "ui/ui_label.h"
#include "ui/ui_manager.h"
#include "ui/ui_pc_controller.h"
#include "ui/ui_script_keys.h"

#include <algorithm>
#include <cmath>

namespace VX {

namespace {

// Decides which keys ask the controller for a typed character. A key outside these ranges that has
// no case of its own inserts nothing, yet processMessage still returns 1 for it.
bool isCharacterKey(std::uint32_t key)
{
    return (key >= 0x30 && key <= 0x39) || (key >= 0x41 && key <= 0x5A) || (key >= 0x61 && key <= 0x7A) ||
           key >= 0x80;
}

// Controls and punctuation; the space stays allowed.
bool isSpecialCharacter(char16_t c)
{
    return c <= 0x1F || (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
           (c >= 0x7B && c <= 0x7E);
}

} // namespace

UIWidget* UITextEdit::create(LuaScript&, const std::string& id, UIWidget* parent)
{
    return new UITextEdit(id, parent);
}

void UITextEdit::connect(const std::string& event, IFunction* handler)
{
    if (event == "textEntered")
        mTextEntered.add(handler);
    else
        delete handler;
}

void UITextEdit::load(LuaScript& script)
{
    loadCommonProperties(script);
    readKey(script, "maxLength", mMaxLength);
    readFlag(script, "filterSpecialCharacters", mFilterSpecialCharacters);
}

void UITextEdit::bindCaption()
{
    if (mCaptionBound)
        return;
    // Set before the lookup, so a missing caption is not searched for again: mCaption stays null
    // and the editing operations do nothing. It also keeps the position shifts below from being
    // applied twice.
    mCaptionBound = true;
    mCaption = dynamic_cast<UILabel*>(findChild("caption"));
    if (!mCaption || !mCaption->getFont())
        return;
    const UIFont& font = *mCaption->getFont();
    // maxLength copies of the widest glyph, measured as one glyph times the count: a description's
    // limit may be huge, and building that text would take gigabytes.
    const char16_t widest = char16_t(font.mWidestCode);
    const double glyph = font.measureString(&widest, &widest + 1, mCaption->mXCoeff);
    // A negative limit counts as 0 and so cannot give a negative width. A glyph 12 wide with a
    // limit of 10 makes the edit 120 wide.
    const Vector2<float> size(float(glyph * double(std::max(mMaxLength, 0))), font.mMaxGlyphHeight);
    mSize = size;
    // The two shifts cancel out for the caption. With size 120 by 20, an edit at (300, 100) moves
    // to (240, 90) and the caption moves by (60, 10) inside it.
    mPosition -= size * 0.5f;
    mCaption->mPosition += size * 0.5f;
}

WString UITextEdit::getText()
{
    bindCaption();
    return mCaption ? mCaption->getText() : WString();
}

std::int32_t UITextEdit::processMessage(std::uint32_t message)
{
    UIManager* manager = UIManager::getSingleton();
    switch (message & 0xFFFF) {
    case UIPCController::kLeftHeld:
        if (!hitTest(manager->getController()->mPressPosition))
            return 0;
        manager->captureWidget(this);
        return 1;
    // No hit test here, so the capture is given up even when the button is let go outside the
    // edit.
    case UIPCController::kLeftUp:
        manager->releaseWidget(this);
        return 1;
    case UIPCController::kKeyDown:
        break;
    default:
        return 0;
    }
    const std::uint32_t key = message >> 16;
    switch (key) {
    case VK_BACK:
        deleteBackward();
        break;
    case VK_RETURN:
        manager->queueEvent(this, &mTextEntered);
        break;
    case VK_LEFT:
        if (mCaret > 0)
            --mCaret;
        break;
    case VK_RIGHT:
        bindCaption();
        // The caret may stand after the last character but no further: in a text of 5, caret 5
        // stays at min(6, 5) = 5.
        if (mCaption)
            mCaret = std::min(mCaret + 1, std::int32_t(mCaption->getText().size()));
        break;
    case VK_DELETE:
        deleteForward();
        break;
    default:
        if (isCharacterKey(key))
            insertChar(key);
        break;
    }
    return 1;
}

void UITextEdit::insertChar(std::uint32_t key)
{
    insertCharacter(UIManager::getSingleton()->getController()->takeTypedCharacter(key));
}

void UITextEdit::insertTypedText()
{
    UIManager* manager = UIManager::getSingleton();
    // Checked before the characters are taken, so an edit that cannot take input leaves them with
    // the controller.
    if (!mEnabled || !mVisible || !mShown || !manager->isWidgetAccessible(this))
        return;
    // The space has no character key of its own, so it arrives only here: names keep their spaces.
    for (char16_t typed : manager->getController()->takeTypedText())
        insertCharacter(typed);
}

void UITextEdit::insertCharacter(char16_t typed)
{
    if (typed == 0 || (mFilterSpecialCharacters && isSpecialCharacter(typed)))
        return;
    bindCaption();
    if (!mCaption)
        return;
    WString text = mCaption->getText();
    // A full text drops the new character, and a limit of 0 or less accepts none.
    if (std::int32_t(text.size()) >= mMaxLength)
        return;
    // The caret may lie beyond a text that was shortened elsewhere: caret 8 in "abc" inserts at 3
    // and becomes 4.
    const std::size_t at = std::size_t(std::clamp(mCaret, 0, std::int32_t(text.size())));
    text.insert(at, 1, typed);
    mCaret = std::int32_t(at) + 1;
    mCaption->setText(text);
}

void UITextEdit::deleteBackward()
{
    bindCaption();
    if (!mCaption || mCaret <= 0)
        return;
    WString text = mCaption->getText();
    // Removes the character left of the caret: caret 2 in "abc" erases index 1 and leaves "ac"
    // with caret 1. A caret beyond the text removes the last character.
    const std::size_t end = std::min(std::size_t(mCaret), text.size());
    if (end > 0)
        text.erase(end - 1, 1);
    mCaption->setText(text);
    --mCaret;
}

void UITextEdit::deleteForward()
{
    bindCaption();
    if (!mCaption || mCaret < 0)
        return;
    WString text = mCaption->getText();
    if (std::size_t(mCaret) >= text.size())
        return;
    // The character after the caret goes, so the caret keeps its index.
    text.erase(std::size_t(mCaret), 1);
    mCaption->setText(text);
}

void UITextEdit::onUpdate(float dt)
{
    mBlinkTime += 2.0f * dt;
    // The controller has run its step for this frame: what its key message left is still ours.
    insertTypedText();
}

void UITextEdit::drawAfterChildren()
{
    bindCaption();
    if (!mCaption || !mCaption->getFont())
        return;
    UIFont& font = *mCaption->getFont();
    // mBlinkTime grows by 2 a second, so its whole part changes every half second: 0.3 s gives 0
    // (hidden), 0.7 s gives 1 (shown).
    const bool shown = std::int64_t(mBlinkTime) % 2 == 1;
    const float alpha = float(mColor.a()) * mTransparency * (shown ? 1.0f : 0.0f);
    font.mColor = Color((mColor.argb & 0x00FFFFFFu) | (std::uint32_t(alpha) & 0xFFu) << 24);
    const WString& text = mCaption->getText();
    // Must come before the measuring below, which would otherwise read past the end of the text.
    mCaret = std::clamp(mCaret, 0, std::int32_t(text.size()));
    const float textWidth = font.measureString(text.data(), text.data() + text.size(), mCaption->mXCoeff);
    const float caretOffset = font.measureString(text.data(), text.data() + mCaret, mCaption->mXCoeff);
    const Vector2<float> origin = mCaption->getAbsolutePosition();
    // Takes the text as centred in the caption. With the caption at x 100 and 200 wide, text 80
    // wide, 30 of it before the caret and a caret 4 wide: 100 + 100 - 40 + 30 - 2 = 188.
    const Vector2<float> at(origin.x + mCaption->mSize.x / 2.0f - textWidth / 2.0f + caretOffset -
                                font.getCaretWidth() / 2.0f,
                            origin.y);
    font.drawString(mClipRect, at, "|", 1, mCaption->mXCoeff, mCaption->mYCoeff, mClipping, mCaption->mSize.y);
}

} // namespace VX
