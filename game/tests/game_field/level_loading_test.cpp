// "gamefield_lua" and level files: what a load puts into the level grid, and what it refuses.
#include "field_fixture.h"

#include "game/game_field/chip_manager.h"
#include "game/game_modes/basic_gamefield_extension/gamefield_scores_panel.h"

#include <cmath>

namespace {

using fieldtest::FieldTest;
using fieldtest::levelXml;

// Feeds configuration scripts and level XML to the field under fixed file names and inspects the
// grid that a load builds. The field is made once per test and reads both files again on each
// load, so a test can replace either one and load again on the same field. Most checks stop before
// activation, while the loaded grid is still separate from the one in play; two tests go on to
// activate the level and run frames, to see whether it starts. Refused configurations surface as a
// thrown FatalError, unplayable levels as a false result with a log line.
class LevelLoadingTest : public FieldTest
{
protected:
    void SetUp() override { makeField(); }
    // Loads without activating; the level grid is then the field's "OtherProperties".
    bool load(const std::string& xml)
    {
        // Adding under the same name replaces the previous text, which lets one test load several
        // levels in turn.
        data.add("test_level_xml", xml);
        return field->loadLevel("test_level_xml");
    }
    // Dereferences without a check, so call it only after a load and before activation.
    GameFieldProperties& level() { return *field->levelGrid(); }
};

TEST_F(LevelLoadingTest, TheConfigurationSetsTheGridAndTheSharedChipValues)
{
    // The odd values are deliberate: a numeric string such as '120' is accepted as a number, while
    // a boolean or the text 'x' leaves the default in place.
    data.add("gamefield_lua", "Parameters = { gridWidth = 7, gridHeight = true, cellWidth = 45, chipAcceleration = 25, "
                              "chipBounce = 0.5, gridOffsetX = 300, gridOffsetY = '120', hintPeriod = 'x' }");
    ASSERT_TRUE(load(levelXml({"1"})));
    EXPECT_EQ(field->gridWidth, 7);
    EXPECT_EQ(field->gridHeight, 9) << "a Lua boolean leaves the default";
    // 45 over the fixed cell size of 90 gives 0.5; the height is not configured, so its scale
    // stays 1.
    EXPECT_EQ(field->mCellScaleX, 0.5f);
    EXPECT_EQ(field->mCellScaleY, 1.0f);
    EXPECT_EQ(field->mCellWidth, 90.0f) << "the configured size becomes a scale";
    EXPECT_EQ(Chip::sMotion.acceleration, 25.0f);
    EXPECT_EQ(Chip::sMotion.bounce, 0.5f);
    EXPECT_EQ(Chip::sMotion.initialMovingSpeed, 7.5f);
    EXPECT_EQ(field->mHintPeriod, 5.0f);
    // The offset names the top-left corner of row 0, one cell above the configured one.
    EXPECT_EQ(level().mGridOffsetX, 300);
    // 120 less the 90 of one cell.
    EXPECT_EQ(level().mGridOffsetY, 30);
    EXPECT_EQ(level().mInitialGridOffsetY, 30);
    EXPECT_EQ(level().mBasigGridOffsetY, 30);
    // Nine default rows plus row 0 make ten rows of seven cells.
    EXPECT_EQ(level().getCellCount(), 7u * 10u);
}

TEST_F(LevelLoadingTest, TheShakeCoefficientComesFromTheFallOverTheGrid)
{
    data.add("gamefield_lua", "Parameters = {}");
    ASSERT_TRUE(load(levelXml({"1"})));
    // 416.25 is 7.5 * 7.5 + 2 * 20 * 9, from a start speed of 7.5, an acceleration of 20 and the
    // nine default rows; t comes to about 1.395 and the speed below to about 35.4.
    const float t = (7.5f + std::sqrt(416.25f)) / 20.0f;
    EXPECT_FLOAT_EQ(field->mShakeCoeff, 0.5f / (7.5f + 20.0f * t));
    EXPECT_EQ(level().mGridOffsetX, 734);
    // The default offset is lifted by one cell too, which is how it becomes negative.
    EXPECT_EQ(level().mGridOffsetY, -20);
}

// Grids whose lines could outgrow the line search's lists are refused.
TEST_F(LevelLoadingTest, UnplayableGridSizesAreFatal)
{
    const char* scripts[] = {
        "Parameters = { gridWidth = 20, gridHeight = 14 }",
        "Parameters = { gridWidth = 0 }",
        "Parameters = { gridHeight = 0 }",
        "Parameters = { gridWidth = 255, gridHeight = 255 }",
    };
    for (const char* script : scripts)
    {
        SCOPED_TRACE(script);
        data.add("gamefield_lua", script);
        try
        {
            load(levelXml({"1"}));
            // Reached only when the load returns normally; the failure is not fatal to the test,
            // so the remaining scripts are still tried.
            ADD_FAILURE() << "no fatal error";
        }
        catch (const VX::test::FatalError& error)
        {
            EXPECT_NE(error.report.find("is not supported"), std::string::npos) << error.report;
        }
    }
    // One row fewer than the first refused script, which pins the limit at this width. It also
    // shows that the field can still load after a load that threw.
    data.add("gamefield_lua", "Parameters = { gridWidth = 20, gridHeight = 13 }");
    EXPECT_TRUE(load(levelXml({"1"})));
}

TEST_F(LevelLoadingTest, AMissingConfigurationIsFatal)
{
    // The pair type is spelled out so that nullptr becomes a null string, which stands for
    // removing the file; the second script exists but has no Parameters table.
    for (const auto& [script, description] : {std::pair<const char*, const char*>{nullptr, "Failed to load config file gamefield_lua"},
                                              {"Other = {}", ""}})
    {
        if (script)
            data.add("gamefield_lua", script);
        else
            data.remove("gamefield_lua");
        try
        {
            load(levelXml({"1"}));
            ADD_FAILURE() << "no fatal error";
        }
        catch (const VX::test::FatalError& error)
        {
            // The closing newline is part of the search, so the empty description matches only a
            // report whose description really is empty.
            EXPECT_NE(error.report.find(std::string("Description:\n  ") + description + "\n"), std::string::npos) << error.report;
        }
    }
}

TEST_F(LevelLoadingTest, ALevelThatCannotBePlayedIsReportedAsSuch)
{
    struct Case
    {
        const char* what;
        const char* xml; // null: no file
        const char* line;
    };
    // Keep the "no Field" case last: the checks after the loop examine the grid it leaves behind.
    const Case cases[] = {
        {"missing file", nullptr, "ERROR: Can't find XML level file test_level_xml"},
        {"malformed", "<GameField><Field></GameField>", "ERROR: Can't load XML file test_level_xml"},
        {"empty", "", "ERROR: Can't load XML file test_level_xml"},
        {"other root", "<Level><Field/></Level>", "ERROR: Level test_level_xml has no Field"},
        {"no Field", "<GameField><Chips><Chip prototype=\"Simple_2\" x=\"1\" y=\"1\"/></Chips></GameField>",
         "ERROR: Level test_level_xml has no Field"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.xml)
            data.add("test_level_xml", c.xml);
        else
            data.remove("test_level_xml");
        VX::test::ScopedLogCapture watch;
        // A leftover score has to be wiped even when the load fails.
        field->mGamePoints = 120; // the level played before
        EXPECT_FALSE(field->loadLevel("test_level_xml"));
        EXPECT_TRUE(watch.contains(c.line)) << c.line;
        EXPECT_EQ(field->mGamePoints, 0u) << "no points are left from the level before";
        // Must be fatal, since level() dereferences this pointer on the next line.
        ASSERT_NE(field->levelGrid(), nullptr);
        EXPECT_FALSE(level().hasCells());
    }
    // Without "Field" the chips exist but no cell holds them, and the level never plays.
    EXPECT_EQ(level().mChips.size(), 1u);
    extension->activate();
    extension->mGamefieldAlpha = 1.0f;
    run(1.0f);
    // The same activation and alpha bring a playable level to phase 3 in the next test; without
    // cells the phase stays at 1.
    EXPECT_EQ(field->mAppearancePhase, 1);
    EXPECT_EQ(field->getCellAt(1.5f, 1.5f), nullptr);
}

// Chips named beyond the field's cells would be destroyed and scored as the level starts.
TEST_F(LevelLoadingTest, ChipsOutsideTheFieldAreNeverPlacedAndSaidOnce)
{
    // 8 x 8 random chips make 64, of which 36 fit the field, leaving the 28 named in the warning.
    const std::vector<std::string> rows(8, "????????");
    ASSERT_TRUE(load(levelXml(rows)));
    EXPECT_EQ(level().mChips.size(), 36u) << "the 6 x 6 cells of rows 1 to 6";
    int said = 0;
    // Whole lines are compared and counted, so one warning per chip or a different total would
    // both fail.
    for (const std::string& line : log.lines())
        said += line == "WARNING: 28 chips of the level lie outside its 6 x 6 field and are left out";
    EXPECT_EQ(said, 1);

    extension->activate();
    extension->mGamefieldAlpha = 1.0f;
    run(3.0f);
    EXPECT_EQ(field->mAppearancePhase, 3);
    EXPECT_EQ(field->mGamePoints, 0u) << "nothing was destroyed before a move";
    EXPECT_FALSE(log.contains(") is off the field"));
}

TEST_F(LevelLoadingTest, FixedChipsAreMadeBeforeRandomOnes)
{
    // Random chips come first in the document; the two fixed Simple_1 chips still fill the
    // limiter's maximum before any random chip is chosen.
    ASSERT_TRUE(load(levelXml({"???", "???", "11?"}, {}, {"Simple_1:0:2", "Simple_2"})));
    int ones = 0;
    for (const auto& chip : level().mChips)
        ones += chip->mPrototypeName == "Simple_1";
    EXPECT_EQ(ones, 2);
    EXPECT_EQ(level().mChips.size(), 9u);
    EXPECT_EQ(field->chipManager()->mLimiters.at(0).count, 2u);
    EXPECT_EQ(level().getCell(0, 3)->chip->mPrototypeName, "Simple_1");
}

TEST_F(LevelLoadingTest, CellsTakeTheirSolidityOnlyOnTheField)
{
    ASSERT_TRUE(load(R"(<GameField><Field>
        <Cell x="0" y="0" solidity="5"/><Cell x="1" y="6" solidity="3"/><Cell x="6" y="2" solidity="4"/>
        <Cell x="-1" y="2" solidity="4"/><Cell x="2" y="7" solidity="4"/><Cell x="2" y="1" solidity="0"/>
        </Field></GameField>)"));
    EXPECT_EQ(level().getCell(0, 0)->solidity, 1) << "row 0 cannot be addressed";
    EXPECT_EQ(level().getCell(1, 6)->solidity, 3) << "the bottom row can";
    EXPECT_EQ(level().getCell(2, 1)->solidity, 0);
    // Counting over the whole grid, row 0 included, catches an out-of-range entry that lands in
    // some other cell. Only (1, 6) and (2, 1) may differ from the default of 1.
    int changed = 0;
    for (std::size_t i = 0; i < level().getCellCount(); ++i)
        changed += level().cellAt(i).solidity != 1;
    EXPECT_EQ(changed, 2);
}

TEST_F(LevelLoadingTest, AvailableChipsAndTheirLimits)
{
    VX::test::ScopedLogCapture watch;
    ASSERT_TRUE(load(R"(<GameField><AvailableChips>
        <chip prototype="Simple_3" min="0" max="0"/><chip prototype="Nothing_1" min="1" max="2"/>
        <chip prototype="" min="1"/><chip prototype="Bomb_2" min="1"/><chip prototype="Simple_4" max="3"/>
        </AvailableChips><Field/></GameField>)"));
    const ChipManager& chips = *field->chipManager();
    // Simple_3, Bomb_2 and Simple_4 remain; the unknown and the empty name are dropped.
    EXPECT_EQ(chips.mAvailablePrototypes.size(), 3u);
    EXPECT_TRUE(watch.contains("WARNING: Can't find prototype 'Nothing_1'!"));
    ASSERT_EQ(chips.mLimiters.size(), 2u) << "min and max of 0 make no limiter";
    EXPECT_EQ(chips.mLimiters[0].name, "Bomb_2");
    EXPECT_EQ(chips.mLimiters[0].minimum, 1u);
    // A limiter needs just one of the two limits: Bomb_2 gives only a minimum, Simple_4 only a
    // maximum.
    EXPECT_EQ(chips.mLimiters[1].maximum, 3u);
    // Bomb_2 is available but does not count among the simple prototypes.
    EXPECT_TRUE(chips.mSimplePrototypes.size() == 2u);
}

TEST_F(LevelLoadingTest, TheLevelsOtherValuesReachTheFieldAndItsMode)
{
    GamefieldScoresPanel& panel = *extension->mScoresPanel;
    ASSERT_TRUE(load(R"(<GameField><LevelTime value="95.5"/><hintScene filename="hint_1_xml"/>
        <stars gold="3000" silver="2000" bronze="1000"/><Offset x="10" y="-20"/><Field/>
        <PlayingTrack id="theme_2"/></GameField>)"));
    EXPECT_EQ(field->mTotalLevelTime, 95.5f);
    EXPECT_EQ(extension->mHintSceneName, "hint_1_xml");
    // Stored from bronze up to gold, the reverse of the order in the XML.
    EXPECT_EQ(panel.mStarsTargetScores, (std::array<std::uint32_t, 3>{1000, 2000, 3000}));
    // The level's offset is added to the configured one: 100 + 10 across, and 100 - 20 = 80 down.
    EXPECT_EQ(level().mInitialGridOffsetX, 110);
    EXPECT_EQ(level().mGridOffsetY, 80);
    EXPECT_EQ(field->playingTrackId, "theme_2");
    EXPECT_EQ(field->levelName, "test_level_xml");
    EXPECT_TRUE(field->mPlay);

    // The load above left "theme_2" behind, so both an element without an id and a missing element
    // must clear it.
    for (const char* track : {"<PlayingTrack/>", ""})
    {
        ASSERT_TRUE(load(std::string("<GameField><Field/>") + track + "</GameField>"));
        EXPECT_EQ(field->playingTrackId, "");
    }
}

} // namespace
