/*
 * Checks that the data root is the running executable's folder plus "/media/", including the final
 * slash.
 */
#include "core/data_root.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(DataRoot, IsTheExecutablesFolderFollowedByMedia)
{
    const std::string root = VX::computeDataRoot();
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(root, exe.parent_path().string() + "/media/");
}
