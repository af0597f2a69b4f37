/*
 * Pins down how a fatal error is reported and how it ends: the exact report text, the hand-over to
 * a replaceable reporter, and the exit status. Tests that stay in this process leave raiseError by
 * an exception from the reporter, because a reporter that returns leads to process exit. The cases
 * that do exit run in death-test children.
 */
#include "core/raise_error.h"

#include "core_capture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Sets an environment variable for one test and restores it afterwards.
class ScopedEnv {
public:
    // The name is kept as a pointer, so it must outlive this object. The old value is copied,
    // because setenv may change the storage getenv returned.
    ScopedEnv(const char* name, const char* value) : mName(name)
    {
        if (const char* old = getenv(name))
            mOld = old, mHadOld = true;
        // A null value unsets the variable for the scope, which differs from setting it to an
        // empty string.
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() { mHadOld ? setenv(mName, mOld.c_str(), 1) : unsetenv(mName); }

private:
    const char* mName;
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
    // The macro call stands two lines below this one and the report carries the call's line, so
    // keep that distance when editing.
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

TEST(RaiseError, ReporterCanBeRestored)
{
    int calls = 0;
    auto previous = VX::setErrorReporter([&](const std::string&, const std::string&) -> VX::ErrorReply {
        ++calls;
        // Throwing gets control back to the test, since raiseError does not come back when the
        // reporter returns.
        throw 1;
    });
    EXPECT_THROW(VX::raiseError("VX", std::string("x"), "f", 1), int);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(VX::setErrorReporter(previous) == nullptr);
}

// The default reporter is the platform's box; under VX_MESSAGEBOX=stderr it prints the report and
// takes the reply from VX_MESSAGEBOX_ANSWER. Both replies end the process with status 255.
void raiseWithAnswer(const char* answer)
{
    ScopedEnv mode("VX_MESSAGEBOX", "stderr");
    ScopedEnv reply("VX_MESSAGEBOX_ANSWER", answer);
    VX::raiseError("VX", "boxed", "file.cpp", 9);
}

TEST(RaiseErrorDeathTest, BothRepliesEndTheProcessWithStatus255)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* report = "An error was occured.*Name:\n  VX\n\nDescription:\n  boxed\n\nFile:\n  file.cpp\n\nLine:\n  9";
    EXPECT_EXIT(raiseWithAnswer("cancel"), testing::ExitedWithCode(255), report);
    EXPECT_EXIT(raiseWithAnswer("ok"), testing::ExitedWithCode(255), report);
}

TEST(RaiseErrorDeathTest, NeverReturnsEvenWhenTheReporterDoes)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement runs in a child process, so the replaced reporter does not reach other tests.
    // If raiseError came back, _Exit(0) would give the wrong status and fail the expectation.
    EXPECT_EXIT(
        {
            VX::setErrorReporter([](const std::string&, const std::string&) { return VX::ErrorReply::Ok; });
            VX::raiseError("VX", "", "f", 1);
            fprintf(stderr, "continued\n");
            std::_Exit(0);
        },
        testing::ExitedWithCode(255), "");
}

} // namespace
