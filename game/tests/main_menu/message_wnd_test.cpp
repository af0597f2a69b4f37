// The message window on the shipped content, without a window: its text, its button and the
// continuation that closing it runs.
#include "game/windows/message_wnd.h"

#include "core/function.h"
#include "core/lex_binded_function_manager.h"
#include "core/timer_manager.h"
#include "render/png_image.h"
#include "support/shipped_game.h"
#include "support/shipped_media.h"
#include "support/ui_clicks.h"
#include "text/text_manager.h"
#include "ui/ui_button.h"
#include "ui/ui_label.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

struct Counter
{
    int calls = 0;
    void count() { ++calls; }
};

class MessageWndTest : public game_test::ShippedGameTest, protected game_test::UiClicks
{
protected:
    void SetUp() override
    {
        ShippedGameTest::SetUp();
        if (IsSkipped())
            return;
        mWindow = std::make_unique<MessageWnd>();
    }
    void TearDown() override
    {
        mWindow.reset();
        mGame.reset();
    }

    // The player presses the window's button.
    void pressButton() { click(mWindow->getWidget(), "message_ok"); }
    VX::WString messageText() const
    {
        auto* label = dynamic_cast<VX::UILabel*>(mWindow->getWidget()->findChild("message"));
        return label ? label->getText() : VX::WString();
    }

    std::unique_ptr<MessageWnd> mWindow;
};

TEST_F(MessageWndTest, ShowsTheLocalizedTextOfAKeyHiddenUntilShown)
{
    EXPECT_EQ(mWindow->getWidget()->getStateName(), "onHide");
    mWindow->showMessage("profile_broken");
    EXPECT_EQ(messageText(), VX::TextManager::getSingleton()->getText("profile_broken"));
    EXPECT_NE(messageText().find(L'!'), 0u) << "the key has a text";
    EXPECT_EQ(mWindow->getWidget()->getStateName(), "onHide") << "setting the text does not show it";

    mWindow->show("profiles_list_broken");
    EXPECT_EQ(messageText(), VX::TextManager::getSingleton()->getText("profiles_list_broken"));
    EXPECT_NE(mWindow->getWidget()->getStateName(), "onHide");
    EXPECT_EQ(VX::UIManager::getSingleton()->getTopWidget(), mWindow->getWidget());
}

TEST_F(MessageWndTest, TheButtonClosesItAfterItsCommandNameIsFreedAndRunsOnlyThisShowingsContinuation)
{
    EXPECT_EQ(VX::LexBindedFunctionManager::getSingleton()->findBinder("hideMessageWnd"), nullptr);

    Counter counter;
    mWindow->show("profile_broken", new VX::Function<Counter>(&counter, &Counter::count));
    pressButton();
    EXPECT_EQ(mWindow->getWidget()->getStateName(), "onHide");
    EXPECT_EQ(counter.calls, 1);

    // A later showing without a continuation closes without the earlier one.
    mWindow->show("profile_broken");
    pressButton();
    EXPECT_EQ(mWindow->getWidget()->getStateName(), "onHide");
    EXPECT_EQ(counter.calls, 1);
}

TEST_F(MessageWndTest, TwoWindowsEachCloseThemselves)
{
    MessageWnd second;
    Counter first, other;
    mWindow->show("profile_broken", new VX::Function<Counter>(&first, &Counter::count));
    second.show("profile_broken", new VX::Function<Counter>(&other, &Counter::count));
    ASSERT_NO_FATAL_FAILURE(click(second.getWidget(), "message_ok"));
    EXPECT_EQ(other.calls, 1);
    EXPECT_EQ(first.calls, 0);
    EXPECT_NE(mWindow->getWidget()->getStateName(), "onHide");
}

// The message may come over another window: its panel hides what lies under it, all over its body
// (inside the rim and the corner cuts), where a window's panel lets a little through.
TEST(MessagePanel, CoversWhatLiesUnderIt)
{
    if (!game_test::shippedMediaBuilt())
        GTEST_SKIP() << "build the content target";
    std::ifstream file(game_test::kShippedMedia + "shell/message_panel.png", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    VX::PngImage panel;
    ASSERT_TRUE(panel.decode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    ASSERT_EQ(panel.getFormat(), VX::IMAGE_FORMAT_RGBA);
    // The shadow's band (16) and the corner cut (22) lie outside the body's inner rectangle.
    constexpr std::uint32_t kInset = 16 + 22;
    std::uint32_t seeThrough = 0;
    for (std::uint32_t y = kInset; y + kInset < panel.getFileHeight(); ++y)
        for (std::uint32_t x = kInset; x + kInset < panel.getFileWidth(); ++x)
            seeThrough += panel.getPixels()[y * panel.getPitch() + x * 4 + 3] != 255;
    EXPECT_EQ(seeThrough, 0u);
}

} // namespace
