/*
 * Checks which per-user data folder is chosen, that it is created, and with which permissions,
 * working inside a temporary directory. The environment variables that steer the choice are set
 * for each case and restored afterwards. A result of 0 comes with an existing folder and its path;
 * 1 means no base folder was found, and the path is emptied.
 */
#include "core/user_data_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Sets (or clears) environment variables for one test and restores them afterwards.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const std::optional<std::string>& value) : mName(name)
    {
        // An empty optional records that the variable was not set, so the destructor can tell that
        // from an empty value.
        if (const char* old = std::getenv(name))
            mOld = old;
        value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
    }
    ~ScopedEnv() { mOld ? ::setenv(mName, mOld->c_str(), 1) : ::unsetenv(mName); }

private:
    const char* mName;
    std::optional<std::string> mOld;
};

class UserDataFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and test name keep parallel runs apart; leftovers under a reused id are
        // removed before the start.
        root = fs::temp_directory_path() / ("vx_user_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
};

TEST_F(UserDataFolderTest, XdgDataHomeThenHome)
{
    struct Case { std::optional<std::string> xdg; std::optional<std::string> home; std::string expect; };
    const std::string r = root.string();
    // The rows cover a plain path, a trailing slash that must not be doubled, a relative XDG value
    // that is passed over for HOME, and no XDG value at all.
    const Case cases[] = {
        {r + "/xdg", r + "/home", r + "/xdg/CorvennaEntertainment/Vexmoor/Tarnhex/"},
        {r + "/xdg/", std::nullopt, r + "/xdg/CorvennaEntertainment/Vexmoor/Tarnhex/"},
        {std::string("relative/xdg"), r + "/home", r + "/home/.local/share/CorvennaEntertainment/Vexmoor/Tarnhex/"},
        {std::nullopt, r + "/home", r + "/home/.local/share/CorvennaEntertainment/Vexmoor/Tarnhex/"},
    };
    for (const Case& c : cases)
    {
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        std::string path;
        EXPECT_EQ(VX::getUserDataFolder("Tarnhex", path), 0);
        EXPECT_EQ(path, c.expect);
        EXPECT_TRUE(fs::is_directory(path)) << path;
        struct stat info;
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        // The mask drops the file type bits that st_mode also holds, leaving access for the owner
        // alone.
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        // A second call gives the same path and leaves the folders alone.
        std::ofstream(path + "profiles.dat") << "keep";
        std::string again;
        EXPECT_EQ(VX::getUserDataFolder("Tarnhex", again), 0);
        EXPECT_EQ(again, path);
        EXPECT_TRUE(fs::exists(path + "profiles.dat"));
    }
}

TEST_F(UserDataFolderTest, NoHomeFailsWithoutWritingAnywhere)
{
    ScopedEnv xdg("XDG_DATA_HOME", std::nullopt);
    ScopedEnv home("HOME", std::nullopt);
    const fs::path cwd = fs::current_path();
    // From inside the empty root, a folder created by a relative path would be seen by the
    // is_empty check.
    fs::current_path(root);
    std::string path = "stale";
    EXPECT_EQ(VX::getUserDataFolder("Tarnhex", path), 1);
    EXPECT_EQ(path, "");
    EXPECT_TRUE(fs::is_empty(root));
    fs::current_path(cwd);
}

}  // namespace
