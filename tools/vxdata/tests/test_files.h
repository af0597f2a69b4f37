#pragma once
// Files of the vxdata tests: whole-file reads and writes, and a fresh folder per test.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace vxdata_test {

namespace fs = std::filesystem;

inline std::string readAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const fs::path& p, const std::string& bytes)
{
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

// An empty folder under the temp directory, named after the process and the running test, so
// parallel test runs never share one.
inline fs::path freshTestFolder(const std::string& prefix)
{
    const fs::path root = fs::temp_directory_path() / (prefix + std::to_string(::getpid()) + "_" +
                                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
    return root;
}

}  // namespace vxdata_test
