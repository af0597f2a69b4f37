/*
 * Checks the lock file and the wake request of VX::SingleInstance with several instances living in
 * one test process. The fixture supplies a temporary folder and a name, which together make the
 * lock's path. A test first builds the instance that should hold the lock and confirms it, then
 * builds a second that must find it taken; the second's wake request is then seen by polling the
 * first.
 */
#include "platform/single_instance.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

class SingleInstanceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char dir[] = "/tmp/vx_single_XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        mDir = dir;
        // The slash is needed because the lock's path is the folder, the name and ".lock" joined
        // as they are.
        mFolder = mDir + "/";
        // A name of its own, so that parallel test runs never meet.
        mName = "VxSingleInstanceTest" + std::to_string(getpid());
    }
    // Runs after the test body has returned, so its local instances are already destroyed when the
    // folder goes.
    void TearDown() override { std::system(("rm -rf " + mDir).c_str()); }
    std::string mDir, mFolder, mName;
};

TEST_F(SingleInstanceTest, SecondInstanceFindsTheFirstAndWakesIt)
{
    VX::SingleInstance first(mName, mFolder);
    ASSERT_FALSE(first.anotherInstanceRuns());
    EXPECT_EQ(first.lockPath(), mDir + "/" + mName + ".lock");
    EXPECT_FALSE(first.pollWakeRequest());

    VX::SingleInstance second(mName, mFolder);
    EXPECT_TRUE(second.anotherInstanceRuns());
    EXPECT_TRUE(second.wakeRunningInstance());
    EXPECT_TRUE(first.pollWakeRequest());
    EXPECT_FALSE(first.pollWakeRequest()) << "one request is seen once";
}

TEST_F(SingleInstanceTest, ASecondStartWakesTheInstanceOfItsOwnLockFolder)
{
    char dir[] = "/tmp/vx_single_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    // Same name, other folder, and alive before the rest: a wake request addressed by name alone
    // could end up here.
    VX::SingleInstance elsewhere(mName, std::string(dir) + "/");
    ASSERT_FALSE(elsewhere.anotherInstanceRuns());

    VX::SingleInstance first(mName, mFolder);
    ASSERT_FALSE(first.anotherInstanceRuns()) << "another folder's lock is another lock";
    VX::SingleInstance second(mName, mFolder);
    EXPECT_TRUE(second.anotherInstanceRuns());
    EXPECT_TRUE(second.wakeRunningInstance());
    EXPECT_TRUE(first.pollWakeRequest());
    EXPECT_FALSE(elsewhere.pollWakeRequest()) << "the instance of the other folder was woken";
    std::system((std::string("rm -rf ") + dir).c_str());
}

TEST_F(SingleInstanceTest, LockEndsWithTheInstance)
{
    {
        // The inner scope destroys this instance before the next is built, so the lock must be
        // released by the destructor and not only when the process ends.
        VX::SingleInstance first(mName, mFolder);
        ASSERT_FALSE(first.anotherInstanceRuns());
    }
    VX::SingleInstance later(mName, mFolder);
    EXPECT_FALSE(later.anotherInstanceRuns());
}

TEST_F(SingleInstanceTest, NobodyToWake)
{
    VX::SingleInstance lone(mName + "Nobody", mFolder);
    EXPECT_FALSE(lone.wakeRunningInstance());
}

// Running without the lock could let two copies write one folder: a lock that cannot be taken
// counts as another copy running.
TEST_F(SingleInstanceTest, ALockThatCannotBeTakenMeansAnotherCopyRuns)
{
    const std::string lock = mFolder + mName + ".lock";
    // Nothing exists at this path, so the link dangles. Creating the lock through it would create
    // this file, which the access check at the end would notice.
    const std::string target = mDir + "/victim";
    struct Case {
        const char* name;
        std::string folder;
        std::string setup; // shell command run first
    };
    const std::vector<Case> cases = {
        {"no such folder", mDir + "/missing/", ""},
        {"a folder in the lock's place", mFolder, "mkdir " + lock},
        {"a planted symlink", mFolder, "ln -s " + target + " " + lock},
    };
    for (const Case& c : cases) {
        // Clears what the previous case left. If the folder of the second case were still there,
        // ln would put the link inside it instead of in the lock's place.
        std::system(("rm -rf " + lock).c_str());
        if (!c.setup.empty()) {
            ASSERT_EQ(std::system(c.setup.c_str()), 0) << c.name;
        }
        VX::SingleInstance inst(mName, c.folder);
        EXPECT_TRUE(inst.anotherInstanceRuns()) << c.name;
    }
    EXPECT_NE(access(target.c_str(), F_OK), 0) << "the link's target was created";
}

TEST_F(SingleInstanceTest, WithoutAFolderNothingIsGuarded)
{
    VX::SingleInstance first(mName, "");
    VX::SingleInstance second(mName, "");
    EXPECT_FALSE(first.anotherInstanceRuns());
    EXPECT_FALSE(second.anotherInstanceRuns());
    EXPECT_EQ(first.lockPath(), "");
}

} // namespace
