// The chip freezer on the harness field: ribbons leave at once and then at random delays within the
// level's bounds, reach their chips once each, are reused once finished, and never hold the level;
// a level launching faster than its ribbons land keeps one flight per cell at most; a ribbon saved
// in flight flies on over the same wave.
#include "game/game_elements/arcade/chip_attacker_game_element.h"
#include "game/game_field/tails/sin_wave_ribbon.h"

#include "core/random.h"
#include "core_capture.h"
#include "element_harness.h"
#include "older_save.h"
#include "render/ribbon_strip.h"

namespace {

// Fixture for one freezer at a time: hooks set in make() write into the counters below, and run()
// steps the freezer directly against a clock of its own, so launch times can be compared with the
// delay bounds.
class Freezer : public element_test::ElementHarness
{
protected:
    void SetUp() override
    {
        ElementHarness::SetUp();
        // A fixed seed makes the random delays and waves repeat from run to run.
        VX::seedRand15(4);
    }
    ChipAttackerGameElement* make(float minDelay, float maxDelay)
    {
        auto* freezer = build<ChipAttackerGameElement>(
            "Chip freezer", parameter("LaunchDelayMin", std::to_string(minDelay)) +
                                parameter("LaunchDelayMax", std::to_string(maxDelay)) + parameter("SourcePosx", "100") +
                                parameter("SourcePosy", "-20") + parameter("RibbonFlyingTime", "1.5") + ribbonSprite());
        // Each launch is stamped with the fixture's clock, which moves only in run(); a launch
        // called directly by a test gets whatever time run() last left.
        freezer->mLaunchHook = [this](ChipAttackerGameElement::AttackFlight& flight) {
            launches.push_back(clock);
            EXPECT_NE(flight.mChip, nullptr);
        };
        freezer->mArrivalHook = [this](ChipAttackerGameElement::AttackFlight&) { ++arrivals; };
        return freezer;
    }
    void run(ChipAttackerGameElement& freezer, float seconds)
    {
        for (float t = 0.0f; t < seconds; t += 0.05f)
        {
            // The clock moves before the update, so a launch in an update is stamped with that
            // step's end: the first update after 1.0 s reads 1.05.
            clock += 0.05f;
            freezer.update(0.05f);
        }
    }

    std::vector<float> launches;
    int arrivals = 0;
    float clock = 0.0f;
};

TEST_F(Freezer, RibbonsLeaveAtOnceThenAtDelaysWithinTheBounds)
{
    struct Case
    {
        float min, max;
    };
    // The second case has its bounds reversed: with a maximum of 1 below the minimum of 3, each
    // gap is expected to be the minimum.
    for (const Case c : {Case{2.0f, 5.0f}, Case{3.0f, 1.0f}})
    {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
        elements().clear();
        launches.clear();
        clock = 0.0f;
        ChipAttackerGameElement* freezer = make(c.min, c.max);
        EXPECT_FLOAT_EQ(freezer->getProgress(), 1.0f) << "it only animates";
        run(*freezer, 1.0f);
        EXPECT_TRUE(launches.empty()) << "nothing while it is off";
        switchOn(*freezer);
        run(*freezer, 60.0f);
        // Even at the longest gap, about 5.05 s, the 60 s hold twelve launches, so ten leaves
        // room.
        ASSERT_GE(launches.size(), 10u);
        EXPECT_NEAR(launches[0], 1.05f, 1e-3f) << "the first on the first update";
        const float hi = std::max(c.min, c.max);
        for (std::size_t i = 1; i < launches.size(); ++i)
        {
            const float gap = launches[i] - launches[i - 1];
            EXPECT_GE(gap, c.min) << i;
            // A launch can only happen on an update, so a delay may run over by up to one 0.05 s
            // step; the other 0.01 covers float rounding.
            EXPECT_LE(gap, hi + 0.06f) << i;
            if (c.max < c.min)
            {
                EXPECT_NEAR(gap, c.min, 0.06f) << "always the minimum";
            }
        }
    }
}

TEST_F(Freezer, OverlappingFlightsMakeTheirOwnRibbonsWhichAreReusedOnceFinished)
{
    // This freezer is never switched on, so the only launches are the direct ones below, yet run()
    // still carries their flights to the end.
    ChipAttackerGameElement* freezer = make(100.0f, 100.0f);
    // The chips lie on the diagonal from (0, 1) to (8, 9); i = 9 wraps round to (0, 1) again and
    // still gets a flight and a ribbon of its own.
    for (int i = 0; i < 10; ++i)
        freezer->launch(*chipAt(i % 9, 1 + i % 9));
    EXPECT_EQ(freezer->mTails.size(), 10u);
    EXPECT_EQ(freezer->mAttackFlights.size(), 10u);
    // Flight 3 went to the chip at column 3, row 4, so its target is that cell's centre: 3.5 cell
    // widths and 4.5 cell heights from the grid offset.
    EXPECT_EQ(freezer->mAttackFlights[3]->mTarget, (VX::Vector2<float>{field->mCellWidth * 3.5f + field->workingGrid()->mGridOffsetX,
                                                                        field->mCellHeight * 4.5f + field->workingGrid()->mGridOffsetY}));
    run(*freezer, 10.0f);
    EXPECT_EQ(arrivals, 10) << "each arrival once";
    EXPECT_TRUE(freezer->mAttackFlights.empty());
    for (int i = 0; i < 10; ++i)
        freezer->launch(*chipAt(4, 4));
    EXPECT_EQ(freezer->mTails.size(), 10u) << "the finished ribbons flew again";
}

TEST_F(Freezer, LaunchingFasterThanTheRibbonsLandKeepsOneFlightPerCellWithOneWarning)
{
    VX::test::ScopedLogCapture log;
    // Zero delays ask for a launch on each update, and a flying time of 80000 keeps any ribbon
    // from landing within the 30 s, so flights can only pile up.
    auto* freezer = build<ChipAttackerGameElement>(
        "Chip freezer", parameter("LaunchDelayMin", "0") + parameter("LaunchDelayMax", "0") +
                            parameter("RibbonFlyingTime", "80000") + ribbonSprite());
    switchOn(*freezer);
    run(*freezer, 30.0f); // a launch every update: 600 asked
    EXPECT_EQ(freezer->mAttackFlights.size(), 81u) << "the 9 x 9 field's cells";
    EXPECT_EQ(freezer->mTails.size(), 81u);
    int warnings = 0;
    // rfind with position 0 matches only at the start of the line, so this counts warnings alone.
    for (const std::string& line : log.lines())
        warnings += line.rfind("WARNING", 0) == 0 && line.find("Chip freezer \"LaunchDelayMin\"") != std::string::npos;
    EXPECT_EQ(warnings, 1) << "said once";
}

// A ribbon flown again from its start takes a wave of its own: the loaded one keeps the saved
// wave and trail, frame for frame with the unsaved game. An older save flies it again, as before.
TEST_F(Freezer, ARibbonSavedInFlightFliesOnOverTheSameWave)
{
    elements().clear(); // the freezer alone, as the reload builds it
    ChipAttackerGameElement* freezer = make(5.0f, 5.0f);
    switchOn(*freezer);
    // Ten updates launch one ribbon; the 5 s delay keeps a second one out, and 0.5 s of a 1.5 s
    // flight leaves it in the air.
    run(*freezer, 0.5f);
    ASSERT_EQ(freezer->mAttackFlights.size(), 1u);
    ASSERT_FALSE(freezer->mAttackFlights[0]->mTail->isArrived()) << "saved in flight";
    const std::string saved = saveElements();
    std::vector<std::vector<VX::Vector2<float>>> kept;
    for (int i = 0; i < 20; ++i) {
        // Recorded before the update, so kept[0] is the state at the moment of saving and is
        // compared with the loaded ribbon before it moves. The head position goes last in each
        // frame.
        kept.push_back(freezer->mAttackFlights[0]->mTail->mStrip->getPoints());
        kept.back().push_back(freezer->mAttackFlights[0]->mTail->getHeadPosition());
        freezer->update(1.0f / 60.0f);
    }
    ASSERT_NO_FATAL_FAILURE(reloadElements(saved, [&] {
        // A different seed means a ribbon that drew a new wave would not match the recorded
        // frames; only the saved wave can.
        VX::seedRand15(99);
        freezer = make(5.0f, 5.0f);
    }));
    ASSERT_EQ(freezer->mAttackFlights.size(), 1u);
    for (std::size_t i = 0; i < kept.size(); ++i) {
        std::vector<VX::Vector2<float>> shown = freezer->mAttackFlights[0]->mTail->mStrip->getPoints();
        shown.push_back(freezer->mAttackFlights[0]->mTail->getHeadPosition());
        EXPECT_EQ(shown, kept[i]) << i << " frames after the load";
        freezer->update(1.0f / 60.0f);
    }

    // Removing mFlightTails imitates the older save: the flight and its age remain but the
    // ribbon's own state is gone, so only the age is checked, not the wave.
    ASSERT_NO_FATAL_FAILURE(reloadElements(withoutMember(saved, "mFlightTails"), [&] { freezer = make(5.0f, 5.0f); }));
    ASSERT_EQ(freezer->mAttackFlights.size(), 1u);
    EXPECT_FALSE(freezer->mAttackFlights[0]->mTail->isArrived()) << "flown again up to its age";
    EXPECT_NEAR(freezer->mAttackFlights[0]->mAge, 0.5f, 0.05f);
}

} // namespace
