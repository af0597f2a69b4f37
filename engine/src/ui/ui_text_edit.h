#pragma once
// A single-line text entry. It edits the text of its child label "caption" (made by the loader):
// character keys insert the character the key typed at the caret, Backspace and Delete remove
// one, Left and Right move the caret, Enter queues the "textEntered" handlers. A press on it takes
// the capture, so keys keep coming while the edit is captured. After the children it draws a caret
// "|" that is hidden for the first half second and then blinks once a second.
//
// The caption is bound once, by the first operation that needs it: the edit is resized to hold
// maxLength of the font's widest glyph and centred on its former position, the caption keeping
// its place on the screen.
//
// Description keys (after the common ones): maxLength (10), filterSpecialCharacters (0).
// Ownership: owns its handlers; the caption belongs to the tree. Threads: widget tree.
#include "core/string_utils.h"
#include "ui/ui_event_handlers.h"
#include "ui/ui_widget.h"

#include <cstdint>

namespace VX {

class UILabel;

class UITextEdit : public UIWidget
{
public:
    UITextEdit(const std::string& name, UIWidget* parent) : UIWidget(name, parent) {}

    static UIWidget* create(LuaScript& script, const std::string& id, UIWidget* parent);

    // "textEntered" only; any other event deletes the handler.
    void connect(const std::string& event, IFunction* handler) override;
    std::int32_t processMessage(std::uint32_t message) override;
    std::int32_t getType() const override { return kTextEdit; }
    void drawAfterChildren() override;
    void onUpdate(float dt) override;
    void load(LuaScript& script) override;
    void onStateChanged(UIState&) override {}

    void bindCaption();
    // The caption's text; empty without caption.
    WString getText();
    // Inserts the character that this frame's press of `key` typed (see the controller), unless
    // it is filtered out or the text is full; a key that typed nothing inserts nothing.
    void insertChar(std::uint32_t key);
    // Inserts the frame's characters that no key press took (several typed in one slow frame, or
    // a key pressed and let go within it), while the edit takes input; the space stays out, as
    // its key inserts nothing.
    void insertTypedText();
    void deleteBackward();
    void deleteForward();

    UIEventHandlers mTextEntered;
    UILabel* mCaption = nullptr;
    bool mCaptionBound = false;
    std::int32_t mMaxLength = 10;
    float mBlinkTime = 0.0f;
    std::int32_t mCaret = 0;
    bool mFilterSpecialCharacters = false;

private:
    void insertCharacter(char16_t typed);
};

} // namespace VX
