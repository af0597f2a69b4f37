/*
 * Checks the log target that writes to standard error: each text ends in exactly one newline, and
 * only one exact setting asks for the target.
 */
#include "core/stderr_log_target.h"

#include <gtest/gtest.h>

namespace {

TEST(StderrLogTarget, WritesEveryLineWithOneNewline)
{
    VX::LogSystem system;
    system.addTarget(new VX::StderrLogTarget);
    testing::internal::CaptureStderr();
    VX::logMessage("%s takes input", "MainMenu");
    VX::logText("ends with its own\n");
    VX::logText("");
    // The second text brings its own newline and gets no other; the empty text still yields a
    // line.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "MainMenu takes input\nends with its own\n\n");
}

TEST(StderrLogTarget, OnlyVxLogStderrAsksForIt)
{
    const struct {
        const char* setting;
        bool wanted;
    } cases[] = {{nullptr, false}, {"", false}, {"stderr", true}, {"STDERR", false}, {"stderr2", false}, {"1", false}};
    for (const auto& c : cases)
        EXPECT_EQ(VX::StderrLogTarget::wanted(c.setting), c.wanted) << (c.setting ? c.setting : "(unset)");
}

} // namespace
