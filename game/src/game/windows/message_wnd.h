#pragma once
// A small modal notice of the menus and modes: one localized text and a button that closes it. A caller
// sets the text (showMessage), may store a continuation, shows the window and says whether
// closing runs the continuation; the button's command "hideMessageWnd" hides the window and
// runs it when asked to.
//
// The UI description "message_wnd_ui" (table "MessageWnd") has a label "message", whose text is
// a localization key, and a button raising "hideMessageWnd". The command name is registered only
// while the description loads (the button keeps its own copy), so another window may use it
// later. The window blurs the scene behind it while shown.
// Ownership: the UI manager owns the window widget (removed by the destructor); the window owns
// its continuation. Errors: a description without "message" leaves the text unchanged; a
// description that does not load is the UI loader's fatal error.
// Thread: main thread, except construction and destruction, which the main menu's load and
// unload run on the switch job (the UI manager and the command registry lock themselves).
#include <memory>
#include <string>

namespace VX {
class IFunction;
class UIWidget;
}

class MessageWnd
{
public:
    MessageWnd();
    ~MessageWnd();
    MessageWnd(const MessageWnd&) = delete;
    MessageWnd& operator=(const MessageWnd&) = delete;

    // Sets the message's text to the localized text of `key`; does not show the window.
    void showMessage(std::string key);
    // Shows the window with the text of `key`; closing it runs `onHide` (owned) when given, and
    // nothing otherwise.
    void show(const std::string& key, VX::IFunction* onHide = nullptr);
    // The button's command: hides the window, then runs the continuation when this showing has one.
    void hideMessageWnd();

    VX::UIWidget* getWidget() const { return mWidget; }

private:
    VX::UIWidget* mWidget = nullptr;
    std::unique_ptr<VX::IFunction> mOnHide;
    bool mCallOnHide = false;
};
