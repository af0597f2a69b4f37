#include "core/raise_error.h"

#include "core_capture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Sets VX_MESSAGEBOX for one test and restores it afterwards.
class MessageBoxMode {
public:
    explicit MessageBoxMode(const char* value)
    {
        if (const char* old = getenv("VX_MESSAGEBOX"))
            mOld = old, mHadOld = true;
        value ? setenv("VX_MESSAGEBOX", value, 1) : unsetenv("VX_MESSAGEBOX");
    }
    ~MessageBoxMode() { mHadOld ? setenv("VX_MESSAGEBOX", mOld.c_str(), 1) : unsetenv("VX_MESSAGEBOX"); }

private:
    std::string mOld;
    bool mHadOld = false;
};

TEST(RaiseError, ReportTextIsExact)
{
    EXPECT_EQ(VX::buildErrorReport("VX", "Bad thing", "src/a.cpp", 42),
              "Name:\n  VX\n\nDescription:\n  Bad thing\n\nFile:\n  src/a.cpp\n\nLine:\n  42");
    // Empty description: the heading is followed at once by the blank line; nothing after the line.
    EXPECT_EQ(VX::buildErrorReport("VX", "", "f.h", -3),
              "Name:\n  VX\n\nDescription:\n  \n\nFile:\n  f.h\n\nLine:\n  -3");
}

TEST(RaiseError, ReporterSeesTitleAndTextAndTheLogGetsTheAssertLine)
{
    VX::test::ScopedLogCapture log;
    VX::test::ScopedFatalCapture capture;
    const int line = __LINE__ + 2;
    try {
        VX_RAISE_ERROR("Failed to load texture");
        FAIL();
    } catch (const VX::test::FatalError& error) {
        EXPECT_EQ(error.title, "An error was occured");
        EXPECT_EQ(error.report, VX::buildErrorReport("VX", "Failed to load texture", __FILE__, line));
        EXPECT_EQ(log.lines().back(), "ERROR: Assert occured\n " + error.report);
    }
}

TEST(RaiseError, OverrideReporterWinsOverMessageBox)
{
    int boxes = 0;
    auto previousBox = VX::setMessageBoxReporter([&](const std::string&, const std::string&) {
        ++boxes;
        return VX::ErrorReply::Ok;
    });
    {
        VX::test::ScopedFatalCapture capture;
        EXPECT_THROW(VX::raiseError("VX", std::string("x"), "f", 1), VX::test::FatalError);
    }
    EXPECT_EQ(boxes, 0);
    VX::setMessageBoxReporter(previousBox);
}

void raiseWithReply(VX::ErrorReply reply)
{
    VX::setMessageBoxReporter([reply](const std::string&, const std::string& text) {
        fprintf(stderr, "box: %s\n", text.c_str());
        return reply;
    });
    VX::raiseError("VX", "boxed", "file.cpp", 9);
}

TEST(RaiseErrorDeathTest, RepliesEndTheProcessWithStatus255)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    MessageBoxMode mode(nullptr);
    EXPECT_FALSE(VX::messageBoxesToStderr());
    EXPECT_EXIT(raiseWithReply(VX::ErrorReply::Cancel), testing::ExitedWithCode(255), "box: Name:");
    EXPECT_EXIT(raiseWithReply(VX::ErrorReply::Ok), testing::ExitedWithCode(255), "box: Name:");
}

TEST(RaiseErrorDeathTest, StderrModeBypassesTheMessageBox)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    MessageBoxMode mode("stderr");
    EXPECT_TRUE(VX::messageBoxesToStderr());
    EXPECT_EXIT(raiseWithReply(VX::ErrorReply::Cancel), testing::ExitedWithCode(255),
                "An error was occured\nName:\n  VX\n\nDescription:\n  boxed\n\nFile:\n  file.cpp\n\nLine:\n  9");
}

} // namespace
