// The wandering boss on the harness field: its list of positions read entry by entry, a bonus
// chip in the 3 x 3 block around it hitting it once per frame and only while it stands, the block
// moving on 2 s after a hit, progress in tenths with the last tenth 2 s after the last hit, comets
// carrying each hit to the display, a save in the middle loaded back where it was (the list never
// read past its end) with its scene playing on as it was, and its sound's user given back.
#include "game/game_elements/field_objects/boss2_game_element.h"
#include "animationeditor/marker.h"
#include "animationeditor/scene_node.h"
#include "game/game_elements/core/comet_pool.h"
#include "game/game_elements/core/game_trigger.h"
#include "game/game_field/game_field_properties.h"
#include "game/game_field/scenes/progressive_scene.h"
#include "sound_system/sound_resource.h"

#include "element_harness.h"
#include "loose_chips.h"
#include "older_save.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

using Cell2 = VX::Vector2<int>;
using element_test::LooseChips;

// The boss: "appearance" fades it in over 12 frames (0.5 s), "disappearance" out.
const std::string kBossScene = R"(<Scene><Object type="Node" name="boss">
  <Parameters X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" Enable="1"/>
  <Childs><Object type="Node" name="body"><Parameters X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="0" Enable="1"/>
    <frames loop="0"><frame StartFrame="0"><Attributes X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="0"/></frame>
    <frame StartFrame="12"><Attributes X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1"/></frame>
    <frame StartFrame="24"><Attributes X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="0"/></frame></frames></Object></Childs>
  <markers><marker><name>appearance</name><playList><item name="body" from="0" to="12"/></playList></marker>
  <marker><name>disappearance</name><playList><item name="body" from="12" to="24"/></playList></marker></markers>
</Object></Scene>)";

// The display: "progress" runs a bar over 100 frames.
const std::string kMeterScene = R"(<Scene><Object type="Node" name="meter">
  <Parameters X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" Enable="1"/>
  <Childs><Object type="Node" name="fill"><Parameters X="0" Y="0" Z="0" angle="0" scaleX="0" scaleY="1" R="1" G="1" B="1" A="1" Enable="1"/>
    <frames loop="0"><frame StartFrame="0"><Attributes X="0" Y="0" Z="0" angle="0" scaleX="0" scaleY="1" R="1" G="1" B="1" A="1"/></frame>
    <frame StartFrame="100"><Attributes X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1"/></frame></frames></Object></Childs>
  <markers><marker><name>progress</name><playList><item name="fill" from="0" to="100"/></playList></marker></markers>
</Object></Scene>)";

// Three positions: columns 5, 2 and 8 (from 1), field rows 3, 7 and 8.
const std::string kPositions = "(5, 3); (2, 7); (8, 8); ";

class WanderingBoss : public element_test::ElementHarness
{
protected:
    void SetUp() override
    {
        ElementHarness::SetUp();
        data.add("boss_xml", kBossScene);
        data.add("boss_meter_xml", kMeterScene);
    }
    std::string block(int hits, const std::string& positions = kPositions) const
    {
        return parameter("bossScene", "boss_xml") + parameter("targetHits", std::to_string(hits)) +
               parameter("TailsColorR", "1") + parameter("TailsColorG", "0.5") + parameter("TailsColorB", "0.2") +
               parameter("TailsColorA", "1") + parameter("RibbonsDestPointX", "120") +
               parameter("RibbonsDestPointY", "400") + parameter("ProgressScene", "boss_meter_xml") +
               parameter("ProgressMarker", "progress") + parameter("PositionsList", positions);
    }
    Boss2GameElement* boss(int hits = 3, const std::string& positions = kPositions)
    {
        auto* element = build<Boss2GameElement>("Boss2GameElement", block(hits, positions));
        switchOn(*element);
        return element;
    }
    // Frames of `seconds` at 60 Hz.
    static void run(Boss2GameElement& element, float seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i)
            element.update(1.0f / 60.0f);
    }
    // One frame's batch of chips at cells; `bonus` ones lost a BonusMark.
    void destroyAt(const std::vector<Cell2>& cells, bool bonus)
    {
        std::vector<Chip*> batch;
        for (const Cell2& c : cells)
            batch.push_back(loose.at(static_cast<float>(c.x) + 0.5f, static_cast<float>(c.y) + 0.5f, 3,
                                     bonus ? std::vector<std::string>{"BonusMark"} : std::vector<std::string>{}));
        LooseChips::destroyed(elements(), batch);
    }
    static std::vector<Cell2> zone(const Boss2GameElement& element)
    {
        std::vector<Cell2> cells = element.mTrigger->mZone.mCells;
        std::sort(cells.begin(), cells.end(), [](const Cell2& a, const Cell2& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
        return cells;
    }
    static std::vector<Cell2> blockAround(Cell2 p)
    {
        std::vector<Cell2> cells;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                cells.push_back({p.x + dx, p.y + dy});
        return cells;
    }

    LooseChips loose;
};

TEST_F(WanderingBoss, ThePositionsListIsReadEntryByEntry)
{
    const struct
    {
        const char* text;
        std::vector<Cell2> positions;
    } cases[] = {
        {"(5, 3); (2, 7); ", {{4, 3}, {1, 7}}},
        {"(5, 3); (2, 7)", {{4, 3}, {1, 7}}}, // the last entry runs to the end
        {"(10, 12); ", {{9, 12}}},
        {"", {}},
        {"nothing; (3, 4); ", {{2, 4}}}, // an entry without a comma is skipped
        {"(3,", {}},                     // too short to hold a y
    };
    for (const auto& c : cases)
        EXPECT_EQ(Boss2GameElement::parsePositions(c.text), c.positions) << c.text;
}

TEST_F(WanderingBoss, ABonusChipInItsBlockHitsTheStandingBossOncePerFrame)
{
    Boss2GameElement* element = boss();
    EXPECT_EQ(element->bossStage, Boss2GameElement::kAppearing);
    EXPECT_EQ(zone(*element), blockAround({4, 3})) << "columns 3 to 5, rows 2 to 4";
    const GameFieldProperties* grid = field->workingGrid();
    EXPECT_EQ(element->mBossScene->getWorldPosition(),
              (VX::Vector2<float>{3.0f * grid->mCellWidth + static_cast<float>(grid->mGridOffsetX),
                                  2.0f * grid->mCellHeight + static_cast<float>(grid->mGridOffsetY)}))
        << "the block's top-left corner";

    const struct
    {
        const char* what;
        float before; // seconds run first
        std::vector<Cell2> cells;
        bool bonus;
        int hits;
    } steps[] = {
        {"a bonus chip while it appears", 0.0f, {{4, 3}}, true, 0},
        {"a plain chip in the block", 1.0f, {{4, 3}, {4, 4}, {4, 2}}, false, 0},
        {"a bonus chip beside the block", 0.0f, {{6, 3}}, true, 0},
        {"two bonus chips in one frame", 0.0f, {{3, 2}, {5, 4}}, true, 1},
        {"a bonus chip while it is hit", 1.0f, {{4, 3}}, true, 1},
        {"the old block after it moved on", 1.5f, {{4, 3}}, true, 1},
        {"the new block while it appears", 0.0f, {{1, 7}}, true, 1},
        {"the new block once it stands", 1.0f, {{0, 8}}, true, 2},
    };
    for (const auto& step : steps)
    {
        run(*element, step.before);
        destroyAt(step.cells, step.bonus);
        EXPECT_EQ(element->mTotalHits, step.hits) << step.what;
    }
    EXPECT_EQ(element->bossStage, Boss2GameElement::kHit);
    run(*element, 2.1f);
    EXPECT_EQ(zone(*element), blockAround({7, 8}));
}

TEST_F(WanderingBoss, ProgressCountsTenthsAndTheLastTenthComesTwoSecondsAfterTheLastHit)
{
    Boss2GameElement* element = boss();
    const float expected[] = {0.3f, 0.6f, 0.9f};
    const Cell2 at[] = {{4, 3}, {1, 7}, {7, 8}};
    for (int hit = 0; hit < 3; ++hit)
    {
        run(*element, 3.0f); // 2 s away, then its appearance
        destroyAt({at[hit]}, true);
        EXPECT_NEAR(element->getProgress(), expected[hit], 1e-5f) << hit;
    }
    run(*element, 1.9f);
    EXPECT_NEAR(element->getProgress(), 0.9f, 1e-5f);
    run(*element, 0.2f);
    EXPECT_FLOAT_EQ(element->getProgress(), 1.0f);
    run(*element, 3.0f);
    EXPECT_EQ(element->bossStage, Boss2GameElement::kHit) << "after the last hit the boss stays away";
    run(*element, 3.0f);
    EXPECT_NEAR(element->mProgressiveScene->mValue, 1.0f, 0.01f) << "the comets brought every hit to the display";

    // No hit asked, or no position to stand on: no goal.
    EXPECT_FLOAT_EQ(boss(0)->getProgress(), 1.0f);
    Boss2GameElement* nowhere = boss(2, "");
    EXPECT_FLOAT_EQ(nowhere->getProgress(), 1.0f);
    EXPECT_TRUE(nowhere->mTrigger->mZone.mCells.empty());
    // A list shorter than the hits asked: the boss is hit as often as it stands.
    Boss2GameElement* short_ = boss(3, "(5, 3); ");
    EXPECT_EQ(short_->mTargetHits, 1);
    EXPECT_TRUE(log.contains("1 positions for 3 hits", "WARNING"));
}

TEST_F(WanderingBoss, EachHitFliesThreeCometsUntilEveryCometFliesThenCountsAtOnce)
{
    Boss2GameElement* element = boss(3, "(5, 3); (5, 3); (5, 3); ");
    ASSERT_EQ(element->mComets->idleCount(), 15u);
    run(*element, 1.0f);
    destroyAt({{4, 3}}, true);
    EXPECT_EQ(element->mComets->flying().size(), 3u);
    EXPECT_FLOAT_EQ(element->mProgressiveScene->mTargetValue, 0.0f) << "delivered on arrival";
    for (int i = 0; i < 600 && !element->mComets->flying().empty(); ++i)
        element->update(1.0f / 60.0f);
    EXPECT_NEAR(element->mProgressiveScene->mTargetValue, 1.0f / 3.0f, 1e-5f);

    // Every comet in flight: the next hit reaches the display at once.
    run(*element, 3.0f);
    ASSERT_TRUE(element->mComets->launch(15, {0.0f, 0.0f}, {900.0f, 900.0f}, 0.0f, 0));
    destroyAt({{4, 3}}, true);
    EXPECT_NEAR(element->mProgressiveScene->mTargetValue, 2.0f / 3.0f, 1e-5f);
}

TEST_F(WanderingBoss, ASaveInTheMiddleLoadsBackWhereTheBossWasAndNeverReadsPastItsList)
{
    elements().clear(); // the save holds the boss alone
    const std::size_t before = log.lines().size();
    Boss2GameElement* element = boss();
    run(*element, 1.0f);
    destroyAt({{4, 3}}, true);
    ASSERT_EQ(element->mTotalHits, 1);
    const std::string saved = saveElements();
    EXPECT_EQ(element->bossStage, Boss2GameElement::kHit) << "a save changes nothing";
    EXPECT_EQ(saveElements(), saved);

    // A save from before the comets were kept: the display shows the hit in flight at once.
    ASSERT_NO_FATAL_FAILURE(reloadElements(withoutMember(saved, "mCometsInFlight"),
                                           [&] { element = build<Boss2GameElement>("Boss2GameElement", block(3)); }));
    EXPECT_TRUE(element->mComets->flying().empty());
    EXPECT_NEAR(element->mProgressiveScene->mTargetValue, 1.0f / 3.0f, 1e-5f) << "an older save shows the hit in flight";

    // A damaged time since the hit never holds the boss there.
    for (const char* damaged : {"nan", "-1e30"})
    {
        SCOPED_TRACE(damaged);
        std::string broken = saved;
        const std::size_t at = broken.find("<mHittedTime v=\"");
        ASSERT_NE(at, std::string::npos);
        const std::size_t from = at + std::string("<mHittedTime v=\"").size();
        broken.replace(from, broken.find('"', from) - from, damaged);
        ASSERT_NO_FATAL_FAILURE(reloadElements(broken, [&] { element = build<Boss2GameElement>("Boss2GameElement", block(3)); }));
        run(*element, 2.1f);
        EXPECT_EQ(element->bossStage, Boss2GameElement::kAppearing);
    }

    ASSERT_NO_FATAL_FAILURE(reloadElements(saved, [&] { element = build<Boss2GameElement>("Boss2GameElement", block(3)); }));
    EXPECT_EQ(element->mTotalHits, 1);
    EXPECT_TRUE(element->mTrigger->mActive) << "the loaded boss still hears its block";
    EXPECT_EQ(element->bossStage, Boss2GameElement::kHit) << "just hit, as saved";
    EXPECT_EQ(element->mComets->flying().size(), 3u) << "the hit's comets fly on";
    EXPECT_FLOAT_EQ(element->mProgressiveScene->mTargetValue, 0.0f) << "delivered as they land";
    run(*element, 2.1f);
    EXPECT_EQ(zone(*element), blockAround({1, 7})) << "at its next place when it would have been";
    EXPECT_EQ(element->bossStage, Boss2GameElement::kAppearing);
    run(*element, 1.0f);
    EXPECT_NEAR(element->mProgressiveScene->mTargetValue, 1.0f / 3.0f, 1e-5f) << "the hit in flight landed once";
    destroyAt({{1, 7}}, true);
    EXPECT_EQ(element->mTotalHits, 2);

    // Every hit taken: a load leaves the boss away and reads no position past the list.
    run(*element, 3.0f);
    destroyAt({{7, 8}}, true);
    ASSERT_EQ(element->mTotalHits, 3);
    const std::string done = saveElements();
    ASSERT_NO_FATAL_FAILURE(reloadElements(done, [&] { element = build<Boss2GameElement>("Boss2GameElement", block(3)); }));
    EXPECT_EQ(element->mTotalHits, 3);
    EXPECT_TRUE(element->mTrigger->mZone.mCells.empty());
    run(*element, 2.1f);
    EXPECT_FLOAT_EQ(element->getProgress(), 1.0f);
    const std::vector<std::string> lines = log.lines();
    for (std::size_t i = before; i < lines.size(); ++i) // the null device's queue limit is not the element's
        EXPECT_TRUE(lines[i].rfind("ERROR", 0) != 0 || lines[i].find("can not be queued") != std::string::npos) << lines[i];
}

TEST_F(WanderingBoss, TheBossHoldsOneUserOfItsSoundAndGivesItBack)
{
    VX::SoundDesc desc;
    desc.fileName = "loc_4_3_boss_hitted_sound";
    const std::int32_t table = sounds->loadSound(desc);
    ASSERT_NE(table, 0);
    Boss2GameElement* element = boss();
    EXPECT_EQ(element->mHitSound.index(), table);
    EXPECT_EQ(sounds->getResource(table)->getUsers(), 2);
    elements().clear();
    ASSERT_NE(sounds->getResource(table), nullptr) << "the table's own user stays";
    EXPECT_EQ(sounds->getResource(table)->getUsers(), 1);
    sounds->releaseSound(table);
}

// The boss's scene at a save, appearing or disappearing after a hit, plays on after the load from
// where it stood and at its place, as in the game never saved; a save from before the scene was
// kept brings the boss to the position of its hit count with its appearance from the start.
TEST_F(WanderingBoss, ALoadedBossPlaysItsSceneOnAsItWas)
{
    struct Shown
    {
        VX::Vector2<float> at;
        float time = 0.0f; // how far its body has played
        bool operator==(const Shown&) const = default;
    };
    const auto shown = [](const Boss2GameElement& element) {
        return Shown{element.mBossScene->getWorldPosition(), AE::findNode(element.mBossScene, "body")->getMaxCurrentTime()};
    };
    const struct
    {
        const char* what;
        float before; // seconds played before the save
        bool hit;     // a hit just before the save
        int target;   // hits asked
        std::optional<Cell2> olderAt; // where a save without the scene's play state shows it appear
    } kCases[] = {{"appearing", 0.2f, false, 3, Cell2{4, 3}},
                  {"disappearing after a hit", 1.0f, true, 3, Cell2{1, 7}},
                  {"disappearing after its last hit", 1.0f, true, 1, std::nullopt}};
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.what);
        elements().clear(); // the save holds the boss alone
        Boss2GameElement* element = boss(c.target);
        run(*element, c.before);
        if (c.hit)
        {
            destroyAt({{4, 3}}, true);
            run(*element, 0.2f);
        }
        const Shown atTheSave = shown(*element);
        const std::string saved = saveElements();
        run(*element, 0.1f);
        const Shown later = shown(*element);

        const auto reload = [&](const std::string& save) {
            ASSERT_NO_FATAL_FAILURE(
                reloadElements(save, [&] { element = build<Boss2GameElement>("Boss2GameElement", block(c.target)); }));
        };
        ASSERT_NO_FATAL_FAILURE(reload(saved));
        EXPECT_EQ(shown(*element), atTheSave);
        run(*element, 0.1f);
        EXPECT_EQ(shown(*element), later);

        if (!c.olderAt)
            continue;
        ASSERT_NO_FATAL_FAILURE(reload(withoutMember(saved, "mBossScenes")));
        EXPECT_EQ(zone(*element), blockAround(*c.olderAt));
        EXPECT_EQ(element->bossStage, Boss2GameElement::kAppearing) << "an older save: its appearance from the start";
    }
}

} // namespace
