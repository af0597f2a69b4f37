/*
 * Tests where log lines go while log systems and their targets come and go. logMessage formats its
 * arguments and passes the line to the current system, which writes it to its targets. The system
 * deletes the targets it still holds, and a capture keeps seeing lines when the system is replaced
 * or has ended.
 */
#include "core/log_system.h"

#include "core_capture.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

struct CountingTarget : VX::LogTarget {
    explicit CountingTarget(int* deleted) : deleted(deleted) {}
    ~CountingTarget() override { ++*deleted; }
    void write(const std::string& text) override { last = text; }
    int* deleted;
    std::string last;
};

TEST(LogSystem, WithoutTargetsOrSystemTextGoesNowhere)
{
    VX::logMessage("WARNING: nobody listens %d", 1);
    VX::LogSystem system;
    VX::logMessage("ERROR: still nobody");
    VX::logText("plain");
    SUCCEED();
}

TEST(LogSystem, TargetsReceiveFormattedLinesAndAreDeletedWithTheSystem)
{
    int deleted = 0;
    auto* system = new VX::LogSystem;
    auto* target = new CountingTarget(&deleted);
    system->addTarget(target);
    // If the duplicate were kept, the system would delete the target twice.
    system->addTarget(target); // once only
    VX::logMessage("ERROR: Failed to load sprite %s %s", "menu", "button");
    EXPECT_EQ(target->last, "ERROR: Failed to load sprite menu button");
    delete system;
    EXPECT_EQ(deleted, 1);
}

TEST(LogSystem, CaptureSeesLinesFromJobThreads)
{
    VX::test::ScopedLogCapture log;
    std::thread worker([] { VX::logMessage("WARNING. Sound not found %s", "boom"); });
    VX::logMessage("ERROR: main");
    // Joined before the checks so that the worker's line has arrived. The order of the two lines
    // is open, so only their content and number are tested.
    worker.join();
    EXPECT_TRUE(log.contains("Sound not found boom", "WARNING"));
    EXPECT_TRUE(log.hasError());
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST(LogSystem, RemovedTargetGoesBackToTheCaller)
{
    int deleted = 0;
    VX::LogSystem system;
    CountingTarget target(&deleted);
    system.addTarget(&target);
    // The target lives on the stack, so it must be taken out before the system is destroyed and
    // deletes what it holds.
    EXPECT_TRUE(system.removeTarget(&target));
    EXPECT_FALSE(system.removeTarget(&target));
    VX::logText("after");
    EXPECT_EQ(target.last, "");
}

} // namespace

namespace {

// An application's start makes its own log system over the one a capture found.
TEST(LogSystem, CaptureFollowsASystemThatReplacesTheOneItFound)
{
    VX::test::ScopedLogCapture log;
    {
        VX::LogSystem replacement;
        VX::logMessage("ERROR: Can't find marker '%s'", "planted");
    }
    EXPECT_TRUE(log.contains("planted", "ERROR:"));
}

} // namespace

namespace {

// Objects released after the application's log system still report: their lines reach stderr and
// every watcher (the fixtures' rule against ERROR lines among them).
TEST(LogSystem, ALineAfterTheSystemEndedGoesToStderrAndTheWatchers)
{
    VX::test::ScopedLogCapture log;
    delete new VX::LogSystem; // the application's, ended
    ASSERT_EQ(VX::LogSystem::getSingletonPtr(), nullptr);
    testing::internal::CaptureStderr();
    VX::logMessage("ERROR: released after the log %d", 7);
    VX::logText("WARNING: and a plain text\n");
    // logMessage ends its line with a newline, while the plain text, which brings its own, gets no
    // second one.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "ERROR: released after the log 7\nWARNING: and a plain text\n");
    EXPECT_TRUE(log.contains("released after the log 7", "ERROR:"));
    EXPECT_TRUE(log.contains("and a plain text", "WARNING:"));
}

} // namespace
