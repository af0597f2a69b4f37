// The unlimited fireflies game on the harness field: fireflies ride chips whose cells cannot be
// clicked, hop and are caught, the caught ones buy moves when the move limit runs out, the game
// ends with nothing caught, and a save in the middle restores them by cell.
#include "game/game_elements/arcade/firefly_flock.h"
#include "game/game_elements/arcade/unlimited_fire_array.h"
#include "game/game_elements/goals/actions_counter_game_element.h"
#include "game/game_field/cell.h"
#include "game/game_field/game_field.h"
#include "game/game_field/game_field_properties.h"
#include "render/animation.h"
#include "sound_system/sound_resource.h"

#include "core/random.h"
#include "element_harness.h"

#include <algorithm>
#include <set>

namespace {

using element_test::HeldGoal;

// Places a fireflies element beside a move counter on a field, drives both by destroying chips and
// stepping update() by hand, and reads their fields back. make() builds the counter before the
// fireflies and switches them on in that order; destroy() then supplies hits and steps, while
// update() supplies time. Catches pile up as a count and as waiting lights, and are spent when the
// counter reaches zero. Pointers to elements must be renewed after a reload.
class Fireflies : public element_test::ElementHarness
{
protected:
    void SetUp() override
    {
        ElementHarness::SetUp();
        data.add("firefly_xml", fieldtest::plainScene("firefly"));
        data.add("fonar_xml", fieldtest::plainScene("lantern"));
        data.add("particle_from_light_xml", fieldtest::plainScene("light"));
        VX::seedRand15(11);
    }
    // A start of (0, 0) stands for the default point (1800, -100), which the first field test
    // checks.
    static std::string block(int maxChips = 3, int maxHits = 1, int maxSteps = 100, int startX = 0, int startY = 0)
    {
        return parameter("maxHits", std::to_string(maxHits)) + parameter("FireSceneFile", "firefly_xml") +
               parameter("maxChips", std::to_string(maxChips)) + parameter("maxSteps", std::to_string(maxSteps)) +
               parameter("startX", std::to_string(startX)) + parameter("startY", std::to_string(startY));
    }
    // The move limit first, as the level lists it, then the fireflies, both switched on.
    UnlimitedFireArray* make(const std::string& body = block(), int moves = 10)
    {
        counter = build<ActionsCounterGameElement>("ActionsCounterGameElement",
                                                   parameter("startActions", std::to_string(moves)));
        auto* fires = build<UnlimitedFireArray>("UnlimitedFireArray", body);
        fires->update(0.0f); // the field's appearance finds the move limit before the start
        switchOn(*counter);
        switchOn(*fires);
        return fires;
    }
    // Lists the fireflies in play in record order, so index 0 need not be record 0. The result is
    // a snapshot of borrowed pointers: a catch changes who is in play, so call it again
    // afterwards.
    static std::vector<FireOnChip*> active(const UnlimitedFireArray& fires)
    {
        std::vector<FireOnChip*> on;
        for (const auto& fire : fires.mFlock.mFireOnChipList)
            if (fire->mActive)
                on.push_back(fire.get());
        return on;
    }
    // The boom's resource, looked up without keeping a user; null when nobody holds it.
    VX::SoundResource* boom()
    {
        const std::int32_t index = sounds->getSoundIndex("svetlyak_boom_sound");
        VX::SoundResource* resource = sounds->getResource(index);
        // Gives back the user taken by the lookup by name, so counts read through the returned
        // pointer show only the other holders. Index 0 has nothing to release.
        if (index != 0)
            sounds->releaseSound(index);
        return resource;
    }

    ActionsCounterGameElement* counter = nullptr;
};

TEST(FireflyCurve, TheMiddleOfAHopIsPushedSidewaysByAFifthOfItsLength)
{
    struct Case
    {
        VX::Vector2<float> from, to, middle;
    };
    // The middle is the midpoint plus a fifth of the flight turned by a quarter. For (0, 0) to
    // (100, 0) the fifth is (20, 0), which turned -90 degrees is (0, -20), so (50, 0) becomes (50,
    // -20). Both vertical flights bulge toward x = -20, because the turn changes sign with the
    // direction.
    const Case cases[] = {
        {{0, 0}, {100, 0}, {50, -20}},   // level: turned -90 degrees
        {{0, 0}, {0, 100}, {-20, 50}},   // going down: +90 degrees
        {{0, 100}, {0, 0}, {-20, 50}},   // going up: -90 degrees
        {{30, 40}, {30, 40}, {30, 40}},  // no flight: no push
    };
    for (const Case& c : cases)
    {
        // Equal ends leave no direction to turn, so the point must come back unchanged; a NaN from
        // a zero length would fail the comparisons too.
        const VX::Vector2<float> got = getCurvePoint(c.from, c.to);
        EXPECT_NEAR(got.x, c.middle.x, 1e-4f) << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y;
        EXPECT_NEAR(got.y, c.middle.y, 1e-4f) << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y;
    }
}

TEST_F(Fireflies, FirefliesStartFromTheirPointAndSitOnDistinctChipsWhoseCellsCannotBeClicked)
{
    struct Start
    {
        int x, y;
        VX::Vector2<float> expected;
    };
    // Only a pair of zeros selects the default point: (0, 5) is kept as given, so one zero is
    // still an ordinary coordinate.
    for (const Start s : {Start{0, 0, {1800, -100}}, Start{0, 5, {0, 5}}, Start{300, 0, {300, 0}}})
    {
        elements().clear();
        auto* fires = build<UnlimitedFireArray>("UnlimitedFireArray", block(3, 1, 100, s.x, s.y));
        EXPECT_EQ(fires->mStartPosition, s.expected);
        for (const auto& fire : fires->mFlock.mFireOnChipList)
            EXPECT_EQ(fire->mPosition, s.expected);
    }

    UnlimitedFireArray* fires = make(block(3));
    ASSERT_EQ(fires->mFlock.mFireOnChipList.size(), 4u) << "one record more than the cap";
    const auto on = active(*fires);
    ASSERT_EQ(on.size(), 3u);
    std::set<Chip*> chips;
    for (FireOnChip* fire : on)
    {
        ASSERT_NE(fire->mChip, nullptr);
        chips.insert(fire->mChip);
    }
    EXPECT_EQ(chips.size(), 3u);
    EXPECT_FALSE(counter->mCanSetFailedStatus) << "the fireflies end the game, not the move limit";

    // The bottom row is covered like every other row.
    on[0]->mChip = chipAt(4, 9);
    fires->update(1.0f / 60.0f);
    for (int y = 1; y <= 9; ++y)
        for (int x = 0; x < 9; ++x)
        {
            const Chip* standing = chipAt(x, y);
            // Checking uncovered cells as well catches a cell left locked after its firefly has
            // gone, such as the one on[0] held before it was moved by hand.
            const bool covered = std::any_of(on.begin(), on.end(), [&](const FireOnChip* f) { return f->mChip == standing; });
            EXPECT_EQ(field->getCell(x, y)->mClickable, !covered) << x << "," << y;
        }
}

TEST_F(Fireflies, AFireflyHopsOnEachHitButTheLastAndAfterItsStepsThenIsCaughtAndReplaced)
{
    // Two fireflies, three hits, a hop after two steps. With the spare that makes three records: 0
    // and 1 in play, 2 waiting.
    UnlimitedFireArray* fires = make(block(2, 3, 2));
    FireOnChip& fire = *fires->mFlock.mFireOnChipList[0];
    // A chip no firefly sits on.
    auto elsewhere = [&] {
        for (int y = 1; y <= 9; ++y)
            for (int x = 0; x < 9; ++x)
                if (Chip* c = chipAt(x, y); c && std::none_of(fires->mFlock.mFireOnChipList.begin(),
                                                              fires->mFlock.mFireOnChipList.end(),
                                                              [&](const auto& f) { return f->mChip == c; }))
                    return c;
        // The cast is needed: both returns must have the type Chip* for the lambda's return type
        // to be deduced.
        return static_cast<Chip*>(nullptr);
    };

    // Hits 1 and 2: it hops at once to another chip; hit 3 catches it.
    for (int hit = 1; hit <= 2; ++hit)
    {
        Chip* before = fire.mChip;
        destroy({before});
        EXPECT_NE(fire.mChip, before) << "hit " << hit;
        EXPECT_TRUE(fire.mActive);
        EXPECT_EQ(fire.mHits, 3 - hit);
        EXPECT_TRUE(fire.mHopAnimation->isPlaying());
    }
    // A plain chip is measured first, so the check holds whatever a chip is worth: if it gives p
    // points, the caught firefly's must give p + 10.
    std::uint32_t points = field->mGamePoints;
    destroy({elsewhere()});
    const std::uint32_t plain = field->mGamePoints - points;
    points = field->mGamePoints;
    // The chip is read only now, because the destruction above counts as a step and may have made
    // this firefly hop.
    destroy({fire.mChip});
    EXPECT_EQ(field->mGamePoints, points + plain + 10) << "a caught firefly adds 10 to its chip's points";
    EXPECT_FALSE(fire.mActive);
    EXPECT_EQ(fire.mPosition, (VX::Vector2<float>{1800, -100})) << "parked at the start point";
    EXPECT_EQ(fires->mDeletedChipsCount, 1);
    EXPECT_EQ(fires->mFlock.flyingRibbons(), 3u);
    EXPECT_EQ(fires->mFlyingLights.size(), 1u);
    EXPECT_EQ(active(*fires).size(), 2u) << "the spare record took its place";
    EXPECT_TRUE(fires->mFlock.mFireOnChipList[2]->mActive);

    // Two destruction events elsewhere: the other firefly hops and counts its steps again.
    FireOnChip& other = *fires->mFlock.mFireOnChipList[1];
    // Filled to the limit so the outcome does not depend on earlier events: the first event takes
    // the steps from 2 to 1, the second uses up the last one, so the firefly hops and the count
    // returns to 2.
    other.mSteps = other.mMaxSteps;
    Chip* sitting = other.mChip;
    destroy({elsewhere()});
    EXPECT_EQ(other.mChip, sitting);
    EXPECT_EQ(other.mSteps, 1);
    destroy({elsewhere()});
    EXPECT_NE(other.mChip, sitting);
    EXPECT_EQ(other.mSteps, 2);
}

TEST_F(Fireflies, MovesRunningOutTurnCaughtFirefliesIntoMovesOnePerThirdOfASecond)
{
    UnlimitedFireArray* fires = make(block(3), 1);
    for (int i = 0; i < 5; ++i)
        destroy({active(*fires)[0]->mChip});
    ASSERT_EQ(fires->mDeletedChipsCount, 5);
    ASSERT_EQ(fires->mFlyingLights.size(), 5u);
    const int usersBefore = boom()->getUsers();

    counter->mActionsCount = 0;
    counter->mSkipNextEvent = true;
    // A step of zero starts the purchase without moving a light, so the values checked below are
    // those of the launch.
    fires->update(0.0f);
    EXPECT_TRUE(fires->mFliesConverting);
    EXPECT_FALSE(extension->mPlaying) << "input is locked while moves are bought";
    EXPECT_TRUE(extension->mPaused);
    EXPECT_EQ(fires->mMaxFireChipsOnGamefield, 2);
    for (int i = 0; i < 5; ++i)
    {
        // Light 0 goes to x = 759 in 0.3 s, light 4 to 759 + 24 * 4 = 855 in 1.5 s. The lights
        // therefore land one by one, 0.3 s apart.
        const auto& light = *fires->mFlyingLights[i];
        EXPECT_EQ(light.mTarget, (VX::Vector2<float>{759.0f + 24.0f * i, 41.0f})) << i;
        EXPECT_FLOAT_EQ(light.mDuration, 0.3f * (i + 1)) << i;
        EXPECT_EQ(light.mStart, (VX::Vector2<float>{406, 303}));
    }

    // One move per 0.3 s; the one-shot skip is cleared with each.
    auto runFor = [&](float seconds) {
        // Adding 0.5 rounds to the nearest frame: 0.31 s is 18.6 frames and runs 19, 1.4 s runs
        // 84.
        for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i)
            fires->update(1.0f / 60.0f);
    };
    runFor(0.31f);
    EXPECT_EQ(counter->mActionsCount, 1);
    EXPECT_FALSE(counter->mSkipNextEvent);
    EXPECT_EQ(fires->mDeletedChipsCount, 4);
    // The first 19 frames, about 0.32 s, passed one landing; with these 84 about 1.72 s have gone
    // by, beyond the fifth landing at 1.5 s.
    runFor(1.4f);
    EXPECT_EQ(counter->mActionsCount, 5);
    EXPECT_EQ(fires->mDeletedChipsCount, 0);
    EXPECT_FALSE(fires->mFliesConverting);
    EXPECT_TRUE(fires->mFlyingLights.empty());
    EXPECT_TRUE(extension->mPlaying);
    EXPECT_FALSE(extension->mPaused);
    EXPECT_FALSE(extension->mLevelFailed);
    EXPECT_EQ(boom()->getUsers(), usersBefore) << "playing the boom takes no user";

    // The cap never drops below 2.
    destroy({active(*fires)[0]->mChip});
    // The catch above is needed: with nothing caught, running out would end the game instead of
    // starting a second purchase.
    counter->mActionsCount = 0;
    fires->update(0.0f);
    EXPECT_EQ(fires->mMaxFireChipsOnGamefield, 2);
}

// A long game catches more fireflies than the field has cells: the lantern keeps one light per
// cell, the level is told once, and every catch still buys its move.
TEST_F(Fireflies, TheLanternHoldsOneLightPerCellAndEveryCatchStillBuysAMove)
{
    VX::test::ScopedLogCapture said;
    UnlimitedFireArray* fires = make(block(3), 1);
    // Eighty caught before (their lights waiting), ten more now.
    for (int i = 0; i < 80; ++i)
        fires->mFlyingLights.push_back(std::make_unique<UnlimitedFireArray::FlyingLight>());
    // The count is raised by hand to match the lights added above. Ten real catches then part the
    // two: 80 + 10 = 90 catches, but only one more light fits within 9 * 9 = 81.
    fires->mDeletedChipsCount = 80;
    const int catches = 90;
    for (int i = 0; i < 10; ++i)
        destroy({active(*fires)[0]->mChip});
    ASSERT_EQ(fires->mDeletedChipsCount, catches);
    EXPECT_EQ(fires->mFlyingLights.size(), 81u) << "the 9 x 9 field's cells";
    int warnings = 0;
    for (const std::string& line : said.lines())
        warnings += line.rfind("WARNING", 0) == 0 &&
                    line.find("UnlimitedFireArray \"maxHits\" catches more fireflies than the field has cells: at most 81 "
                              "lights wait in the lantern") != std::string::npos;
    EXPECT_EQ(warnings, 1) << "said once";

    counter->mActionsCount = 0;
    fires->update(0.0f);
    // The bound of 1800 frames, thirty seconds, keeps an endless purchase from hanging the test.
    // At 0.3 s a move, 90 moves take about 27 s and fit.
    for (int i = 0; i < 60 * 30 && fires->mFliesConverting; ++i)
        fires->update(1.0f / 60.0f);
    EXPECT_FALSE(fires->mFliesConverting);
    EXPECT_EQ(counter->mActionsCount, catches) << "the catches without a light bought theirs too";
    EXPECT_TRUE(fires->mFlyingLights.empty());
}

TEST_F(Fireflies, MovesRunningOutWithNothingCaughtEndTheGameWithTheNoMovesScene)
{
    UnlimitedFireArray* fires = make(block(3), 1);
    fires->update(0.1f);
    EXPECT_FALSE(extension->mLevelFailed);
    counter->mActionsCount = 0;
    fires->update(0.1f);
    EXPECT_TRUE(extension->mLevelFailed);
    EXPECT_EQ(extension->mLevelFailReason, 1);
}

TEST_F(Fireflies, ASaveMidGameRestoresTheFirefliesByCellAndTheyAreStillCaughtAfterTheLoad)
{
    UnlimitedFireArray* fires = make(block(3, 2));
    destroy({active(*fires)[0]->mChip}); // a hit
    // Index 0 is the wounded firefly, so the second one takes both hits. It hops after the first,
    // which is why its chip is read again.
    FireOnChip* lone = active(*fires)[1];
    destroy({lone->mChip});
    destroy({lone->mChip}); // caught
    ASSERT_EQ(fires->mDeletedChipsCount, 1);
    elements().update(1.0f); // the hops land and the chips settle
    struct Seen
    {
        bool active;
        int hits, steps;
        Chip* chip;
    };
    // The chip pointers can be compared after the load because the reload replaces the elements
    // and leaves the field's chips standing.
    std::vector<Seen> seen;
    for (const auto& fire : fires->mFlock.mFireOnChipList)
        seen.push_back({fire->mActive, fire->mHits, fire->mSteps, fire->mChip});

    // Saved while buying moves: the lights go, the buying goes on.
    counter->mActionsCount = 0;
    fires->update(0.0f);
    ASSERT_TRUE(fires->mFliesConverting);
    // Saving changes the live element as well: its lights are dropped, yet the purchase runs on
    // and still pays its move.
    const std::string saved = saveElements();
    EXPECT_TRUE(fires->mFlyingLights.empty());
    EXPECT_TRUE(fires->mFliesConverting);
    fires->update(0.31f);
    EXPECT_EQ(counter->mActionsCount, 1);

    ASSERT_NO_FATAL_FAILURE(reloadElements(saved, [&] {
        goal = new HeldGoal();
        elements().addElement(goal);
        counter = build<ActionsCounterGameElement>("ActionsCounterGameElement", parameter("startActions", "10"));
        fires = build<UnlimitedFireArray>("UnlimitedFireArray", block(3, 2));
    }));
    EXPECT_TRUE(fires->mActive);
    EXPECT_EQ(fires->mDeletedChipsCount, 1);
    EXPECT_FALSE(fires->mFliesConverting) << "the buying is not saved";
    EXPECT_TRUE(fires->mFlyingLights.empty());
    for (std::size_t i = 0; i < seen.size(); ++i)
    {
        const FireOnChip& fire = *fires->mFlock.mFireOnChipList[i];
        EXPECT_EQ(fire.mActive, seen[i].active) << i;
        EXPECT_EQ(fire.mHits, seen[i].hits) << i;
        EXPECT_EQ(fire.mSteps, seen[i].steps) << i;
        if (!fire.mActive)
            continue;
        EXPECT_EQ(fire.mChip, seen[i].chip) << i << ": the chip of the saved cell";
        EXPECT_EQ(fire.mPosition, fires->mFlock.chipPoint(*fire.mChip)) << i;
    }

    // Still hears its chips: the wounded firefly is caught by one more hit.
    fires->update(0.0f);
    // Record 0 took one of its two hits before the save, so 2 - 1 = 1 is left.
    FireOnChip& wounded = *fires->mFlock.mFireOnChipList[0];
    ASSERT_TRUE(wounded.mActive);
    ASSERT_EQ(wounded.mHits, 1);
    destroy({wounded.mChip});
    EXPECT_FALSE(wounded.mActive);
    EXPECT_EQ(fires->mDeletedChipsCount, 2);
}

TEST_F(Fireflies, TheBoomIsHeldByOneUserThatGoesWithTheElement)
{
    ASSERT_EQ(boom(), nullptr) << "not loaded by anyone yet";
    make(block(3), 1);
    ASSERT_NE(boom(), nullptr);
    // One user for three fireflies: the element holds the sound, not the single fireflies.
    EXPECT_EQ(boom()->getUsers(), 1);
    elements().clear();
    EXPECT_EQ(boom(), nullptr) << "the element's user went with it";
}

} // namespace
