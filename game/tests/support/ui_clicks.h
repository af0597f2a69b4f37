#pragma once
// The player's clicks on the UI, as the game tests make them; a fixture derives from UiClicks to
// have them. click() presses a button by its command (what its click does, then the queued events
// delivered); pointerClick() lets the left button go down and up at a place through the UI's
// input controller, hit tests included; pressKey() lets a key go down and up through it, typing
// what the keyboard would. Call them under ASSERT_NO_FATAL_FAILURE where a missing
// widget must end the test.
#include "core/vector2.h"
#include "ui/ui_button.h"
#include "ui/ui_manager.h"
#include "ui/ui_pc_controller.h"
#include "ui/ui_widget.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

namespace game_test {

struct UiClicks
{
    // The player clicks `button`, which must be a button.
    static void click(VX::UIWidget* button)
    {
        auto* target = dynamic_cast<VX::UIButton*>(button);
        ASSERT_NE(target, nullptr) << "not a button";
        target->click();
        VX::UIManager::getSingleton()->flushEvents();
    }

    // The player clicks the button `name` of `window`.
    static void click(VX::UIWidget* window, const std::string& name)
    {
        ASSERT_NE(window, nullptr) << name;
        auto* button = dynamic_cast<VX::UIButton*>(window->findChild(name));
        ASSERT_NE(button, nullptr) << name;
        click(button);
    }

    // The left button pressed and let go at `at` (virtual screen), over a few controller steps.
    static void pointerClick(VX::Vector2<float> at)
    {
        VX::UIPCController::Frame frame;
        frame.x = std::int32_t(at.x);
        frame.y = std::int32_t(at.y);
        VX::UIPCController* controller = VX::UIManager::getSingleton()->getController();
        for (const bool down : {false, true, true, false, false}) {
            frame.left = down;
            controller->step(frame);
            frame.previousLeft = down;
        }
        VX::UIManager::getSingleton()->flushEvents();
    }

    // `key` (a key code) goes down, typing `typed`, then up, over two controller steps.
    static void pressKey(int key, const std::u16string& typed = u"")
    {
        std::array<std::uint8_t, 256> up{}, down{};
        down[std::size_t(key)] = 0x80;
        VX::UIPCController* controller = VX::UIManager::getSingleton()->getController();
        VX::UIPCController::Frame frame;
        frame.keys = down.data();
        frame.previousKeys = up.data();
        frame.typed = typed;
        controller->step(frame);
        frame.keys = up.data();
        frame.previousKeys = down.data();
        frame.typed.clear();
        controller->step(frame);
        VX::UIManager::getSingleton()->flushEvents();
    }

    // As above, over the middle of `widget`.
    static void pointerClick(VX::UIWidget* widget)
    {
        ASSERT_NE(widget, nullptr);
        pointerClick(widget->getAbsolutePosition() + widget->getContentSize() * 0.5f);
    }
};

} // namespace game_test
