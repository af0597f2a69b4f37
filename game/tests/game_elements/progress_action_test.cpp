// A chip counter's threshold animations as its level file writes them.
#include "game/game_elements/goals/progress_action.h"

#include "core_capture.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgressAction, PathMarkerAndTheThresholdTwoCharactersAfterTheComma)
{
    struct Case {
        const char* text;
        const char* path;
        const char* marker;
        float threshold;
    };
    const Case cases[] = {
        {"/root/star:shine, 0.5", "/root/star", "shine", 0.5f},
        {"/root/star, 0.25", "/root/star", "", 0.25f},
        {"@back/tree:grow, 1", "@back/tree", "grow", 1.0f},
        {"/root/star, 0", "/root/star", "", 0.0f},
        // Without the blank the threshold's first character is lost: "0.75" reads from ".75" on,
        // "12" as "2", and a single character leaves nothing to read.
        {"/root/star,0.75", "/root/star", "", 0.75f},
        {"/root/star,12", "/root/star", "", 2.0f},
        {"/root/star,5", "/root/star", "", 0.0f},
        // Only the first comma and the first colon split.
        {"a:b:c, 0.3, 0.9", "a", "b:c", 0.3f},
    };
    VX::test::ScopedLogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ProgressActionText action;
        ASSERT_TRUE(parseProgressAction(c.text, "counter", action));
        EXPECT_EQ(action.path, c.path);
        EXPECT_EQ(action.marker, c.marker);
        EXPECT_FLOAT_EQ(action.threshold, c.threshold);
    }
    EXPECT_TRUE(log.lines().empty());
}

TEST(ProgressAction, ATextWithoutAThresholdIsSkippedWithAWarning)
{
    for (const char* text : {"/root/star 0.5", "/root/star,"}) {
        SCOPED_TRACE(text);
        VX::test::ScopedLogCapture log;
        ProgressActionText action;
        EXPECT_FALSE(parseProgressAction(text, "counter", action));
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].rfind("WARNING:", 0), 0u);
        EXPECT_NE(log.lines()[0].find("counter"), std::string::npos);
    }
}

} // namespace
