// The chip queue in a level of ours on the shipped content: thirty roundels roll left after a
// two-second start, a swap takes one of the swapped chip's colour off, the gaps close while the
// queue waits, and a roundel at the scale's end loses the level.
#include "animationeditor/scene_node.h"
#include "game/game_elements/arcade/chips_zuma_queue.h"
#include "game/game_field/behavior.h"
#include "game/game_field/effects/combo_system.h"
#include "particles/particle_fx.h"
#include "sound_system/sound_manager.h"
#include "sound_system/sound_resource.h"

#include "goal_level_support.h"
#include "older_save.h"
#include "spark_effect.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kLevel = "level_arcade_queue_xml";

class RoundelQueue : public goal_test::GoalLevel
{
protected:
    ChipsZumaQueue* queue() const { return element<ChipsZumaQueue>("ChipsZumaQueue"); }
    // The level switched on, its start phase over.
    void started()
    {
        ASSERT_NO_FATAL_FAILURE(start(kLevel, true, 0.0f));
        run(2.1f);
        ASSERT_FALSE(queue()->mIntro);
    }
    // A standing chip of the board, none of `besides`, made of colour `group`.
    Chip* boardChip(int group, std::initializer_list<const Chip*> besides = {}) const
    {
        for (int y = 1; y <= 9; ++y)
            for (int x = 0; x < 9; ++x)
                if (Chip* chip = field->getCell(x, y)->chip;
                    chip && !chip->mDestroyed && std::find(besides.begin(), besides.end(), chip) == besides.end())
                {
                    chip->mGroup = static_cast<std::uint8_t>(group);
                    return chip;
                }
        return nullptr;
    }
    // The front roundel of the queue in the window.
    ZumaQueue::ZumaChip& front() const
    {
        for (auto& chip : queue()->mQueue)
            if (queue()->inWindow(*chip) && !chip->mDestroyed)
                return *chip;
        return *queue()->mQueue.front();
    }
    int hitsOfGroup(int group) const
    {
        int hits = 0;
        for (const auto& chip : queue()->mQueue)
            hits += chip->mDestroyed && chip->mGroup == group;
        return hits;
    }
    void swapped(Chip* first, Chip* second)
    {
        field->mFieldController->mMoveCounter += 1;
        field->mFieldController->mLastSwapFirst = first;
        field->mFieldController->mLastSwapSecond = second;
    }
    void destroy(std::initializer_list<Chip*> chips)
    {
        for (Chip* chip : chips)
            field->destroyChip(chip, false, true);
        frame();
    }
};

TEST_F(RoundelQueue, ThirtyRoundelsInAClosedRowWaitTwoSecondsWithInputBlockedThenRollLeft)
{
    ASSERT_NO_FATAL_FAILURE(start(kLevel, true, 0.0f));
    ChipsZumaQueue& q = *queue();
    ASSERT_EQ(q.mQueue.size(), 30u);
    EXPECT_EQ(q.mStartQueuePosition, (VX::Vector2<float>{977, 32}));
    EXPECT_FLOAT_EQ(q.mLeft, 572.0f);
    EXPECT_FLOAT_EQ(q.mRight, 1143.0f);
    for (std::size_t i = 0; i < q.mQueue.size(); ++i)
    {
        ASSERT_NE(q.mQueue[i]->mNode, nullptr);
        EXPECT_FLOAT_EQ(q.mQueue[i]->mPosition.x, 977.0f + 32.0f * static_cast<float>(i)) << i;
    }
    EXPECT_TRUE(q.mIntro);
    EXPECT_FALSE(mode->mPlaying) << "no swap during the start";
    run(1.9f);
    EXPECT_FLOAT_EQ(q.mQueue[0]->mPosition.x, 977.0f) << "the queue waits for the start";
    run(0.2f);
    EXPECT_FALSE(q.mIntro);
    EXPECT_TRUE(mode->mPlaying);
    run(1.0f);
    EXPECT_LT(q.mQueue[0]->mPosition.x, 977.0f - 6.0f);

    // The in-game menu closing starts the start phase again.
    q.resume();
    EXPECT_TRUE(q.mIntro);
}

TEST_F(RoundelQueue, TheChipOfTheMoveTakesOneRoundelOfItsColourOnTheFirstReportOfTheSwapOnly)
{
    started();
    ChipsZumaQueue& q = *queue();
    struct Case
    {
        const char* what;
        bool firstPresent, firstDestroyed, secondDestroyed;
        int expectedGroup; // the group whose roundel goes
    };
    const Case cases[] = {
        {"first destroyed", true, true, false, 1},
        {"both destroyed", true, true, true, 1},
        {"first standing", true, false, true, 2},
        {"first standing, second too", true, false, false, 2},
        {"no first chip", false, false, true, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const int group = front().mGroup;
        const int other = group % 5 + 1;
        Chip* first = boardChip(c.expectedGroup == 1 ? group : other);
        Chip* second = boardChip(c.expectedGroup == 2 ? group : other, {first});
        const int before = hitsOfGroup(group);
        const float hits = q.mCurrentHits;
        swapped(c.firstPresent ? first : nullptr, second);
        std::vector<Chip*> gone;
        if (c.firstDestroyed)
            gone.push_back(first);
        if (c.secondDestroyed)
            gone.push_back(second);
        if (gone.empty())
            gone.push_back(boardChip(other, {first, second}));
        for (Chip* chip : gone)
            field->destroyChip(chip, false, true);
        frame();
        EXPECT_FLOAT_EQ(q.mCurrentHits, hits + 1.0f);
        EXPECT_EQ(hitsOfGroup(group), before + 1);
        // A chain reaction of the same move takes nothing more.
        destroy({boardChip(group)});
        EXPECT_FLOAT_EQ(q.mCurrentHits, hits + 1.0f);
        EXPECT_EQ(q.mQueue.size(), 31u) << "a new roundel joined at the back";
        run(2.0f); // the hit one leaves and the board settles
        ASSERT_FALSE(mode->mLevelFailed);
    }
}

TEST_F(RoundelQueue, EachMarkedChipOfAReportTakesOneRoundelFrontFirst)
{
    started();
    ChipsZumaQueue& q = *queue();
    // The two front roundels green, the rest of the row never green.
    for (std::size_t i = 0; i < q.mQueue.size(); ++i)
    {
        q.mQueue[i]->mGroup = i < 2 ? 2 : 1;
        q.mQueue[i]->mNode = q.nodeOfGroup(q.mQueue[i]->mGroup);
    }
    std::vector<Chip*> marked;
    for (int i = 0; i < 3; ++i)
    {
        Chip* chip = boardChip(2, {marked.empty() ? nullptr : marked.back(), marked.size() > 1 ? marked[0] : nullptr});
        chip->mBehaviors.mDestroyedTypes.push_back(Behavior::typeFromName("BonusMark"));
        marked.push_back(chip);
    }
    // The lost types stay on the chip object through its destruction.
    for (Chip* chip : marked)
        field->destroyChip(chip, false, true);
    frame();
    EXPECT_TRUE(q.mQueue[0]->mDestroyed);
    EXPECT_TRUE(q.mQueue[1]->mDestroyed);
    EXPECT_EQ(hitsOfGroup(2), 2) << "the third found no green roundel in the window";
    EXPECT_EQ(q.mQueue.size(), 32u) << "one new roundel per hit";
}

TEST_F(RoundelQueue, AHitRoundelLeavesAfterAFifthOfASecondThenTheQueueWaitsAndSpeedsUp)
{
    started();
    ChipsZumaQueue& q = *queue();
    ASSERT_TRUE(q.removeChipOfGroup(*boardChip(front().mGroup)));
    const float speed = q.mQueueSpeed;
    EXPECT_EQ(q.mQueue.size(), 31u);
    run(0.15f);
    EXPECT_EQ(q.mQueue.size(), 31u) << "still there, its effect showing";
    run(0.1f);
    EXPECT_EQ(q.mQueue.size(), 30u);
    EXPECT_NEAR(q.mQueueSpeed, speed + 0.1f + 0.1f * 0.25f, 0.02f) << "a step per removal and per second";
    EXPECT_TRUE(q.mForwardPause);
    const float frontX = q.mQueue.front()->mPosition.x;
    run(1.0f);
    EXPECT_TRUE(q.mForwardPause) << "at least 1.2 s";
    EXPECT_GE(q.mQueue.front()->mPosition.x, frontX) << "no forward movement while it waits";
    run(0.5f);
    EXPECT_FALSE(q.mForwardPause);
    EXPECT_TRUE(q.isClosed());
}

TEST_F(RoundelQueue, PlayersSwapsTakeRoundelsOffUntilTheLevelIsWon)
{
    started();
    goal->progress = 1.0f; // only the queue holds the level
    ChipsZumaQueue& q = *queue();
    for (int i = 0; i < 20 && q.getProgress() < 1.0f && !mode->mLevelFailed; ++i)
        ASSERT_NO_FATAL_FAILURE(move());
    EXPECT_FALSE(mode->mLevelFailed);
    EXPECT_GE(q.getProgress(), 1.0f);
    EXPECT_TRUE(mode->isLevelGoalReached());
}

TEST_F(RoundelQueue, ARoundelAtTheScalesEndLosesTheLevel)
{
    started();
    ChipsZumaQueue& q = *queue();
    for (auto& chip : q.mQueue)
        chip->mPosition.x -= q.mQueue.front()->mPosition.x - (q.mLeft + 21.0f);
    frame();
    EXPECT_FALSE(mode->mLevelFailed);
    run(0.2f);
    EXPECT_TRUE(mode->mLevelFailed);
    EXPECT_EQ(mode->mLevelFailReason, 0);
}

TEST_F(RoundelQueue, WithNothingInTheWindowTheQueueRunsAtAHundredAndAStartStepOfZeroKeepsIt)
{
    for (const float startStep : {20.0f, 0.0f})
    {
        SCOPED_TRACE(startStep);
        started();
        ChipsZumaQueue& q = *queue();
        q.mQueueSpeed = startStep;
        q.mdQueueSpeed = 0.0f;
        for (auto& chip : q.mQueue)
            chip->mPosition.x += 400.0f; // beyond the window's right end
        q.moveForward(0.01f);
        EXPECT_FLOAT_EQ(q.mQueueSpeed, 100.0f);
        for (auto& chip : q.mQueue)
            chip->mPosition.x -= 400.0f;
        q.moveForward(0.01f);
        q.moveForward(0.01f);
        EXPECT_FLOAT_EQ(q.mQueueSpeed, startStep == 0.0f ? 100.0f : startStep) << "a kept 0 reads as none kept";
    }
}

TEST_F(RoundelQueue, FarFromTheEndAWaitingQueueSnapsIntoAWholePixelRow)
{
    started();
    ChipsZumaQueue& q = *queue();
    for (std::size_t i = 0; i < q.mQueue.size(); ++i) // every roundel beyond 565 px from the end, gaps between
        q.mQueue[i]->mPosition.x = 1180.5f + 40.25f * static_cast<float>(i);
    q.moveBack(0.01f);
    for (std::size_t i = 0; i < q.mQueue.size(); ++i)
        EXPECT_FLOAT_EQ(q.mQueue[i]->mPosition.x, std::trunc(1180.5f + 32.0f * static_cast<float>(i))) << i;
}

TEST_F(RoundelQueue, TheQueueStandsStillWhileTheFireHelperFlies)
{
    started();
    ChipsZumaQueue& q = *queue();
    ComboSystem& combo = *field->mFieldController->mComboSystem;
    const float x = q.mQueue.front()->mPosition.x;
    combo.mLaunched = true;
    q.update(1.0f);
    EXPECT_FLOAT_EQ(q.mQueue.front()->mPosition.x, x);
    combo.mLaunched = false;
    q.update(0.5f);
    EXPECT_LT(q.mQueue.front()->mPosition.x, x);
}

// A scale without one colour's node: its roundels keep their place and do not break the row.
TEST_F(RoundelQueue, ARoundelWithoutANodeIsLeftWhereItIs)
{
    started();
    ChipsZumaQueue& q = *queue();
    ZumaQueue::ZumaChip& lost = *q.mQueue[3];
    lost.mNode = nullptr;
    lost.mPosition = {0.0f, 0.0f};
    q.mQueue[5]->mPosition.x += 10.0f; // a gap to roll back into
    q.mForwardPause = true;
    q.moveBack(0.1f);
    q.alignChips();
    EXPECT_EQ(lost.mPosition, (VX::Vector2<float>{0.0f, 0.0f}));
    EXPECT_FALSE(q.hasChipNearEnd(20));
}

TEST_F(RoundelQueue, ProgressIsTheShareOfTheTargetAndNoTargetHoldsItAtZero)
{
    started();
    ChipsZumaQueue& q = *queue();
    struct Case
    {
        float target, hits, progress;
    };
    for (const Case c : {Case{6, 3, 0.5f}, Case{6, 9, 1.5f}, Case{0, 4, 0.0f}})
    {
        q.mTarget = c.target;
        q.mCurrentHits = c.hits;
        EXPECT_FLOAT_EQ(q.getProgress(), c.progress) << c.target << " " << c.hits;
    }
}

TEST_F(RoundelQueue, AfterALoadMidLevelTheQueueStillHearsItsChips)
{
    started();
    ASSERT_NO_FATAL_FAILURE(reloadWithSavedElements(kLevel));
    ChipsZumaQueue& q = *queue();
    EXPECT_TRUE(q.mActive);
    run(2.1f);
    const int group = front().mGroup;
    Chip* chip = boardChip(group);
    swapped(chip, boardChip(group % 5 + 1, {chip}));
    destroy({chip});
    EXPECT_FLOAT_EQ(q.mCurrentHits, 1.0f);
}

// What the player sees of the queue: where the roundels roll, the start phase, the scale's shimmer
// and the sparks of roundels hit and not yet gone, with their particles.
struct QueueShown
{
    std::vector<float> x;
    std::vector<float> angle;
    bool intro = false;
    float greeting = 0.0f; // how far the start scene has played
    float shimmer = 0.0f;  // the scale's looping shimmer
    std::vector<VX::Vector2<float>> sparks;
    std::vector<float> particles;
};

QueueShown queueShown(const ZumaQueue& q)
{
    QueueShown shown;
    for (const auto& chip : q.mQueue)
    {
        shown.x.push_back(chip->mPosition.x);
        shown.angle.push_back(chip->mAngle);
        if (chip->mDestroyed && chip->mEffect && chip->mEffect->mActive)
        {
            shown.sparks.push_back(chip->mEffect->mPosition);
            const std::vector<float> places = element_test::particlePlaces(*chip->mEffect);
            shown.particles.insert(shown.particles.end(), places.begin(), places.end());
        }
    }
    shown.intro = q.mIntro;
    shown.greeting = q.mStartScene ? q.mStartScene->getMaxCurrentTime() : -1.0f;
    const AE::ISceneNode* shimmer = q.mScale ? AE::findNode(q.mScale.get(), "shimmer") : nullptr;
    shown.shimmer = shimmer ? shimmer->getAnimation().mTime : -1.0f;
    return shown;
}

void expectShownAlike(const QueueShown& loaded, const QueueShown& kept)
{
    // Positions and angles are saved "%g"; the shimmer's time is saved exactly.
    ASSERT_EQ(loaded.x.size(), kept.x.size());
    for (std::size_t i = 0; i < kept.x.size(); ++i)
    {
        EXPECT_NEAR(loaded.x[i], kept.x[i], 0.05f) << "roundel " << i;
        EXPECT_NEAR(loaded.angle[i], kept.angle[i], 0.5f) << "roundel " << i;
    }
    EXPECT_EQ(loaded.intro, kept.intro);
    EXPECT_NEAR(loaded.greeting, kept.greeting, 1e-3f);
    EXPECT_NEAR(loaded.shimmer, kept.shimmer, 1e-3f);
    ASSERT_EQ(loaded.sparks.size(), kept.sparks.size());
    for (std::size_t i = 0; i < kept.sparks.size(); ++i)
    {
        EXPECT_NEAR(loaded.sparks[i].x, kept.sparks[i].x, 0.01f);
        EXPECT_NEAR(loaded.sparks[i].y, kept.sparks[i].y, 0.01f);
    }
    // The same particles, not just the same burst: another arrangement shows on screen.
    ASSERT_EQ(loaded.particles.size(), kept.particles.size());
    for (std::size_t i = 0; i < kept.particles.size(); ++i)
        EXPECT_NEAR(loaded.particles[i], kept.particles[i], 0.01f) << "particle coordinate " << i;
}

// With the game's particle system: hit roundels burst into sparks.
class RoundelQueueWithSparks : public RoundelQueue
{
protected:
    void SetUp() override
    {
        RoundelQueue::SetUp();
        useParticles();
    }
};

// A queue left in its start phase or in play comes back where it stood and rolls on as the game
// never saved: no second start phase, the scale's shimmer at its phase, a hit roundel's sparks
// playing on with the same particles whatever the loading game drew, and the roundel leaving when
// it would have.
TEST_F(RoundelQueueWithSparks, ALoadPlaysOnWhereTheQueueStoodAsTheGameNeverSaved)
{
    const struct
    {
        const char* what;
        float played; // seconds after the level's start
        bool hit;
    } cases[] = {
        {"in the start phase", 1.0f, false},
        {"rolling", 3.0f, false},
        {"a tenth of a second after a hit", 3.0f, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(start(kLevel, true, 0.0f));
        run(c.played);
        if (c.hit)
        {
            const int group = front().mGroup;
            Chip* chip = boardChip(group);
            swapped(chip, boardChip(group % 5 + 1, {chip}));
            destroy({chip});
            ASSERT_EQ(queueShown(*queue()).sparks.size(), 1u);
            run(0.1f);
        }
        SaveGameOutputSerializer out;
        out.appendRoot();
        out.saveObject("elements", *elements());
        const std::string saved = out.printText();
        const QueueShown atTheSave = queueShown(*queue());
        run(0.05f);
        const QueueShown framesOn = queueShown(*queue());
        run(0.45f);
        const QueueShown unsaved = queueShown(*queue());

        VX::seedRand15(4242u); // the loading game's draws are not the played one's
        ASSERT_NO_FATAL_FAILURE(reloadWithSavedElements(kLevel, [&](std::string& text) { text = saved; }));
        expectShownAlike(queueShown(*queue()), atTheSave);
        run(0.05f);
        expectShownAlike(queueShown(*queue()), framesOn);
        run(0.45f);
        expectShownAlike(queueShown(*queue()), unsaved);
    }
}

// A save from before the queue kept its start phase, its scenes and its sparks loads, and the
// queue plays on at once; a roundel hit before it bursts into sparks at the load.
TEST_F(RoundelQueueWithSparks, AnOlderSaveLoadsAndTheQueuePlaysOn)
{
    started();
    const int group = front().mGroup;
    Chip* chip = boardChip(group);
    swapped(chip, boardChip(group % 5 + 1, {chip}));
    destroy({chip});
    ASSERT_NO_FATAL_FAILURE(reloadWithSavedElements(kLevel, [](std::string& text) {
        for (const char* member : {"mIntro", "mIntroTime", "mQueueScenes", "mRemoval"})
            text = withoutMember(text, member);
    }));
    ZumaQueue& q = *queue();
    EXPECT_FALSE(q.mIntro);
    EXPECT_EQ(queueShown(q).sparks.size(), 1u);
    const float x = q.mQueue.back()->mPosition.x;
    run(0.5f);
    EXPECT_LT(q.mQueue.back()->mPosition.x, x) << "rolling";
}

TEST_F(RoundelQueue, TheHitSoundIsHeldByOneUserThatGoesWithTheQueue)
{
    VX::SoundManager sounds;
    ASSERT_NO_FATAL_FAILURE(start(kLevel, false));
    const std::int32_t index = sounds.getSoundIndex("right_chip_destroyed_sound");
    ASSERT_NE(index, 0);
    EXPECT_EQ(sounds.getResource(index)->getUsers(), 2) << "the queue's and this look-up's";
    sounds.releaseSound(index);
    mode.reset();
    EXPECT_EQ(sounds.getSoundIndex("right_chip_destroyed_sound"), 0);
}

class RoundelQueuePixels : public goal_test::GoalPixels
{
};

TEST_F(RoundelQueuePixels, TheRoundelsRollAlongTheScaleAboveTheField)
{
    ASSERT_NO_FATAL_FAILURE(start(kLevel));
    ASSERT_NO_FATAL_FAILURE(move());
    run(0.1f);
    ASSERT_FALSE(mode->mLevelFailed);
    EXPECT_TRUE(VX::test::matchesReference("chip_queue_scale", drawnQuarter([&] {
        field->draw();
        field->drawMiddle();
        field->drawTop();
    }), 320, 240, 3));
}

} // namespace
