// Playing on and on costs no more memory: a level of every mode is started and played a few moves
// in rounds, headless, and the resident size after the first rounds (caches filled, pools grown)
// must not keep growing round after round. A leak or a cache without a bound grows it each round.
#include "game_elements/goal_level_support.h"
#include "test_sanitizer.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The resident size in kB, read from the kernel.
long residentKb()
{
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

using MemorySoak = goal_test::GoalLevel;

TEST_F(MemorySoak, PlayingLevelsOfEveryModeInRoundsKeepsTheResidentSizeFlat)
{
#ifdef VX_TEST_ASAN
    // The address sanitizer keeps freed blocks in its quarantine (256 MB), so the resident size
    // climbs for rounds whatever the game does; its leak check watches this build instead.
    GTEST_SKIP() << "resident size is not the game's under the address sanitizer";
#endif
    const std::vector<std::string> levels = {"level_quest_1_5_xml", "level_puzzle_1_2_xml", "relax_level_xml",
                                             "unlimited_queue_xml"};
    constexpr int kWarmRounds = 2;
    constexpr int kRounds = 8;
    std::vector<long> sizes;
    for (int round = 0; round < kRounds; ++round) {
        for (const std::string& level : levels) {
            SCOPED_TRACE(level + ", round " + std::to_string(round));
            FieldRandom::useFixedSeed(std::uint32_t(round + 1));
            start(level, true, 1.0f);
            ASSERT_FALSE(HasFatalFailure());
            for (int move = 0; move < 3 && !mode->mLevelFailed; ++move) {
                field->mFieldController->findHint();
                if (!field->mFieldController->mHintFirst)
                    break;
                ASSERT_NO_FATAL_FAILURE(this->move());
            }
        }
        // What the last level holds goes before the measure, as leaving it for the menu would.
        mode.reset();
        AE::clearSpriteXmlCache();
        sizes.push_back(residentKb());
    }
    ASSERT_GT(sizes.back(), 0) << "no resident size";
    // After the warm rounds every round may wobble by allocator slack, but not climb: the last
    // round stands within 4 MB of the warm size.
    const long warm = sizes[kWarmRounds - 1];
    std::string trace;
    for (const long kb : sizes)
        trace += std::to_string(kb / 1024) + " MB ";
    EXPECT_LE(sizes.back() - warm, 4 * 1024) << "resident size by round: " << trace;
}

} // namespace
