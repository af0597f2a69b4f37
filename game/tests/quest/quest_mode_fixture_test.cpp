// The fixture's own rule: an "ERROR" or "WARNING" line the running game logs fails the test.
#include "quest_mode_fixture.h"
#include "support/guard_check.h"

namespace {

class QuestModeLogRule : public quest_test::QuestMode
{
protected:
    void TearDown() override
    {
        if (IsSkipped())
            return QuestMode::TearDown();
        game_test::expectOnlyPlanted(game_test::failuresOf([this] { QuestMode::TearDown(); }),
                                     {"ERROR: planted by the test", "WARNING: planted by the test"});
    }
};

TEST_F(QuestModeLogRule, ALineTheRunningGameLogsFailsTheTest)
{
    VX::logMessage("ERROR: planted by the test");
    VX::logMessage("WARNING: planted by the test");
}

} // namespace
