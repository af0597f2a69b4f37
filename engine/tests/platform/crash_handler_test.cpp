/*
 * Crashes child processes on purpose and reads what the crash handler leaves behind. EXPECT_EXIT
 * runs its statement in a child, which installs the handler, faults and must exit with code 1
 * after matching text on stderr. The fixture has already moved into a fresh temporary folder,
 * which the child inherits, so VX.dmp lands there and the parent can read it afterwards.
 */
#include "platform/crash_handler.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class CrashHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char dir[] = "/tmp/vx_crash_XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        mDir = dir;
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
        mOldCwd = cwd;
        ASSERT_EQ(chdir(mDir.c_str()), 0);
    }
    void TearDown() override
    {
        // Leaves the folder before it is deleted, so the process does not stay in a directory that
        // is gone.
        ASSERT_EQ(chdir(mOldCwd.c_str()), 0);
        std::system(("rm -rf " + mDir).c_str());
    }
    // Gives an empty string when there is no dump, so a check that some text is absent needs
    // another that finds text.
    std::string dump() const
    {
        std::ifstream in(mDir + "/VX.dmp");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string mDir, mOldCwd;
};

[[gnu::noinline]] void faultInThread(bool prepared = true)
{
    VX::installCrashHandler();
    std::thread t([prepared] {
        if (prepared)
            VX::prepareThreadForCrashReport();
        // Not null: the undefined-behaviour checker would stop a null store before it faults.
        volatile std::uintptr_t where = 16;
        *reinterpret_cast<volatile int*>(where) = 42;
    });
    // Not meant to return: the handler ends the process during the join, and a return would fail
    // EXPECT_EXIT.
    t.join();
}

TEST_F(CrashHandlerTest, FaultInAThreadWritesTheReportAndDump)
{
    // Code 0xB is 11, SIGSEGV on Linux.
    EXPECT_EXIT(faultInThread(), ::testing::ExitedWithCode(1),
                "Unhandled exception at 0x[0-9A-F]+\\. Exception code 0x0+B");
    const std::string d = dump();
    for (const char* part : {"* ERROR: Unhandled exception occured! *", "ExceptionAddress:", "Registers:",
                             "RIP: ", "Stack (top: 0x", "Backtrace:", "Modules: ", "Handle (0x",
                             "FaultAddress:                  0x0000000000000010"})
        EXPECT_NE(d.find(part), std::string::npos) << part << "\n" << d;
    EXPECT_EQ(d.find("ERROR: Failed to dump stack"), std::string::npos) << d;
}

TEST_F(CrashHandlerTest, UnpreparedThreadStillDumpsItsStack)
{
    EXPECT_EXIT(faultInThread(false), ::testing::ExitedWithCode(1), "Unhandled exception");
    const std::string d = dump();
    EXPECT_NE(d.find("Stack (top: 0x"), std::string::npos);
    EXPECT_EQ(d.find("ERROR: Failed to dump stack"), std::string::npos) << d;
}

TEST_F(CrashHandlerTest, EscapedExceptionIsReported)
{
    // An exception that leaves a thread's function calls std::terminate, so this reaches the
    // handler without a bad memory access.
    EXPECT_EXIT(
        {
            VX::installCrashHandler();
            std::thread([] { throw std::runtime_error("lost"); }).join();
        },
        ::testing::ExitedWithCode(1), "Unhandled exception at 0x");
    EXPECT_NE(dump().find("Unhandled exception occured"), std::string::npos);
}

TEST_F(CrashHandlerTest, UnwritableFolderStillReports)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes anywhere";
    // Read and enter only: VX.dmp cannot be created, so the headline has to arrive on stderr.
    ASSERT_EQ(chmod(mDir.c_str(), 0500), 0);
    EXPECT_EXIT(faultInThread(), ::testing::ExitedWithCode(1), "Unhandled exception occured");
    chmod(mDir.c_str(), 0700);
}

TEST_F(CrashHandlerTest, PlantedSymlinkIsNotFollowed)
{
    const std::string victim = mDir + "/victim";
    { std::ofstream(victim) << "keep"; }
    ASSERT_EQ(symlink(victim.c_str(), (mDir + "/VX.dmp").c_str()), 0);
    EXPECT_EXIT(faultInThread(), ::testing::ExitedWithCode(1), "Unhandled exception");
    std::ifstream in(victim);
    std::string s;
    in >> s;
    // Writing through the link would have replaced this word.
    EXPECT_EQ(s, "keep");
}

} // namespace
