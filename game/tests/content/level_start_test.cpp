// Every shipped level of every mode starts without a line on its board: on the boards several
// seeds give, the field fills from above and settles, and before the player's first move no chip
// has been destroyed, no point scored and no chip goal advanced.
#include "game_elements/goal_level_support.h"

#include "game/game_elements/goals/scene_progressive_chip_counter.h"
#include "support/kept_textures.h"
#include "support/mode_back_scene.h"
#include "test_sanitizer.h"

#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

namespace {

// The sanitizer build starts here only the levels the plain player does not play: it starts each
// goal level on its board and settles it before the first move, through the same code.
std::vector<std::string> shippedLevels()
{
#ifdef VX_TEST_ASAN
    std::vector<std::string> names;
#else
    std::vector<std::string> names = goal_test::goalLevelNames();
#endif
    names.push_back("relax_level_xml");
    for (const char* variant : {"svetlyak", "queue", "lines", "timer"})
        names.push_back(std::string("unlimited_") + variant + "_xml");
    return names;
}

using ShippedLevelStarts = game_test::LevelAfterLevel;

// The sanitizer build starts its levels on one board, for faults in the loading and settling code;
// the boards of the other seeds are the plain build's.
#ifdef VX_TEST_ASAN
constexpr std::uint32_t kStartSeeds[] = {3u};
#else
constexpr std::uint32_t kStartSeeds[] = {3u, 11u, 20261215u, 987654u};
#endif

TEST_F(ShippedLevelStarts, NoBoardScoresBeforeTheFirstMove)
{
    for (const std::string& level : shippedLevels())
        for (const std::uint32_t seed : kStartSeeds) {
            SCOPED_TRACE(level + ", seed " + std::to_string(seed));
            FieldRandom::useFixedSeed(seed);
            mode.reset(); // before its background goes
            EXPECT_TRUE(game_test::loadModeBackScene(level, backScene));
            start(level);
            ASSERT_FALSE(HasFatalFailure());
            kept.keep();
            EXPECT_EQ(field->mGamePoints, 0u);
            EXPECT_EQ(std::accumulate(std::begin(field->mDestroyedChips), std::end(field->mDestroyedChips), 0u), 0u)
                << "chips destroyed";
            if (auto* chips = element<SceneProgressiveChipCounter>("SceneProgressiveChipCounter")) {
                EXPECT_EQ(chips->getProgress(), 0.0f);
            }
        }
}

} // namespace
