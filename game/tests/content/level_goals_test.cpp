// The shipped goal levels: under its chip counter every level shows which colours its goal counts
// (when it counts fewer than all six: only those lit once the level runs), and a plain player reaches every goal within the level's
// moves and time on every board the seeds give. The plain player makes the move the field's hint
// shows, four seconds after the last.
#include "game_elements/goal_level_support.h"

#include "core/file_system.h"
#include "game/game_elements/goals/scene_progressive_chip_counter.h"
#include "game/game_field/scenes/progressive_scene.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

struct Played
{
    bool won = false;
    int moves = 0;
    std::uint32_t points = 0;
};

class ShippedGoalLevels : public goal_test::GoalLevel
{
protected:
    Played play(const std::string& level)
    {
        Played result;
        start(level);
        if (HasFatalFailure())
            return result;
        auto* chips = element<SceneProgressiveChipCounter>("SceneProgressiveChipCounter");
        EXPECT_NE(chips, nullptr);
        if (!chips)
            return result;
        while (!mode->mLevelFailed && chips->getProgress() < 1.0f && result.moves < 100) {
            move();
            if (HasFatalFailure())
                return result;
            ++result.moves;
        }
        result.won = chips->getProgress() >= 1.0f && !mode->mLevelFailed;
        result.points = field->mGamePoints;
        return result;
    }
};

pugi::xml_document levelFile(const std::string& level)
{
    pugi::xml_document document;
    const std::string path = VX::FileSystem::getSingleton()->getFilePath("default", level);
    EXPECT_TRUE(!path.empty() && document.load_file((goal_test::kMedia + path.substr(1)).c_str())) << level;
    return document;
}

// The colours the level's chip goal counts ("Plain_<colour>" kinds in its file).
std::set<int> countedColours(const std::string& level)
{
    std::set<int> colours;
    const pugi::xml_document document = levelFile(level);
    for (const pugi::xpath_node& type : document.select_nodes("//Segment/Type"))
        colours.insert(std::atoi(type.node().attribute("name").value() + 6));
    return colours;
}

TEST_F(ShippedGoalLevels, EveryGoalShowsTheColoursItCounts)
{
    for (const std::string& level : goal_test::goalLevelNames()) {
        SCOPED_TRACE(level);
        const std::set<int> counted = countedColours(level);
        ASSERT_FALSE(counted.empty());
        start(level, true, 0.5f);
        ASSERT_FALSE(HasFatalFailure());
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

// The stars are for what play can reach: a plain finish earns at least the first, all three ask for
// more (the puzzle's eighth level opens only with three stars on the seven before it).
TEST_F(ShippedGoalLevels, APlainPlayerReachesEveryGoalWithinTheLevelsLimitsAndItsFirstStar)
{
    for (const std::string& level : goal_test::goalLevelNames()) {
        const pugi::xml_document document = levelFile(level);
        const pugi::xml_node stars = document.child("GameField").child("stars");
        const std::uint32_t bronze = stars.attribute("bronze").as_uint();
        const std::uint32_t gold = stars.attribute("gold").as_uint();
        for (const std::uint32_t seed : {20261215u, 11u}) {
            SCOPED_TRACE(level + ", seed " + std::to_string(seed));
            FieldRandom::useFixedSeed(seed);
            const Played played = play(level);
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_TRUE(played.won) << "after " << played.moves << " moves";
            EXPECT_GE(played.points, bronze);
            EXPECT_LT(played.points, gold);
        }
    }
}

} // namespace
