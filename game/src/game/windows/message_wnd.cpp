/*
 * Loads a hidden notice window once, then reuses it for each message. Showing sets the text and
 * records whether closing has a continuation to run; the button's command hides the window and
 * runs it.
 */
#include "game/windows/message_wnd.h"

#include "core/lex_binded_function_manager.h"
#include "core/lex_binder.h"
#include "game/states/window_blur.h"
#include "ui/ui_label.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

namespace {

constexpr const char* kCommand = "hideMessageWnd";

} // namespace

MessageWnd::MessageWnd()
{
    // The command must be registered before loadUI, because the button binds to it by name during
    // loading.
    auto* commands = VX::LexBindedFunctionManager::getSingleton();
    commands->addBinder(kCommand, new VX::LexBinder<MessageWnd>(this, &MessageWnd::hideMessageWnd));
    mWidget = VX::UIManager::getSingleton()->loadUI("message_wnd_ui", "MessageWnd", nullptr, "default");
    if (auto* blur = WindowBlur::getSingletonPtr())
        blur->pushWidget(mWidget);
    // The button holds its own copy; the name is free for the next window that needs it.
    commands->removeBinder(kCommand, this);
    mWidget->hideForcibly();
}

MessageWnd::~MessageWnd()
{
    if (auto* ui = VX::UIManager::getSingletonPtr())
        ui->removeWidget(mWidget);
}

void MessageWnd::showMessage(std::string key)
{
    auto* message = dynamic_cast<VX::UILabel*>(mWidget->findChild("message"));
    if (!message)
        return;
    // The "#" prefix marks a localization key: "saved" is set as "#saved".
    message->setText("#" + key);
}

void MessageWnd::show(const std::string& key, VX::IFunction* onHide)
{
    showMessage(key);
    if (onHide)
        mOnHide.reset(onHide);
    mWidget->show();
    // Without a continuation the earlier one stays stored, and this flag keeps it from running.
    mCallOnHide = onHide != nullptr;
}

void MessageWnd::hideMessageWnd()
{
    mWidget->hide();
    if (mOnHide && mCallOnHide)
        mOnHide->call();
}
