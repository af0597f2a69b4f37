#pragma once
// The rule of the fixtures that run the whole game: no line the game logs is an "ERROR" or a
// "WARNING", except the sound manager refusing an effect sound past its playing limit. Tests run
// frames far faster than sounds end, so the limit is reached in tests only.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace game_test {

// `expected`: a line holding one of these texts is one the test expects (and checks itself).
inline void expectNoComplaints(const std::vector<std::string>& lines, const std::vector<std::string>& expected = {})
{
    for (const std::string& line : lines) {
        if (line.find("Sound can not be queued") != std::string::npos)
            continue;
        if (std::any_of(expected.begin(), expected.end(),
                        [&](const std::string& text) { return line.find(text) != std::string::npos; }))
            continue;
        EXPECT_NE(line.rfind("ERROR", 0), 0u) << line;
        EXPECT_NE(line.rfind("WARNING", 0), 0u) << line;
    }
}

} // namespace game_test
