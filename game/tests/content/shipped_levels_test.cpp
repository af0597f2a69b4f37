// The shipped level files of every mode, read as data: what each mode's levels must hold for the
// mode to play them as it means to. The endless modes' levels never end by a goal or a limit of
// ours (a move limit only beside the element that ends the game in its place) and show no stars;
// every puzzle stage has its eight levels, each with a goal and three rising star scores; and every
// chip goal asks only for chips that can come onto its board.
#include "core/file_system.h"
#include "support/shipped_game.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <map>
#include <string>
#include <vector>

namespace {

pugi::xml_document readResource(const std::string& name)
{
    pugi::xml_document document;
    const std::string path = VX::FileSystem::getSingleton()->getFilePath("default", name);
    EXPECT_FALSE(path.empty()) << name << " is not listed";
    if (!path.empty()) {
        const pugi::xml_parse_result parsed =
            document.load_file((game_test::kShippedMedia + path.substr(1)).c_str(),
                               pugi::parse_default | pugi::parse_fragment);
        EXPECT_TRUE(parsed) << name << ": " << parsed.description();
    }
    return document;
}

pugi::xml_node levelRoot(const pugi::xml_document& level) { return level.child("GameField"); }

std::vector<pugi::xml_node> chipGoals(const pugi::xml_node& level)
{
    std::vector<pugi::xml_node> goals;
    for (pugi::xml_node element : level.child("GameElements").children("GameElement"))
        if (std::string(element.attribute("type").value()) == "Scene Progressive Chip Counter")
            goals.push_back(element);
    return goals;
}

// The colour of a chip kind ("Plain_3", "Simple_3": 3), 0 for another name.
int colourOf(const std::string& kind, const std::string& base)
{
    if (kind.rfind(base + "_", 0) != 0)
        return 0;
    return std::atoi(kind.c_str() + base.size() + 1);
}

// Every segment of every chip goal asks for kinds of which enough chips can appear: a colour that
// falls in without a cap gives any number; otherwise only the chips laid on the board and the cap.
void expectGoalsReachable(const pugi::xml_node& level, const std::string& name)
{
    std::map<int, bool> unlimited;
    std::map<int, unsigned> supply;
    for (pugi::xml_node chip : level.child("AvailableChips").children("chip")) {
        const int colour = colourOf(chip.attribute("prototype").value(), "Simple");
        if (colour == 0)
            continue;
        const unsigned cap = chip.attribute("max").as_uint();
        if (cap == 0)
            unlimited[colour] = true;
        supply[colour] += cap;
    }
    for (pugi::xml_node chip : level.child("Chips").children("Chip"))
        if (const int colour = colourOf(chip.attribute("prototype").value(), "Simple"))
            ++supply[colour];
    for (const pugi::xml_node goal : chipGoals(level)) {
        const pugi::xml_node segments = goal.find_child_by_attribute("Parameter", "name", "ChipTypes").child("Segments");
        ASSERT_TRUE(segments.first_child()) << name << ": a chip goal without segments";
        for (pugi::xml_node segment : segments.children("Segment")) {
            const unsigned target = segment.attribute("targetCount").as_uint();
            unsigned available = 0;
            bool endless = false;
            for (pugi::xml_node type : segment.children("Type")) {
                const int colour = colourOf(type.attribute("name").value(), "Plain");
                EXPECT_NE(colour, 0) << name << ": goal kind " << type.attribute("name").value();
                endless = endless || unlimited[colour];
                available += supply[colour];
            }
            EXPECT_GT(target, 0u) << name;
            EXPECT_TRUE(endless || available >= target)
                << name << ": a segment wants " << target << " chips of kinds of which " << available << " can appear";
        }
    }
}

using ShippedLevels = game_test::ShippedGameTest;

TEST_F(ShippedLevels, EndlessLevelsHaveNoGoalNoLimitAndNoStars)
{
    for (const char* name : {"relax_level_xml", "unlimited_svetlyak_xml", "unlimited_queue_xml", "unlimited_lines_xml",
                             "unlimited_timer_xml"}) {
        SCOPED_TRACE(name);
        const pugi::xml_document document = readResource(name);
        const pugi::xml_node level = levelRoot(document);
        ASSERT_TRUE(level);
        EXPECT_TRUE(chipGoals(level).empty()) << "a goal would end the endless game";
        // A move limit only where the variant's element takes the end over from it.
        const bool endTakenOver =
            level.child("GameElements").find_child_by_attribute("GameElement", "type", "UnlimitedFireArray");
        for (pugi::xml_node element : level.child("GameElements").children("GameElement")) {
            const std::string type = element.attribute("type").value();
            EXPECT_TRUE((type != "ActionsCounterGameElement" || endTakenOver) && type != "TimeCounterGameElement")
                << type << " would end the game by a limit of ours";
        }
        EXPECT_FALSE(level.child("stars")) << "the mode shows no stars";
        EXPECT_FALSE(level.child("hintScene").attribute("filename").as_string()[0] == '\0');
        expectGoalsReachable(level, name);
    }
}

TEST_F(ShippedLevels, EveryPuzzleStageHasEightLevelsWithAGoalAndRisingStars)
{
    const pugi::xml_document config = readResource("puzzle_config_xml");
    int stage = 0;
    for (pugi::xml_node entry : config.children("Stage")) {
        ++stage;
        for (int number = 1; number <= 8; ++number) {
            const std::string name = "level_puzzle_" + std::to_string(stage) + "_" + std::to_string(number) + "_xml";
            SCOPED_TRACE(name);
            const pugi::xml_document document = readResource(name);
            const pugi::xml_node level = levelRoot(document);
            ASSERT_TRUE(level);
            EXPECT_EQ(chipGoals(level).size(), 1u);
            const pugi::xml_node stars = level.child("stars");
            const unsigned bronze = stars.attribute("bronze").as_uint();
            const unsigned silver = stars.attribute("silver").as_uint();
            const unsigned gold = stars.attribute("gold").as_uint();
            EXPECT_TRUE(0 < bronze && bronze < silver && silver < gold)
                << "stars " << bronze << ", " << silver << ", " << gold;
            expectGoalsReachable(level, name);
        }
        (void)entry;
    }
    EXPECT_GE(stage, 2);
}

TEST_F(ShippedLevels, EveryQuestLevelHasAReachableGoal)
{
    int levels = 0;
    for (int episode = 1;; ++episode) {
        int inEpisode = 0;
        for (int number = 1;; ++number) {
            const std::string name = "level_quest_" + std::to_string(episode) + "_" + std::to_string(number) + "_xml";
            if (VX::FileSystem::getSingleton()->getFilePath("default", name).empty())
                break;
            SCOPED_TRACE(name);
            const pugi::xml_document document = readResource(name);
            const pugi::xml_node level = levelRoot(document);
            ASSERT_TRUE(level);
            EXPECT_EQ(chipGoals(level).size(), 1u);
            expectGoalsReachable(level, name);
            ++inEpisode;
        }
        if (inEpisode == 0)
            break;
        EXPECT_EQ(inEpisode, 10) << "episode " << episode;
        levels += inEpisode;
    }
    EXPECT_GE(levels, 20);
}

} // namespace
