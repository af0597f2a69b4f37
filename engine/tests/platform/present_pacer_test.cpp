// Presents paced to the display's refresh where the swap does not wait for it, untouched where it does.
#include <gtest/gtest.h>

#include <vector>

#include "platform/device/present_pacer.h"

namespace {

constexpr double kPeriod = 1.0 / 60.0;

struct PacingCase {
    const char* name;
    double period;
    // Each present's time, and the wait the pacer asks for after it.
    std::vector<double> presents;
    std::vector<double> waits;
};

TEST(PresentPacer, WaitsOnlyForWhatTheSwapDidNotWait)
{
    const double P = kPeriod;
    const PacingCase cases[] = {
        // A swap that returns at once, frames of 2 ms: each waits out the rest of its refresh.
        {"free swaps", P, {1.0, 1.002, 1.0 + P + 0.002, 1.0 + 2 * P + 0.002}, {0.0, P - 0.002, P - 0.002, P - 0.002}},
        // A swap that waits for the display: presents a refresh apart (with jitter), never a wait.
        {"waited swaps", P, {2.0, 2.0 + P + 0.0003, 2.0 + 2 * P + 0.0001, 2.0 + 3 * P + 0.0004}, {0.0, 0.0, 0.0, 0.0}},
        // A frame late by half a refresh keeps the cadence: the next may come early to catch up.
        {"late frame", P, {3.0, 3.0 + 1.5 * P, 3.0 + 1.5 * P + 0.001}, {0.0, 0.0, 0.5 * P - 0.001}},
        // One late by three refreshes starts a new cadence at its own present.
        {"long frame", P, {4.0, 4.0 + 3 * P, 4.0 + 3 * P + 0.001}, {0.0, 0.0, P - 0.001}},
        // A display of 30 Hz spaces presents by its own period.
        {"30 Hz", 2 * P, {5.0, 5.001}, {0.0, 2 * P - 0.001}},
        // No period known: no pacing.
        {"no period", 0.0, {6.0, 6.001, 6.002}, {0.0, 0.0, 0.0}},
    };
    for (const PacingCase& c : cases) {
        VX::gfx::PresentPacer pacer;
        ASSERT_EQ(c.presents.size(), c.waits.size()) << c.name;
        for (size_t i = 0; i < c.presents.size(); ++i)
            EXPECT_NEAR(pacer.afterPresent(c.presents[i], c.period), c.waits[i], 1e-9) << c.name << ", present " << i;
    }
}

TEST(PresentPacer, AResetForgetsTheCadence)
{
    VX::gfx::PresentPacer pacer;
    EXPECT_EQ(pacer.afterPresent(1.0, kPeriod), 0.0);
    EXPECT_GT(pacer.afterPresent(1.001, kPeriod), 0.0);
    pacer.reset();
    EXPECT_EQ(pacer.afterPresent(1.002, kPeriod), 0.0) << "a fresh cadence starts at this present";
    EXPECT_NEAR(pacer.afterPresent(1.003, kPeriod), kPeriod - 0.001, 1e-9);
}

} // namespace
