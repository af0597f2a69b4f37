// The shipped goal levels: under its chip counter every level shows which colours its goal counts
// (when it counts fewer than all six: only those lit once the level runs), and a plain player wins
// every level within its limits on every board the seeds give, neither trivially nor brilliantly.
// The plain player makes the move the field's hint shows, four seconds after the last; where a kind
// of the level asks for its own action, the aimed move its level test plays (aimed_actions.h). It
// makes the bonus chips a player makes on reaching the level.
#include "game_elements/field_object_levels.h"

#include "core/file_system.h"
#include "game/game_elements/goals/actions_counter_game_element.h"
#include "game/game_elements/goals/scene_progressive_chip_counter.h"
#include "game/game_elements/goals/time_counter_game_element.h"
#include "game/game_field/scenes/progressive_scene.h"
#include "game/profiles_system/game_properties.h"
#include "support/kept_textures.h"
#include "support/mode_back_scene.h"
#include "test_sanitizer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// The comets of what is left of a limit start two seconds after the level's end and fly for three.
constexpr float kConversion = 8.0f;

struct Played
{
    bool won = false;
    int moves = 0;
    std::uint32_t points = 0; // once the limit left has turned into points
    int moveLimit = 0;        // 0: none
    int movesUsed = 0;
    float timeLimit = 0.0f; // 0: none
    float timeUsed = 0.0f;
    float timeLeft = 0.0f; // when the goal was met
};

// How much of its limits a level asks of the plain player: the share it used of the tighter one.
// A clock counts against all it gave, its limit and the bonus seconds taken, as moves against the
// moves given, so what is left at the end is the player's margin either way: against the limit
// alone, bonuses that carry a clock past it would count for more than all of it, and capped there,
// a level won with its clock nearly full would count as one that used it up.
float limitShare(const Played& played)
{
    float share = 0.0f;
    if (played.moveLimit > 0)
        share = static_cast<float>(played.movesUsed) / static_cast<float>(played.moveLimit);
    const float given = played.timeUsed + std::max(played.timeLeft, 0.0f);
    if (played.timeLimit > 0.0f && given > 0.0f)
        share = std::max(share, played.timeUsed / given);
    return share;
}

// The puzzles of stage 2, whose goals the rule below does not judge yet: the plain player plays
// them (puzzle_steps.h, aimed_actions.h), and their levels are tuned for the chip counter and the
// limits as it plays them.
const std::set<std::string> kNoPlainAction = {
    "ZoneCircleGameElement", "PuzzleGameElement", "RotationGameElement", "BoltGameElement",
    "PairesGameElement",     "CirclePuzzle",      "DestroyableZone",     "DestroyableZoneTwo",
};

class ShippedGoalLevels : public field_object_test::FieldObjectLevel
{
protected:
    void TearDown() override
    {
        mode.reset();
        mProfile.reset();
        kept.release();
        field_object_test::FieldObjectLevel::TearDown();
    }

    // Won as the mode wins a level, every goal met, but for the goals of the kinds below.
    bool playedFor() const
    {
        bool any = false;
        for (const auto& element : elements()->elements())
        {
            if (element.get() == goal || kNoPlainAction.count(element->getTypeName()))
                continue;
            any = true;
            if (element->getProgress() < 1.0f)
                return false;
        }
        return any;
    }
    Played play(const std::string& level)
    {
        Played result;
        mode.reset(); // before its background goes
        // The player as far on as the level: the bonus chips a tutorial before it taught.
        mProfile = std::make_unique<GameProperties>();
        mProfile->getStats().mData.mMaxBonusTypeAvailable = goal_test::bonusLevelOnReaching(level);
        EXPECT_TRUE(game_test::loadModeBackScene(level, backScene)) << level;
        start(level);
        if (HasFatalFailure())
            return result;
        kept.keep();
        const auto* moves = elements()->find<ActionsCounterGameElement>();
        const auto* timer = elements()->find<TimeCounterGameElement>();
        result.moveLimit = moves ? moves->mActionsCount : 0;
        result.timeLimit = timer ? timer->mStartTime : 0.0f;
        while (!mode->mLevelFailed && !playedFor() && result.moves < 100) {
            plainMove();
            if (HasFatalFailure())
                return result;
            ++result.moves;
        }
        result.won = playedFor() && !mode->mLevelFailed;
        if (moves)
            result.movesUsed = result.moveLimit - moves->mActionsCount;
        if (timer) {
            result.timeUsed = timer->mTimeSpent;
            result.timeLeft = timer->mTime;
        }
        goal->progress = 1.0f; // the level ends: what is left of its limit flies into points
        run(kConversion);
        result.points = field->mGamePoints;
        return result;
    }

    std::unique_ptr<GameProperties> mProfile;
    game_test::KeptTextures kept;
};

pugi::xml_document levelFile(const std::string& level)
{
    pugi::xml_document document;
    const std::string path = VX::FileSystem::getSingleton()->getFilePath("default", level);
    EXPECT_TRUE(!path.empty() && document.load_file((goal_test::kMedia + path.substr(1)).c_str())) << level;
    return document;
}

// The colours the level's chip goal counts ("Plain_<colour>" kinds of its chip counter; another
// kind's segments, a rising layer's or a queue's, are not the counter's).
std::set<int> countedColours(const std::string& level)
{
    std::set<int> colours;
    const pugi::xml_document document = levelFile(level);
    for (const pugi::xpath_node& type : document.select_nodes("//GameElement[@type='Scene Progressive Chip Counter']//Segment/Type"))
        colours.insert(std::atoi(type.node().attribute("name").value() + 6));
    return colours;
}

TEST_F(ShippedGoalLevels, EveryGoalShowsTheColoursItCounts)
{
#ifdef VX_TEST_ASAN
    // What the displays show is read from the levels, the same in every build; the plain player
    // starts every goal level with its chip counter under the sanitizers.
    GTEST_SKIP() << "the sanitizer build starts these levels in the plain player's tests";
#endif
    for (const std::string& level : goal_test::goalLevelNames()) {
        SCOPED_TRACE(level);
        const std::set<int> counted = countedColours(level);
        ASSERT_FALSE(counted.empty());
        mode.reset(); // before its background goes
        EXPECT_TRUE(game_test::loadModeBackScene(level, backScene));
        start(level, true, 0.5f);
        ASSERT_FALSE(HasFatalFailure());
        kept.keep();
        auto* chips = element<SceneProgressiveChipCounter>("SceneProgressiveChipCounter");
        ASSERT_TRUE(chips && chips->mProgressiveScene && chips->mProgressiveScene->getScene());
        AE::ISceneNode* counter = chips->mProgressiveScene->getScene();
        const AE::ISceneNode* legend = counter->findByPath("/chip_counter/legend");
        // Every colour counted: nothing to tell apart, the plain display.
        if (counted.size() == 6) {
            EXPECT_EQ(legend, nullptr);
            continue;
        }
        ASSERT_NE(legend, nullptr);
        EXPECT_EQ(legend->getColor().a(), 255);
        for (int colour = 1; colour <= 6; ++colour) {
            const AE::ISceneNode* lit = counter->findByPath(("/chip_counter/kind_" + std::to_string(colour)).c_str());
            ASSERT_NE(lit, nullptr) << colour;
            EXPECT_EQ(lit->getColor().a(), counted.count(colour) ? 255 : 0) << "colour " << colour;
        }
    }
}

// Levels that the plain player still finds too easy or too hard for the rule below, or cannot win
// for want of its kind's aimed action; a listed level that meets it on both seeds fails too: take it
// off then.
const std::set<std::string> kWaitingForTuning = {};

// The shipped goal levels by quest episode and puzzle stage ("level_quest_1"), one test each so the
// groups can run side by side.
std::vector<std::string> levelGroups()
{
    std::vector<std::string> groups;
    for (const std::string& level : goal_test::goalLevelNames()) {
        const std::string group = level.substr(0, level.rfind('_', level.size() - 5));
        if (std::find(groups.begin(), groups.end(), group) == groups.end())
            groups.push_back(group);
    }
    return groups;
}

class PlainPlayer : public ShippedGoalLevels, public testing::WithParamInterface<std::string>
{
};

// The sanitizer build plays every level on one board: it looks for faults in the code the levels
// reach, which one board finds as well as two; the verdicts over both boards (a waiting level
// still short of the rule, the difficulty rising) are the plain build's.
#ifdef VX_TEST_ASAN
constexpr std::uint32_t kPlainPlayerSeeds[] = {20261215u};
#else
constexpr std::uint32_t kPlainPlayerSeeds[] = {20261215u, 11u};
#endif
constexpr bool kJudgesBothBoards = std::size(kPlainPlayerSeeds) == 2;

// A plain finish wins within the level's limits and earns at least the first star, all three ask for
// more (the puzzle's eighth level opens only with three stars on the seven before it); the score is
// the one the level ends with, after what is left of the limit has turned into points. A level a
// plain player wins with most of its moves or time to spare is one a player finds trivial; a clock
// counts with the bonus seconds it gave (limitShare).
// Difficulty rises through the group: over the levels of its second half the plain player needs on
// average at least the share of the limits it needs over the first half's, less five points (what
// two boards leave to chance). A waiting level counts in neither half.
TEST_P(PlainPlayer, WinsEveryLevelWithAtLeastHalfOfItsLimitBetweenTheFirstAndTheThirdStar)
{
    const std::string group = GetParam() + "_";
    int levels = 0;
    std::vector<std::pair<int, float>> shares; // position in the group, mean over the seeds
    std::string figures;
    for (const std::string& level : goal_test::goalLevelNames()) {
        if (level.rfind(group, 0) != 0)
            continue;
        ++levels;
        const pugi::xml_document document = levelFile(level);
        const pugi::xml_node stars = document.child("GameField").child("stars");
        const std::uint32_t bronze = stars.attribute("bronze").as_uint();
        const std::uint32_t gold = stars.attribute("gold").as_uint();
        const bool waiting = kWaitingForTuning.count(level) > 0;
        bool tuned = true;
        float share = 0.0f;
        for (const std::uint32_t seed : kPlainPlayerSeeds) {
            SCOPED_TRACE(level + ", seed " + std::to_string(seed));
            FieldRandom::useFixedSeed(seed);
            const Played played = play(level);
            ASSERT_FALSE(HasFatalFailure());
            const bool limited = played.moveLimit > 0 || played.timeLimit > 0.0f;
            const float used = limitShare(played);
            const bool halfUsed = used >= 0.5f;
            const bool starred = played.points >= bronze && played.points < gold;
            tuned = tuned && played.won && limited && halfUsed && starred;
            share += used / static_cast<float>(std::size(kPlainPlayerSeeds));
            if (waiting)
                continue;
            EXPECT_TRUE(played.won) << "after " << played.moves << " moves";
            EXPECT_TRUE(limited) << "neither a move nor a time limit";
            EXPECT_TRUE(!limited || halfUsed) << played.movesUsed << " of " << played.moveLimit << " moves, "
                                              << played.timeUsed << " of " << played.timeLimit << " s and "
                                              << played.timeUsed + played.timeLeft - played.timeLimit
                                              << " s of bonuses";
            EXPECT_GE(played.points, bronze);
            EXPECT_LT(played.points, gold);
        }
        if (waiting) {
            EXPECT_TRUE(!kJudgesBothBoards || !tuned) << level << " meets the rule now: take it off kWaitingForTuning";
        } else {
            shares.emplace_back(levels, share);
            figures += (figures.empty() ? "" : ", ") + level.substr(group.size(), level.size() - group.size() - 4) +
                       ": " + std::to_string(std::lround(100.0f * share)) + " %";
        }
    }
    EXPECT_GT(levels, 0);
    float sums[2] = {};
    int counts[2] = {};
    for (const auto& [position, share] : shares) {
        const int half = 2 * position > levels ? 1 : 0;
        sums[half] += share;
        ++counts[half];
    }
    if (!kJudgesBothBoards)
        return;
    ASSERT_TRUE(counts[0] > 0 && counts[1] > 0) << figures;
    const float first = sums[0] / static_cast<float>(counts[0]);
    const float second = sums[1] / static_cast<float>(counts[1]);
    EXPECT_GE(second, first - 0.05f) << "the share of the limits needed falls from " << std::lround(100.0f * first)
                                     << " % in the first half to " << std::lround(100.0f * second)
                                     << " % in the second (" << figures << ")";
}

INSTANTIATE_TEST_SUITE_P(EpisodesAndStages, PlainPlayer, testing::ValuesIn(levelGroups()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param.substr(6); });

} // namespace
