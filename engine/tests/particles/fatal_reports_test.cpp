// The particle layer's fatal errors name their module's source.
#include "particles/timed_value_interval.h"

#include "fatal_reports.h"

#include <gtest/gtest.h>

namespace {

// Each entry pairs a call that must end in a fatal error with the source name and message text
// expected from it. Lines count from 0, so 3 of 3 and 1 of 1 are the first bad indices.
TEST(ParticleFatalReports, NameTheirSource)
{
    VX::FloatInterval floats;
    floats.mLinesCount = 3;
    VX::ColorInterval colors;
    colors.mLinesCount = 1;
    VX::test::expectFatalReports({
        {"key on a line past the count", [&] { floats.addKey(3, 0, 1.0f); }, "", "timed_value_interval", 0,
         "ERROR: a value curve of 3 lines has no line 3"},
        {"value of a negative line", [&] { floats.getLineValue(-1, 0); }, "", "timed_value_interval", 0, "has no line -1"},
        {"colour of a line past the count", [&] { colors.getLineValue(1, 50); }, "", "timed_value_interval", 0,
         "ERROR: a value curve of 1 lines has no line 1"},
    });
}

} // namespace
