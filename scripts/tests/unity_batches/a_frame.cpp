// Stand-in sources for the unity batch check: only read, never compiled.
#include <gtest/gtest.h>

namespace {

constexpr float kFrame = 1.0f / 60;

struct Counter {
    int calls = 0;
};

}  // namespace

TEST(Frames, Count) { EXPECT_GT(kFrame, 0.0f); }
