#pragma once
// A fixture's closing checks run under a test's eyes: the failures they report are collected
// instead of failing the test, so that a test of the guard itself can plant a fault and expect
// the guard to report it.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace game_test {

inline std::vector<std::string> failuresOf(const std::function<void()>& checks)
{
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        checks();
    }
    std::vector<std::string> messages;
    for (int i = 0; i < results.size(); ++i)
        messages.emplace_back(results.GetTestPartResult(i).message());
    return messages;
}

// The checks reported exactly the planted lines, in order, and nothing else.
inline void expectOnlyPlanted(const std::vector<std::string>& failures, const std::vector<std::string>& planted)
{
    ASSERT_EQ(failures.size(), planted.size()) << ::testing::PrintToString(failures);
    for (std::size_t i = 0; i < planted.size(); ++i)
        EXPECT_NE(failures[i].find(planted[i]), std::string::npos) << failures[i];
}

} // namespace game_test
