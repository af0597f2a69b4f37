#include "platform/single_instance.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

class SingleInstanceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char dir[] = "/tmp/vx_single_XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        mDir = dir;
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        if (old)
            mOld = old;
        setenv("XDG_RUNTIME_DIR", mDir.c_str(), 1);
        // A name of its own, so that parallel test runs never meet.
        mName = "VxSingleInstanceTest" + std::to_string(getpid());
    }
    void TearDown() override
    {
        if (mOld.empty())
            unsetenv("XDG_RUNTIME_DIR");
        else
            setenv("XDG_RUNTIME_DIR", mOld.c_str(), 1);
        std::system(("rm -rf " + mDir).c_str());
    }
    std::string mDir, mOld, mName;
};

TEST_F(SingleInstanceTest, SecondInstanceFindsTheFirstAndWakesIt)
{
    VX::SingleInstance first(mName);
    ASSERT_FALSE(first.anotherInstanceRuns());
    EXPECT_EQ(first.lockPath(), mDir + "/" + mName + ".lock");
    EXPECT_FALSE(first.pollWakeRequest());

    VX::SingleInstance second(mName);
    EXPECT_TRUE(second.anotherInstanceRuns());
    EXPECT_TRUE(second.wakeRunningInstance());
    EXPECT_TRUE(first.pollWakeRequest());
    EXPECT_FALSE(first.pollWakeRequest()) << "one request is seen once";
}

TEST_F(SingleInstanceTest, ASecondStartWakesTheInstanceOfItsOwnLockFolder)
{
    char dir[] = "/tmp/vx_single_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    setenv("XDG_RUNTIME_DIR", dir, 1);
    VX::SingleInstance elsewhere(mName);
    ASSERT_FALSE(elsewhere.anotherInstanceRuns());
    setenv("XDG_RUNTIME_DIR", mDir.c_str(), 1);

    VX::SingleInstance first(mName);
    ASSERT_FALSE(first.anotherInstanceRuns()) << "another folder's lock is another lock";
    VX::SingleInstance second(mName);
    EXPECT_TRUE(second.anotherInstanceRuns());
    EXPECT_TRUE(second.wakeRunningInstance());
    EXPECT_TRUE(first.pollWakeRequest());
    EXPECT_FALSE(elsewhere.pollWakeRequest()) << "the instance of the other folder was woken";
    std::system((std::string("rm -rf ") + dir).c_str());
}

TEST_F(SingleInstanceTest, LockEndsWithTheInstance)
{
    {
        VX::SingleInstance first(mName);
        ASSERT_FALSE(first.anotherInstanceRuns());
    }
    VX::SingleInstance later(mName);
    EXPECT_FALSE(later.anotherInstanceRuns());
}

TEST_F(SingleInstanceTest, NobodyToWake)
{
    VX::SingleInstance lone(mName + "Nobody");
    EXPECT_FALSE(lone.wakeRunningInstance());
}

TEST_F(SingleInstanceTest, PlantedSymlinkIsNotFollowed)
{
    const std::string target = mDir + "/victim";
    ASSERT_EQ(symlink(target.c_str(), (mDir + "/" + mName + ".lock").c_str()), 0);
    VX::SingleInstance inst(mName);
    EXPECT_FALSE(inst.anotherInstanceRuns());
    EXPECT_NE(access(target.c_str(), F_OK), 0) << "the link's target was created";
}

} // namespace
