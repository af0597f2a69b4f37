#pragma once
// A clickable widget. A press is taken while the left button is held with the press position on
// the button ("onPress", capture); releasing with both the cursor and the press position on it
// clicks: the "clicked" handlers are queued on the UI manager (they run after the frame's message
// has been delivered) and the manager's click sound plays.
// Ownership: owns its handlers. Threads: those of the widget tree.
#include "ui/ui_event_handlers.h"
#include "ui/ui_widget.h"

namespace VX {

class UIButton : public UIWidget
{
public:
    UIButton(const std::string& name, UIWidget* parent) : UIWidget(name, parent) {}

    static UIWidget* create(LuaScript& script, const std::string& id, UIWidget* parent);

    // "clicked" only; any other event deletes the handler.
    void connect(const std::string& event, IFunction* handler) override;
    std::int32_t processMessage(std::uint32_t message) override;
    std::int32_t getType() const override { return kButton; }

    void click();
    const UIEventHandlers& getClickedHandlers() const { return mClicked; }

private:
    UIEventHandlers mClicked;
};

} // namespace VX
