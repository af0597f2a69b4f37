// The clearing page on the harness field: the bottles mixed in at load and their limiter, the
// splash and the delayed cleaning of the 3 x 3 block around a destroyed bottle, the progress that
// lets a couple of cells stay dirty, and a save in the middle that keeps the clean cells and the
// splashes under way.
#include "older_save.h"
#include "game/game_elements/field_objects/clearing_page_game_element.h"

#include "game/game_field/chip_manager.h"
#include "game/game_field/game_field.h"

#include "element_harness.h"

#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

using element_test::HeldGoal;
using Cells = std::vector<VX::Vector2<int>>;

// The harness's prototypes and a bottle of every colour, as the shipped prototypes have them.
std::string prototypesWithBottles()
{
    // The bottle entry ends in its own closing brace, so replacing the last brace of the harness
    // text puts the entry inside the outer table and closes that table again. The text must hold a
    // closing brace: without one rfind gives npos and replace throws.
    std::string text = fieldtest::kPrototypes;
    const std::string bottle = "  { Name = \"Bottle\", GamePoints = 10, Behavior = { { Name = \"Bottle\", MultipleColors = 6 } } },\n}";
    text.replace(text.rfind('}'), 1, bottle);
    return text;
}

// A splash: the blot of each colour under "klyaksa", playing 40 frames.
std::string splashScene()
{
    // Builds the six blots colr1 to colr6 as children of the animated node, so one fade on the
    // parent covers whichever blot is enabled.
    std::string colours;
    for (int i = 1; i <= 6; ++i)
        colours += R"(<Object type="Node" name="colr)" + std::to_string(i) + R"(">
          <Parameters X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" Enable="1"/></Object>)";
    return R"(<Scene><Object type="Node" name="klyaksa">
      <Parameters X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" Enable="1"/>
      <frames loop="0">
        <frame StartFrame="0"><Attributes X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1"/></frame>
        <frame StartFrame="40"><Attributes X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="0"/></frame>
      </frames><Childs>)" + colours + "</Childs></Object></Scene>";
}

// The page: a dirty and a clean node and the small copy.
const std::string kPageScene = R"(<Scene><Object type="Node" name="page">
  <Parameters X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" Enable="1"/>
  <Childs>
    <Object type="Node" name="dirty"><Parameters X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" Enable="1"/></Object>
    <Object type="Node" name="clean"><Parameters X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" Enable="1"/></Object>
    <Object type="Node" name="small"><Parameters X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" Enable="1"/></Object>
  </Childs></Object></Scene>)";

// Fixture for the page tests. Zone cells count rows from 0 while the field's cells count them from
// 1, so field row 5 is zone row 4; mixing the two up shifts each expected block by one row.
class ClearingPage : public element_test::ElementHarness
{
protected:
    void SetUp() override
    {
        // The bottle prototypes are registered before the base SetUp so that they are already in
        // the data while it runs; the page and splash scenes are needed only once a test builds a
        // page.
        data.add("chip_prototypes_lua", prototypesWithBottles());
        ElementHarness::SetUp();
        data.add("page_xml", kPageScene);
        data.add("splashes_xml", splashScene());
    }
    static std::string zone(const Cells& cells)
    {
        // An empty list still gives a Zone element, just without cells, which is how a test asks
        // for a page with nothing to clean.
        std::string text = "<Zone name=\"PageZone\">";
        for (const auto& cell : cells)
            text += "<Cell x=\"" + std::to_string(cell.x) + "\" y=\"" + std::to_string(cell.y) + "\"/>";
        return text + "</Zone>";
    }
    // Every cell of the board's rows first..last (level rows, from 0).
    static Cells rows(int first, int last)
    {
        // Both ends are included: rows(0, 8) gives all 81 cells of the board and rows(0, 2) gives
        // 27.
        Cells cells;
        for (int y = first; y <= last; ++y)
            for (int x = 0; x < 9; ++x)
                cells.push_back({x, y});
        return cells;
    }
    // Builds the page but does not switch it on; tests that destroy bottles call switchOn
    // themselves. The cleaning delay is set to 0.5 s, which is why they then run 0.6 s. Further
    // parameters, such as the bottle limits, are appended through the last argument.
    ClearingPageGameElement* page(const Cells& cells, const std::string& more = "")
    {
        return build<ClearingPageGameElement>(
            "ClearingPageGameElement",
            zone(cells) + parameter("PageSceneFile", "page_xml") + parameter("DirtyPageNode", "/page/dirty") +
                parameter("ClearPageNode", "/page/clean") + parameter("SmallCLearPageNode", "/page/small") +
                parameter("ClusterWaitDelay", "0.5") + more);
    }
    std::vector<Chip*> bottles() const
    {
        // Scans the field row by row for chips with a bottle layer, whatever their colour, so it
        // finds bottles mixed in by a page as well as those a test made by hand.
        std::vector<Chip*> found;
        for (int row = 1; row <= 9; ++row)
            for (int column = 0; column < 9; ++column)
                if (Chip* chip = chipAt(column, row); chip && chip->hasBehaviorType(ClearingPageGameElement::kBottle))
                    found.push_back(chip);
        return found;
    }
    ChipManager& chipManager() const { return *field->chipManager(); }
    // The chip of the cell, of colour `group`, as if it had just lost a bottle layer.
    Chip& bottle(int column, int row, std::uint8_t group) { return chip(column, row, group, {}, {"Bottle"}); }
    void runTasks(float seconds) { run(seconds); }
    // Turns the cells into ordered pairs without duplicates. Comparing the set's size with the
    // list's size shows whether a cell was cleaned twice.
    static std::set<std::pair<int, int>> asSet(const Cells& cells)
    {
        std::set<std::pair<int, int>> set;
        for (const auto& c : cells)
            set.insert({c.x, c.y});
        return set;
    }
};

TEST_F(ClearingPage, BottlesOfEveryColourAreMixedInWithinTheirLimitsAndHalfTheirSumMadeAtLoad)
{
    struct Case
    {
        const char* what;
        std::string more;
        std::uint32_t minimum, maximum;
        std::size_t made;
    };
    // The number made is half the sum of the limits, rounded down: (2 + 5) / 2 = 3 and (1 + 4) / 2
    // = 2. Limits that are missing or 0 fall back to 2 and 5.
    const Case cases[] = {
        {"both missing", "", 2, 5, 3},
        {"both 0", parameter("BottlesMin", "0") + parameter("BottlesMax", "0"), 2, 5, 3},
        {"1 to 4", parameter("BottlesMin", "1") + parameter("BottlesMax", "4"), 1, 4, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(bottles().empty());
        // Counted before the page is built, because the page appends its limiter to those already
        // there; the new one is then the last.
        const std::size_t limiters = chipManager().mLimiters.size();
        // The page is not switched on here, so the bottles found below come from building it
        // alone.
        page(rows(0, 2), c.more);
        ASSERT_EQ(chipManager().mLimiters.size(), limiters + 1);
        const ChipPrototypeLimiter& limiter = chipManager().mLimiters.back();
        EXPECT_EQ(limiter.name, "Bottle");
        EXPECT_EQ(limiter.minimum, c.minimum);
        EXPECT_EQ(limiter.maximum, c.maximum);
        EXPECT_EQ(limiter.prototypes.size(), 6u) << "one bottle per available colour";
        for (int colour = 1; colour <= 6; ++colour)
            EXPECT_EQ(chipManager().mAvailablePrototypes.count("Bottle_" + std::to_string(colour)), 1u) << colour;
        const std::vector<Chip*> made = bottles();
        EXPECT_EQ(made.size(), c.made);
        EXPECT_EQ(limiter.count, c.made);
        for (const Chip* chip : made)
        {
            EXPECT_EQ(chip->mPrototypeName, "Bottle_" + std::to_string(chip->mGroup)) << "named by its own colour";
            // A single layer means the bottle has taken the place of the plain one instead of
            // lying on top of it.
            EXPECT_EQ(chip->mBehaviors.getCount(), 1u);
        }
        // The next case starts from plain chips and no bottle limiter.
        elements().clear();
        // The limiter belongs to the chip manager and outlives the page, so it is taken out by
        // hand. The reference taken above must not be used after this.
        chipManager().mLimiters.pop_back();
        for (Chip* chip : made)
        {
            // The chips stay on the field as well. Each gets back one layer of type 0 in its own
            // colour, so the check for no bottles at the start of the next case holds.
            chip->mBehaviors.clear();
            chip->mBehaviors.add(Behavior::create(0, chip->mGroup));
        }
    }
}

TEST_F(ClearingPage, AFieldWithoutPlainChipsEndsTheMixingWithoutBottles)
{
    for (int row = 1; row <= 9; ++row)
        for (int column = 0; column < 9; ++column)
            chip(column, row, 1, {"Dummy"}); // two layers: no chip can take a bottle
    // That this call returns at all is part of the check: with no chip to pick, the mixing has to
    // stop although its minimum is not reached.
    page(rows(0, 2));
    EXPECT_TRUE(bottles().empty());
}

TEST_F(ClearingPage, ABottleSplashesAtOnceAndCleansItsBlockOfThePageAfterTheDelay)
{
    struct Case
    {
        const char* what;
        std::vector<VX::Vector2<int>> at; // bottles destroyed in one batch (field rows)
        std::size_t cleaned;
    };
    // The expected counts are the 3 x 3 block cut off at the board's edge. A bottle at column 8,
    // row 1 reaches columns 7 and 8 and rows 1 and 2, so 4 cells. Bottles at columns 3 and 4
    // together cover columns 2 to 5 on three rows, 12 cells and not 18.
    const Case cases[] = {
        {"in the middle", {{4, 5}}, 9},
        {"on the top row: its rows 1 and 2", {{4, 1}}, 6},
        {"on the edge column", {{0, 5}}, 6},
        {"in a corner", {{8, 1}}, 4},
        {"two side by side: the shared cells once", {{3, 5}, {4, 5}}, 12},
        {"a plain chip", {}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        elements().clear();
        ASSERT_NO_FATAL_FAILURE(settle()); // the cells the last case emptied fill again
        // A new page for each case, so the dirty count starts at 81 again and nothing cleaned
        // earlier is carried over.
        ClearingPageGameElement* element = page(rows(0, 8), parameter("BottlesMin", "1") + parameter("BottlesMax", "1"));
        switchOn(*element);
        const std::size_t dirty = element->mDirtyZone.mCells.size();
        ASSERT_EQ(dirty, 81u);
        std::vector<Chip*> chips;
        for (const auto& at : c.at)
            chips.push_back(&bottle(at.x, at.y, 3));
        // A plain chip of the same colour as the bottles, so that only the missing bottle layer
        // can explain why nothing splashes or is queued.
        if (c.at.empty())
            chips.push_back(&chip(2, 2, 3));
        // Taken as a base because other tasks may be waiting already; the batch must add exactly
        // one per bottle, even where blocks overlap.
        const unsigned queued = tasks.getCount();
        destroy(chips);
        EXPECT_EQ(tasks.getCount(), queued + c.at.size());
        EXPECT_EQ(element->mPlayingSplashes.size(), c.at.size()) << "the splash starts at once";
        EXPECT_EQ(element->mDirtyZone.mCells.size(), dirty) << "the page waits for the delay";
        runTasks(0.6f);
        EXPECT_EQ(element->mClearedClusters.size(), c.cleaned);
        EXPECT_EQ(asSet(element->mClearedClusters).size(), c.cleaned) << "each cell once";
        EXPECT_EQ(element->mDirtyZone.mCells.size(), dirty - c.cleaned);
    }
}

TEST_F(ClearingPage, TheSplashShowsTheBottlesColourAndSixSplashesAtMostPlayAtOnce)
{
    ClearingPageGameElement* element = page(rows(0, 8), parameter("BottlesMin", "1") + parameter("BottlesMax", "1"));
    switchOn(*element);
    ASSERT_EQ(element->mIdleSplashes.size(), 6u);
    destroy({&bottle(4, 5, 2)});
    ASSERT_EQ(element->mPlayingSplashes.size(), 1u);
    AE::ISceneNode* splash = element->mPlayingSplashes.front().get();
    // Only the blot of the bottle's colour, here 2, may be enabled; the splash is one of a reused
    // set, so the other five have to be off.
    for (int colour = 1; colour <= 6; ++colour)
        EXPECT_EQ(splash->findByPath(("/klyaksa/colr" + std::to_string(colour)).c_str())->isEnabled(), colour == 2) << colour;
    EXPECT_TRUE(splash->isPlaying());

    // One splash is already playing, so five are idle for these seven bottles and two of them get
    // none.
    std::vector<Chip*> many;
    for (int column = 0; column < 7; ++column)
        many.push_back(&bottle(column, 8, 5));
    destroy(many);
    EXPECT_EQ(element->mPlayingSplashes.size(), 6u);
    EXPECT_TRUE(element->mIdleSplashes.empty());
    // 120 steps of 1/60 s make 2 s, longer than the 1.5 s a splash runs, so all six are back among
    // the idle ones.
    for (int i = 0; i < 120; ++i)
        element->update(1.0f / 60.0f);
    EXPECT_EQ(element->mIdleSplashes.size(), 6u) << "each goes back once it has run 1.5 s";
    runTasks(0.6f);
    // The first bottle cleans rows 4 to 6, 9 cells. The seven on row 8 cover columns 0 to 7 on
    // rows 7 to 9, 8 x 3 = 24 cells, with no overlap between the two.
    EXPECT_EQ(asSet(element->mClearedClusters).size(), 9u + 24u) << "the splash-less bottles clean too";
}

TEST_F(ClearingPage, AlmostCleanMeetsTheGoalAndAnEmptyPageIsNoGoal)
{
    ClearingPageGameElement* element = page(rows(0, 8));
    // The progress is 1.02 less the dirty share, so an untouched page already shows 1.02 - 81/81 =
    // 0.02.
    EXPECT_FLOAT_EQ(element->getProgress(), 1.02f - 1.0f);
    // The counts are set by hand to hit the limit exactly: 1.02 - 2/100 = 1.0.
    element->mInitialDirtyCount = 100;
    element->mDirtyZone.mCells.resize(2);
    EXPECT_FLOAT_EQ(element->getProgress(), 1.0f) << "two dirty cells of a hundred";
    EXPECT_FLOAT_EQ(page({})->getProgress(), 1.0f);
}

TEST_F(ClearingPage, ASavedPageKeepsItsCleanCellsAndACleaningLeftQueuedForAGoneElementDoesNothing)
{
    const Cells cells = rows(0, 8);
    ClearingPageGameElement* element = page(cells, parameter("BottlesMin", "1") + parameter("BottlesMax", "1"));
    switchOn(*element);
    destroy({&bottle(4, 5, 1)});
    runTasks(0.6f);
    ASSERT_EQ(element->mClearedClusters.size(), 9u);
    // A copy, since the reload replaces the element that owns the list.
    const Cells cleared = element->mClearedClusters;
    const std::string saved = saveElements();
    // The callback builds the same elements anew and points goal and element at them; pointers
    // taken before the reload must not be used after it.
    ASSERT_NO_FATAL_FAILURE(reloadElements(saved, [&] {
        goal = new HeldGoal();
        elements().addElement(goal);
        element = page(cells, parameter("BottlesMin", "1") + parameter("BottlesMax", "1"));
    }));
    // Nothing calls switchOn after the load, so being active, and hearing destroyed chips, has to
    // come back from the save.
    EXPECT_TRUE(element->mActive);
    EXPECT_EQ(element->mClearedClusters, cleared);
    EXPECT_EQ(element->mDirtyZone.mCells.size(), 72u);
    EXPECT_TRUE(element->mChipDestroyingInspector->mActive);
    // Saving the loaded page again must give the same text, which catches a member that is written
    // but not restored.
    EXPECT_EQ(saveElements(), saved);
    ASSERT_NO_FATAL_FAILURE(settle());
    // Row 2 covers rows 1 to 3, clear of rows 4 to 6 cleaned before the save, so all 9 cells are
    // new: 9 + 9 = 18.
    destroy({&bottle(4, 2, 1)});
    runTasks(0.6f);
    EXPECT_EQ(element->mClearedClusters.size(), 18u) << "the loaded page still hears its bottles";

    ASSERT_NO_FATAL_FAILURE(settle());
    destroy({&bottle(1, 8, 1)});
    ASSERT_GT(tasks.getCount(), 0u);
    // The page is destroyed while its cleaning is still queued; the task must neither touch it nor
    // stay in the queue.
    elements().clear();
    runTasks(0.6f); // the queued cleaning finds its element gone
    EXPECT_EQ(tasks.getCount(), 0u);
}

// The field's save runs the cleaning a bottle left waiting, so the blot is saved clean; the splash
// it threw spreads on after the load from the frame it showed, in its colour and place, and an
// older save without the splashes loads with none playing.
TEST_F(ClearingPage, ASaveMidSplashKeepsTheWaitingCleaningAndTheSplashGoesOnFromWhereItWas)
{
    const Cells cells = rows(0, 8);
    const std::string more = parameter("BottlesMin", "1") + parameter("BottlesMax", "1");
    ClearingPageGameElement* element = page(cells, more);
    switchOn(*element);
    destroy({&bottle(4, 5, 2)});
    // Only the page is stepped, not the tasks, so the splash moves on while the cleaning stays
    // queued.
    element->update(0.25f);
    ASSERT_EQ(element->mClearedClusters.size(), 0u) << "the cleaning still waits";
    const AE::ISceneNode* splash = element->mPlayingSplashes.front().get();
    // Place and time are copied now because the splash goes away with its page at the reload.
    const VX::Vector2<float> place = splash->getPosition();
    const float shown = splash->getMaxCurrentTime();
    ASSERT_GT(shown, 0.0f);

    SaveGameOutputSerializer fieldOut;
    fieldOut.appendRoot();
    // The field is saved before the elements on purpose: this runs the waiting cleaning, so the
    // elements' save below already holds the 9 clean cells. The field's own output is not read
    // back here.
    field->save(fieldOut);
    EXPECT_EQ(element->mClearedClusters.size(), 9u) << "the field's save cleaned the blot first";
    const std::string saved = saveElements();
    const std::string older = withoutMember(saved, "mSplashes");
    // Makes sure the member was really taken out; otherwise the older case would only repeat the
    // first one.
    ASSERT_NE(older, saved);

    const struct
    {
        const char* what;
        const std::string* save;
        std::size_t playing;
    } kLoads[] = {{"saved", &saved, 1}, {"older", &older, 0}};
    for (const auto& c : kLoads)
    {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(reloadElements(*c.save, [&] {
            goal = new HeldGoal();
            elements().addElement(goal);
            element = page(cells, more);
        }));
        // Both saves give 81 - 9 = 72, as the clean cells do not depend on the splash member.
        EXPECT_EQ(element->mDirtyZone.mCells.size(), 72u);
        ASSERT_EQ(element->mPlayingSplashes.size(), c.playing);
        // Playing and idle splashes still add up to six, so a restored splash is taken from the
        // idle ones and not added to them.
        EXPECT_EQ(element->mIdleSplashes.size(), 6u - c.playing);
        if (c.playing == 0)
            continue;
        AE::ISceneNode* loaded = element->mPlayingSplashes.front().get();
        EXPECT_TRUE(loaded->isPlaying());
        EXPECT_NEAR(loaded->getMaxCurrentTime(), shown, 1e-4f);
        EXPECT_NEAR(loaded->getPosition().x, place.x, 1e-3f);
        EXPECT_NEAR(loaded->getPosition().y, place.y, 1e-3f);
        for (int colour = 1; colour <= 6; ++colour)
            EXPECT_EQ(loaded->findByPath(("/klyaksa/colr" + std::to_string(colour)).c_str())->isEnabled(), colour == 2)
                << colour;
    }
}

} // namespace
