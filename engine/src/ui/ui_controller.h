#pragma once
// The input controller interface of the UI manager: once per frame it turns the input into UI
// messages and delivers them to the widgets. The mouse-and-keyboard controller is UIPCController
// (ui_pc_controller.h).
// Threads: main thread, inside the UI manager's locked update.

namespace VX {

class UIWidget;

class UIController
{
public:
    virtual ~UIController() = default;
    // The frame's input step, called by UIManager::update.
    virtual void update() = 0;
    // Told the new top window after a hide.
    virtual void setActiveWidget(UIWidget* widget) = 0;
};

} // namespace VX
