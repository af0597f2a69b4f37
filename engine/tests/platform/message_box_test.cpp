/*
 * Runs the message box with environment variables in place of a display, checking the text written
 * to standard error and the answer returned.
 */
#include "platform/message_box.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(MessageBox, WithoutADisplayTheTextGoesToStandardErrorAndTheAnswerIsChosen)
{
    setenv("VX_MESSAGEBOX", "stderr", 1);
    setenv("VX_MESSAGEBOX_ANSWER", "cancel", 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(VX::showMessageBox("An error was occured", "Name: VX", VX::MessageBoxButtons::OkCancel),
              VX::MessageBoxAnswer::Cancel);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("An error was occured"), std::string::npos);
    EXPECT_NE(err.find("Name: VX"), std::string::npos);

    // VX_MESSAGEBOX stays set, so only the chosen answer goes away and Ok is expected.
    unsetenv("VX_MESSAGEBOX_ANSWER");
    testing::internal::CaptureStderr();
    EXPECT_EQ(VX::showMessageBox("Dump", "text", VX::MessageBoxButtons::OkCancel), VX::MessageBoxAnswer::Ok);
    // Ends the second capture; its text is not checked.
    testing::internal::GetCapturedStderr();
}

} // namespace
