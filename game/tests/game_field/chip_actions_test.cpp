// Chip actions: the bombs, shakes, solidity changes, the time and score bonuses, the floor rules,
// and the destructions that run into the same chip again.
#include "field_fixture.h"

#include "game/game_field/chip_actions.h"
#include "game/game_field/effects/fire_line_effect.h"
#include "game/game_elements/core/game_elements_manager.h"
#include "game/game_elements/goals/time_counter_game_element.h"

#include "core/object_factory.h"
#include "particles/particle_fx.h"
#include "particles/particle_system.h"

#include <cmath>
#include <set>

namespace {

using fieldtest::FieldTest;

// Runs chip actions on a small field and checks what they destroy, shake, award or make solid, and
// when. A test sets up this board, swaps in the chip it needs, then destroys that chip or executes
// an action on it directly. Part of the effect shows at once; the rest waits in the task queue and
// appears only when the test advances that queue. Most tests therefore check immediate state first
// and delayed state afterwards, so a check moved across an update no longer tests the same thing.
// The strings are rows 1 to 6 from the top, so chipAt(2, 3) is the '3' in "453535".
const std::vector<std::string> kBoard = {"152311", "341462", "453535", "232624", "216146", "516331"};
constexpr float kTick = 0.01f;

// Adds the fire particles, chip replacement and timing helpers to the shared field fixture.
class ChipActionsTest : public FieldTest
{
protected:
    // The members declared here die before those of the base class, so without this reset the
    // extension would outlive the factory and the particle system.
    ~ChipActionsTest() override { extension.reset(); }
    void SetUp() override
    {
        // Fire particles on the cells the bombs' fire reaches off the field, and one elsewhere.
        data.add("fire_fx", "<root><ParticleFX class_name=\"\"><mParticleEmitters sz=\"0\"/></ParticleFX></root>");
        // These cells must match the ones the tests expect to fire. The entry at (0, 0) is in no
        // expected set, so it shows up a blast that starts particles it should not.
        std::string fires = "<FireParticles>";
        for (const auto& [x, y] : {std::pair{-1, 3}, {6, 3}, {3, 0}, {0, 0}})
            fires += "<particle x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" file=\"fire_fx\"/>";
        // Registered before play() so that the config is there when the field is set up.
        data.add("gamefield_fire_config_xml", fires + "</FireParticles>");
        play(kBoard);
        // Without this, new chips could fill the holes and disturb checks on which cells are empty
        // and which chips remain.
        field->mRespawnChips = false;
        // Starts from zero so that a later check sees the wait an action asked for, not one left
        // from setting up the board.
        field->mEstimateSuspendTime = 0.0f;
    }
    // Replaces the chip of a cell by one of the prototype.
    Chip* put(int column, int row, const char* prototype)
    {
        // Empties the cell before the new chip is linked to it. The old chip is only unlinked, not
        // marked destroyed. Chip positions are cell centres, hence the added halves: cell (2, 2)
        // becomes (2.5, 2.5).
        field->getCell(column, row)->chip = nullptr;
        return field->createChipInCell({float(column) + 0.5f, float(row) + 0.5f}, prototype);
    }
    // The destructor above counts on these two members still being alive while it runs.
    VX::ObjectFactory factory;
    VX::ParticleSystem particles;

    // The cells whose fire particles were started.
    std::set<std::pair<int, int>> firedCells() const
    {
        // A set, so the order of the renderer's list and repeated particles on one cell do not
        // affect comparisons.
        std::set<std::pair<int, int>> cells;
        for (const GameFieldRenderer::FireParticle& fire : field->mGameFieldRenderer->mFireParticles)
            if (fire.effect->mActive)
                cells.emplace(fire.cellX, fire.cellY);
        return cells;
    }
    // Runs the task queue in ticks and records when each of the chips was destroyed.
    std::map<const Chip*, float> destructionTimes(const std::vector<const Chip*>& chips, float seconds)
    {
        // Keeps the first tick at which a chip is seen destroyed. A chip that survives gets no
        // entry, so the size of the map is the number of chips that went.
        std::map<const Chip*, float> times;
        // Time starts at one tick because the queue advances before the chips are looked at. The
        // small slack keeps the last tick from being lost to rounding in the repeated addition.
        for (float t = kTick; t <= seconds + 1e-4f; t += kTick)
        {
            // Only the task queue moves, not the field, so the times come from queued work and not
            // from falling chips or new lines.
            tasks.update(kTick);
            for (const Chip* chip : chips)
                if (chip->mDestroyed && !times.count(chip))
                    times[chip] = t;
        }
        return times;
    }
};

TEST_F(ChipActionsTest, TheFactoryKnowsItsNamesExactly)
{
    // Lower case fails here while "Destroy2x" succeeds below: the match is case sensitive.
    EXPECT_EQ(Action::create("destroy2x"), nullptr);
    EXPECT_EQ(Action::create("DestroyAllChipsIn2x2Range"), nullptr);
    const struct
    {
        const char* name;
        // The expected values are exact in binary, so comparing with equality is sound.
        float period;
    } periods[] = {{"SetSolidityIfFloorIsReached", 0.25f}, {"DestroyIfFloorIsReached", 0.25f}, {"DestroyTimer", 0.5f},
                   {"SomeAction", -1.0f}, {"Destroy2x", -1.0f}};
    for (const auto& p : periods)
    {
        std::unique_ptr<Action> action(Action::create(p.name));
        ASSERT_NE(action, nullptr) << p.name;
        EXPECT_EQ(action->mPeriod, p.period) << p.name;
    }
    std::unique_ptr<Action> twenty(Action::create("AddTime20Sec"));
    // The cast is unchecked and relies on the factory returning an AddTime for this name.
    EXPECT_EQ(static_cast<AddTime*>(twenty.get())->mSeconds, 25.0f) << "twenty-five, as it always was";
    std::unique_ptr<Action> threeByThree(Action::create("DestroyAllChipsIn3x3Range"));
    EXPECT_EQ(static_cast<DestroyAllChipsInRange*>(threeByThree.get())->mRange, 3);
}

TEST_F(ChipActionsTest, DestroyingAroundSkipsCellsOffTheFieldAndTheChipItself)
{
    // An edge cell has 5 neighbours, a corner 3 and an inner cell 8. The two corners are opposite
    // ones, so all four borders are covered.
    for (const auto& [column, row, neighbours] : {std::tuple{0, 3, 5}, {0, 1, 3}, {5, 6, 3}, {2, 3, 8}})
    {
        // Names the failing case by its cell: column 5, row 6 reads as 56.
        SCOPED_TRACE(column * 10 + row);
        // The previous case left holes, so each case needs a full board.
        play(kBoard);
        field->mRespawnChips = false;
        Chip* chip = chipAt(column, row);
        std::vector<const Chip*> around;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if ((dx || dy) && chipAt(column + dx, row + dy))
                    around.push_back(chipAt(column + dx, row + dy));
        // Checks the helper list itself: with a neighbour missing from it, the checks below would
        // watch too few chips.
        ASSERT_EQ(int(around.size()), neighbours);
        // The action is a temporary that ends with this statement, while its destructions come 0.3
        // seconds later, so queued work must not refer back to it.
        DestroyAllChipsAround().execute(field, chip);
        EXPECT_GE(field->mEstimateSuspendTime, 0.3f);
        // Watches past 0.3 seconds so that a late destruction fails on its time and is not simply
        // missed.
        const auto times = destructionTimes(around, 0.5f);
        EXPECT_EQ(int(times.size()), neighbours);
        for (const auto& [destroyed, when] : times)
            EXPECT_NEAR(when, 0.3f, kTick * 1.5f);
        EXPECT_FALSE(chip->mDestroyed);
    }
}

TEST_F(ChipActionsTest, ARangeOneBombAtTheEdgeFiresOffTheFieldAndTakesItsThreeNeighbours)
{
    // Column 0 leaves the left neighbour off the field, so the ring has three chips instead of
    // four.
    Chip* bomb = put(0, 3, "Bomb_2");
    const std::vector<const Chip*> ring = {chipAt(1, 3), chipAt(0, 2), chipAt(0, 4)};
    const Chip* farther = chipAt(2, 3);
    field->destroyChip(bomb, false, false);
    EXPECT_TRUE(bomb->mDestroyed) << "its mark burns the chip at once";
    // Checked before the queue has moved: the fire off the field starts inside destroyChip()
    // itself.
    EXPECT_EQ(firedCells(), (std::set<std::pair<int, int>>{{-1, 3}}));
    // The neighbours are marked at once but go only when the blast arrives, which leaves time for
    // something else to destroy them first.
    for (const Chip* chip : ring)
        EXPECT_EQ(chip->mBehaviors.last()->mTypeId, BehaviorBonusMark);
    // The farther chip is watched too. A range of two would take it at 0.18 seconds, well inside
    // this window, so three entries prove that the blast stopped after one cell.
    const auto times = destructionTimes({ring[0], ring[1], ring[2], farther}, 0.3f);
    EXPECT_EQ(times.size(), 3u);
    for (const Chip* chip : ring)
        EXPECT_NEAR(times.at(chip), 0.09f, kTick * 1.5f);
}

// The pool reuses a destroyed chip's object: a blast queued for a neighbour that went otherwise
// in the meantime must spare the new chip made in its object.
TEST_F(ChipActionsTest, ABombsDelayedBlastSparesAChipThePoolReusedMeanwhile)
{
    Chip* bomb = put(2, 2, "Bomb_1");
    Chip* neighbour = chipAt(3, 2);
    // The neighbour now carries the mark over its own layer, and a blast for it is waiting in the
    // queue.
    field->destroyChip(bomb, false, false);
    // Its mark, then the chip itself, before the blast arrives.
    for (int layer = 0; layer < 2 && !neighbour->mDestroyed; ++layer)
        field->destroyChip(neighbour, false, false);
    // The object can be reused only if the chip is really gone.
    ASSERT_TRUE(neighbour->mDestroyed);
    Chip* reborn = field->createChipInCell({3.5f, 2.5f}, "Bomb_2");
    // Everything below depends on this: with a different object, a blast that compared just the
    // pointer would pass as well.
    ASSERT_EQ(reborn, neighbour) << "the pool hands out the destroyed chip's object";
    // The blast is due at 0.09 seconds, so it comes and goes inside this window.
    const auto times = destructionTimes({reborn}, 0.3f);
    EXPECT_TRUE(times.empty()) << "the blast was for the chip's earlier life";
    EXPECT_EQ(chipAt(3, 2), reborn);
}

TEST_F(ChipActionsTest, ARangeTwoBombReachesThreeCellsEachWay)
{
    Chip* bomb = put(3, 3, "Rocket_1");
    std::vector<const Chip*> ring, arms;
    for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
        ring.push_back(chipAt(3 + dx, 3 + dy));
    // The cells two and three steps away. Two of the eight are missing because they are off the
    // field: three to the right is (6, 3) and three up is (3, 0).
    for (const auto& [dx, dy] : {std::pair{2, 0}, {-2, 0}, {-3, 0}, {0, 2}, {0, 3}, {0, -2}})
        arms.push_back(chipAt(3 + dx, 3 + dy));
    field->destroyChip(bomb, false, false);
    std::vector<const Chip*> all = ring;
    all.insert(all.end(), arms.begin(), arms.end());
    // Both groups are timed in one call, since each call starts its clock at zero and the first
    // would already have run the blasts the second waits for.
    const auto times = destructionTimes(all, 0.3f);
    for (const Chip* chip : ring)
        EXPECT_NEAR(times.at(chip), 0.09f, kTick * 1.5f);
    // The second and third cells go together, at twice the 0.09 seconds of the first.
    for (const Chip* chip : arms)
        EXPECT_NEAR(times.at(chip), 0.18f, kTick * 1.5f);
    // (6, 3) and (3, 0) lie off the field proper: fire there instead.
    EXPECT_EQ(firedCells(), (std::set<std::pair<int, int>>{{6, 3}, {3, 0}}));
}

TEST_F(ChipActionsTest, RangesThreeAndFourOnlyShake)
{
    for (const auto& [range, power] : {std::pair{3, 1.5f}, {4, 2.0f}})
    {
        play(kBoard);
        field->mRespawnChips = false;
        Chip* chip = chipAt(2, 3);
        const Chip* neighbour = chipAt(3, 3);
        DestroyAllChipsInRange(range).execute(field, chip);
        // In both cases the power is half the range: 3 gives 1.5 and 4 gives 2.0.
        EXPECT_EQ(field->mFieldShakingPower, power);
        EXPECT_TRUE(chip->mDestroyed);
        // One long step, far beyond the 0.09 and 0.18 seconds of the real blasts, so a queued one
        // would have run.
        tasks.update(1.0f);
        EXPECT_FALSE(neighbour->mDestroyed);
        EXPECT_NE(neighbour->mShaking, VX::Vector2<float>()) << "shaken in a radius of range + 3";
    }
}

TEST_F(ChipActionsTest, SpecialChipsAndHighGroupsSurviveTheBombs)
{
    Chip* bomb = put(2, 2, "Bomb_1");
    Chip* stone = put(3, 2, "Stone_1");
    Chip* high = chipAt(1, 2);
    // The coloured variants use groups 1 to 6, so 7 lies just above them.
    high->mGroup = 7;
    Chip* plain = chipAt(2, 3);
    field->destroyChip(bomb, false, false);
    tasks.update(0.5f);
    EXPECT_FALSE(stone->mDestroyed);
    EXPECT_FALSE(high->mDestroyed);
    EXPECT_EQ(high->mBehaviors.getCount(), 1u) << "no mark either";
    // The control: the blast did run, so the two survivors were spared and not merely missed.
    EXPECT_TRUE(plain->mDestroyed);
}

TEST_F(ChipActionsTest, TheColourBombTakesItsWholeGroupAtOnceAfterASecond)
{
    Chip* star = put(2, 2, "Star_3");
    std::vector<const Chip*> group;
    std::vector<const Chip*> others;
    for (int column = 0; column < 6; ++column)
        for (int row = 1; row <= 6; ++row)
            (chipAt(column, row)->mGroup == 3 ? group : others).push_back(chipAt(column, row));
    ASSERT_GT(group.size(), 3u);
    // Measured before the destruction, from the star's own centre. With cells 90 units wide, a
    // chip two columns and one row away is about 201 units off and just gets a line; one two
    // columns away in the same row, at 180, does not.
    const VX::Vector2<float> bomb = field->toScreen(star->mPosition);
    std::size_t farEnough = 0;
    for (const Chip* chip : group)
    {
        const VX::Vector2<float> d = field->toScreen(chip->mPosition) - bomb;
        // The comparison adds 1 or 0.
        farEnough += std::hypot(d.x, d.y) >= 200.0f;
    }
    field->destroyChip(star, false, false);
    EXPECT_GE(field->mEstimateSuspendTime, 2.0f);
    // A fire line to each chip at least 200 units away, shown at once.
    const auto& shown = field->mFireLineEffect->mActiveGroups;
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front()->mLines.size(), farEnough);
    EXPECT_GT(farEnough, 0u);
    std::vector<const Chip*> all = group;
    all.insert(all.end(), others.begin(), others.end());
    const auto times = destructionTimes(all, 1.5f);
    // The whole board was watched, so an equal count means no chip of another colour went.
    EXPECT_EQ(times.size(), group.size());
    for (const Chip* chip : group)
        EXPECT_NEAR(times.at(chip), 1.1f, kTick * 1.5f);
}

TEST_F(ChipActionsTest, AScoreBonusAddsItsPointsInTicks)
{
    for (const auto& [prototype, points] : {std::pair{"Coin_2", 500u}})
    {
        Chip* coin = put(4, 4, prototype);
        const std::uint32_t before = field->mGamePoints;
        field->destroyChip(coin, false, false);
        EXPECT_TRUE(coin->mDestroyed);
        EXPECT_EQ(field->mGamePoints, before + 10) << "the chip's own points at once";
        // Several queued steps show that the bonus is paid out gradually and not in one sum.
        const std::size_t queued = tasks.getCount();
        EXPECT_GT(queued, 5u);
        tasks.update(2.5f);
        EXPECT_EQ(field->mGamePoints, before + 10 + points);
    }
    // Small and uneven amounts must come out exact when split into ticks: 7 raises the score by
    // 17, including the chip's own 10.
    for (int points : {1, 7, 1000, 2000})
    {
        // Read again in each round because the board, and the chip at (0, 6) that the action uses
        // up, are replaced at the end of the loop.
        const std::uint32_t before = field->mGamePoints;
        AddScorePoints(points).execute(field, chipAt(0, 6));
        tasks.update(3.0f);
        EXPECT_EQ(field->mGamePoints - before, std::uint32_t(points) + 10) << points;
        play(kBoard);
    }
}

// The time bonus gives the level timer its seconds in ticks, due at 2 (1 - sqrt(1 - t / S)).
TEST_F(ChipActionsTest, ATimeBonusAddsItsSecondsWhileTheTimerIsHeld)
{
    // The test does not delete the timer, and must not use this pointer after the clear() below.
    auto* timer = new TimeCounterGameElement(levelElements(field), extension.get());
    timer->mTime = 30.0f;
    levelElements(field)->addElement(timer);
    Chip* clock = put(1, 5, "Clock_4");
    field->destroyChip(clock, true, false);
    EXPECT_TRUE(clock->mDestroyed);
    EXPECT_TRUE(timer->mLocked);
    std::vector<float> ticks;
    float unlocked = 0.0f;
    float last = timer->mTime;
    for (float t = kTick; t < 2.5f; t += kTick)
    {
        tasks.update(kTick);
        // Records a moment at which the time changed, so two seconds added in one tick would count
        // as one entry and fail the count below.
        if (timer->mTime != last)
            ticks.push_back(t);
        last = timer->mTime;
        if (!timer->mLocked && unlocked == 0.0f)
            unlocked = t;
    }
    EXPECT_EQ(timer->mTime, 35.0f) << "five seconds more, never less";
    // The formula for S = 5: the first second is due at 2 (1 - sqrt(0.8)) = 0.211 and the last at
    // 2, so the gaps grow towards the end.
    const float expected[] = {0.211f, 0.451f, 0.735f, 1.106f, 2.0f};
    // Stops here on a wrong count, because the loop below indexes five entries.
    ASSERT_EQ(ticks.size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(ticks[i], expected[i], kTick * 1.5f) << i;
    // The lock outlasts the last second by a tenth.
    EXPECT_NEAR(unlocked, 2.1f, kTick * 1.5f);

    // Without a level timer the chip simply goes.
    levelElements(field)->clear();
    Chip* other = put(2, 5, "Clock_1");
    field->destroyChip(other, true, false);
    EXPECT_TRUE(other->mDestroyed);
}

TEST_F(ChipActionsTest, TheFloorIsTheBottomRowOrACellOfNoSolidity)
{
    // The last two cases show that solidity 1 and 4 both count as support; 0 does not.
    for (const auto& [row, belowSolidity, reached] : {std::tuple{6, 1, true}, {3, 0, true}, {3, 1, false}, {3, 4, false}})
    {
        Chip* chip = chipAt(2, row);
        // Row 6 has no cell below it on the field, so it must count as floor without one.
        if (row < 6)
            field->getCell(2, row + 1)->solidity = belowSolidity;
        // The action answers false once the floor is reached and true while the chip can still
        // sink.
        EXPECT_EQ(DestroyIfFloorIsReached().execute(field, chip), !reached) << row << " " << belowSolidity;
        // Undoes the change to the cell below row 3 for the next case.
        field->getCell(2, 4)->solidity = 1;
    }
    // Reaching the floor shakes the field and makes the cells around solid before the chip goes.
    Chip* anchor = put(3, 6, "Anchor_1");
    field->getCell(3, 6)->solidity = 0;
    // A diagonal neighbour, so the change must cover more than the anchor's own cell.
    field->getCell(2, 5)->solidity = 0;
    EXPECT_FALSE(SetSolidityIfFloorIsReached().execute(field, anchor));
    EXPECT_EQ(field->mFieldShakingPower, 0.4f);
    tasks.update(1.0f);
    EXPECT_EQ(field->getCell(3, 6)->solidity, 1);
    EXPECT_EQ(field->getCell(2, 5)->solidity, 1);

    // As an idle action every quarter second, reaching the floor destroys the chip once: its
    // outer layer goes.
    Chip* sinker = put(4, 6, "Anchor_2");
    field->mEstimateSuspendTime = 0.0f;
    // Still short of the quarter second; the next run brings the total to 0.3, past one period but
    // not two.
    run(0.2f);
    EXPECT_EQ(sinker->mBehaviors.getCount(), 2u);
    run(0.1f);
    EXPECT_EQ(sinker->mBehaviors.getCount(), 1u);
    EXPECT_FALSE(sinker->hasBehaviorType(Behavior::typeFromName("DownMoving")));
}

TEST_F(ChipActionsTest, DestroyTimerRefusesOnItsLastLayer)
{
    Chip* chip = chipAt(1, 1);
    EXPECT_FALSE(DestroyTimer().execute(field, chip));
    // With a second layer on the chip the same action accepts.
    chip->mBehaviors.add(Behavior::create(BehaviorBonusMark, 0));
    EXPECT_TRUE(DestroyTimer().execute(field, chip));
}

// The destructions that meet the same chip again inside their own actions.
TEST_F(ChipActionsTest, DestroyTwiceTakesTwoLayersAndCountsThePointsOnce)
{
    Chip* twice = put(2, 4, "Double_3");
    const std::uint32_t points = field->mGamePoints;
    const std::uint64_t chips = profileData().mTotalStats.mTotalChips;
    // A single call takes both layers, because the action destroys the chip again from inside its
    // own destruction.
    field->destroyChip(twice, false, false);
    EXPECT_TRUE(twice->mDestroyed);
    EXPECT_TRUE(twice->mBehaviors.isEmpty());
    // Both passes meet the same chip, so points, statistics and the reserved cell must each be
    // counted by just one of them.
    EXPECT_EQ(field->mGamePoints, points + 10);
    EXPECT_EQ(profileData().mTotalStats.mTotalChips, chips + 1);
    EXPECT_EQ(field->mGameFieldRenderer->mScoreTexts.size(), 1u) << "the inner destruction shows the score";
    EXPECT_EQ(chipAt(2, 4), nullptr);
    EXPECT_EQ(field->reservedAfterDestroyingCells.size(), 1u);
    EXPECT_EQ(field->getCell(2, 4)->solidity, 1);
}

TEST_F(ChipActionsTest, ABombWithOnlyItsBombLayerGoesAndKeepsTheLayer)
{
    // A bomb whose bomb is its only layer: the mark added over it burns the chip; the refusing
    // bomb action then puts the bomb layer back onto the chip that is gone.
    Chip* bomb = put(3, 4, "Mark_1");
    // Leaves the bomb as the sole layer, a state the prototypes used above do not start in.
    bomb->mBehaviors.clear();
    bomb->mBehaviors.add(Behavior::create(BehaviorBonusStage1, 0));
    const std::uint32_t points = field->mGamePoints;
    field->destroyChip(bomb, false, false);
    EXPECT_TRUE(bomb->mDestroyed);
    // A destroyed chip can therefore still hold a layer, unlike the one in the previous test:
    // mDestroyed tells whether a chip is gone, an empty layer list does not.
    ASSERT_EQ(bomb->mBehaviors.getCount(), 1u);
    EXPECT_EQ(bomb->mBehaviors.at(0)->mTypeId, BehaviorBonusStage1);
    EXPECT_EQ(field->mGamePoints, points) << "a chip without points";
    EXPECT_EQ(chipAt(3, 4), nullptr);
    EXPECT_EQ(field->mDestroyedChips[GameField::Destroyed1], 1u);
    tasks.update(0.5f);
    // The neighbour shows that the blast still went out.
    EXPECT_EQ(chipAt(4, 4), nullptr);
}

} // namespace
