// The fixture's own rule: an "ERROR" or "WARNING" line the running game logs fails the test.
#include "puzzle_fixture.h"
#include "support/guard_check.h"

namespace {

class PuzzleStateLogRule : public puzzle_test::PuzzleState
{
protected:
    void TearDown() override
    {
        if (IsSkipped())
            return PuzzleState::TearDown();
        game_test::expectOnlyPlanted(game_test::failuresOf([this] { PuzzleState::TearDown(); }),
                                     {"ERROR: planted by the test", "WARNING: planted by the test"});
    }
};

TEST_F(PuzzleStateLogRule, ALineTheRunningGameLogsFailsTheTest)
{
    VX::logMessage("ERROR: planted by the test");
    VX::logMessage("WARNING: planted by the test");
}

} // namespace
