// The unlimited queue game on the shipped content: removed roundels fill the flask and send comets
// to it, a roundel at the scale's end drains the flask and pushes the queue back, the flask spent
// ends the game, and a save in the middle brings the queue and the flask back and replays the start.
#include "animationeditor/scene_node.h"
#include "game/game_elements/arcade/unlimited_zuma_queue.h"
#include "game/game_field/scenes/progressive_scene.h"
#include "sound_system/sound_manager.h"

#include "goal_level_support.h"

#include <algorithm>
#include <cmath>

namespace {

// Plays the queue level through the level fixture and checks how the row of roundels, the time in
// the flask and the end of the game depend on one another. Tests get past the opening with
// started(), then write the element's fields to bring about a rare state, such as a roundel at the
// scale's end, and run frames to see what follows. The save tests rebuild the level from its saved
// elements and compare it with values copied beforehand.
constexpr const char* kLevel = "unlimited_queue_xml";

class UnlimitedQueue : public goal_test::GoalLevel
{
protected:
    // Looks the element up at each call, so it finds the new one after a reload, when older
    // references are stale.
    UnlimitedZumaQueue* queue() const { return element<UnlimitedZumaQueue>("UnlimitedZumaQueue"); }
    void started()
    {
        ASSERT_NO_FATAL_FAILURE(start(kLevel, true, 0.0f));
        run(2.1f);
        ASSERT_FALSE(queue()->mIntro);
    }
    // Repaints the first live chip, row by row from the top, to the wanted group, so a removal has
    // a match whatever the board holds. It returns null on a board without live chips, and callers
    // dereference the result, so one must be standing.
    Chip* boardChip(int group) const
    {
        for (int y = 1; y <= 9; ++y)
            for (int x = 0; x < 9; ++x)
                if (Chip* chip = field->getCell(x, y)->chip; chip && !chip->mDestroyed)
                {
                    chip->mGroup = static_cast<std::uint8_t>(group);
                    return chip;
                }
        return nullptr;
    }
    int frontGroup() const
    {
        for (const auto& chip : queue()->mQueue)
            if (queue()->inWindow(*chip) && !chip->mDestroyed)
                return chip->mGroup;
        return 0;
    }
    // A flask of three seconds and the front roundel at the end: the push starts.
    void pushOfThreeSeconds()
    {
        started();
        // The flask is filled before the roundel reaches the end: the same position with an empty
        // flask spends the game instead of starting a push.
        queue()->mFlaskTime = 3.0f;
        frontAt(19.0f);
        frame();
        ASSERT_TRUE(queue()->mPushing);
    }
    // The front roundel `distance` pixels from the scale's end, the row closed behind it.
    void frontAt(float distance)
    {
        UnlimitedZumaQueue& q = *queue();
        // One shift for the whole row keeps its spacing. With mLeft at 100, the front at 250 and a
        // distance of 19, the shift is 250 - 119 = 131 and the front lands on 119.
        const float shift = q.mQueue.front()->mPosition.x - (q.mLeft + distance);
        for (auto& chip : q.mQueue)
            chip->mPosition.x -= shift;
    }
};

TEST_F(UnlimitedQueue, EachRemovedRoundelFillsTheFlaskAndSendsThreeCometsToIt)
{
    started();
    UnlimitedZumaQueue& q = *queue();
    EXPECT_FLOAT_EQ(q.mTimerInc, 0.5f);
    ASSERT_EQ(q.freeTails(), 32u);
    ASSERT_TRUE(q.removeChipOfGroup(*boardChip(frontGroup())));
    EXPECT_EQ(q.flyingTails(), 3u);
    run(0.25f);
    EXPECT_FLOAT_EQ(q.mFlaskTime, 0.5f) << "the roundel left the queue";
    const float speed = q.mQueueSpeed;
    run(1.0f);
    EXPECT_FLOAT_EQ(q.mQueueSpeed, speed) << "no speeding up over time";

    // Thirty-two comets in flight: the next removal sends none.
    for (auto& chip : q.mQueue)
        chip->mPosition.x -= 300.0f; // more roundels in the window
    // Three comets go with each removal, so from a full 32 ten removals leave 2, too few for
    // another three. The eleventh pass is only a margin, since the loop stops once fewer than 3
    // are free.
    for (int i = 0; i < 11 && q.freeTails() >= 3; ++i)
        q.removeChipOfGroup(*boardChip(frontGroup()));
    ASSERT_LT(q.freeTails(), 3u);
    const std::size_t flying = q.flyingTails();
    q.removeChipOfGroup(*boardChip(frontGroup()));
    EXPECT_EQ(q.flyingTails(), flying);
    run(3.0f);
    EXPECT_EQ(q.freeTails(), 32u) << "finished comets are free again";
}

TEST_F(UnlimitedQueue, AFlaskOfThreeSecondsPushesTheQueueBackThreeRoundelsWithItsSoundFadingAtTheEnd)
{
    // The sound manager must exist before the push begins, because the timer sound starts with it.
    VX::SoundManager sounds;
    ASSERT_NO_FATAL_FAILURE(pushOfThreeSeconds());
    UnlimitedZumaQueue& q = *queue();
    const float frontX = q.mQueue.front()->mPosition.x;
    const float lastX = q.mQueue.back()->mPosition.x;
    EXPECT_FLOAT_EQ(q.mPushLength, 3.0f);
    EXPECT_NE(q.mTimerSoundHandle, 0) << "the timer sound plays";
    run(2.5f);
    EXPECT_TRUE(q.mPushing);
    EXPECT_TRUE(sounds.isSoundPlaying(q.mTimerSoundHandle));
    // At 32 pixels a second the front covers 2.5 * 32 = 80 pixels. A frame moves it about 0.53, so
    // the tolerance of 2 allows for nearly four frames.
    EXPECT_NEAR(q.mQueue.front()->mPosition.x, frontX + 2.5f * 32.0f, 2.0f) << "one roundel a second";
    EXPECT_FLOAT_EQ(q.mQueue.back()->mPosition.x, lastX) << "the last roundel stays";
    run(0.6f);
    EXPECT_FALSE(q.mPushing);
    EXPECT_EQ(q.mTimerSoundHandle, 0) << "stopped and forgotten";
    EXPECT_FALSE(mode->mLevelFailed);
}

TEST_F(UnlimitedQueue, APausedFrameStopsTheTimerSoundAndTheNextStartsItAgain)
{
    VX::SoundManager sounds;
    ASSERT_NO_FATAL_FAILURE(pushOfThreeSeconds());
    UnlimitedZumaQueue& q = *queue();
    ASSERT_NE(q.mTimerSoundHandle, 0);
    // A zero time step is how a paused frame reaches the flask. It stops the sound but not the
    // push, so the next positive step has a reason to start it again.
    q.updateFlask(0.0f);
    EXPECT_EQ(q.mTimerSoundHandle, 0);
    q.updateFlask(1.0f / 60.0f);
    EXPECT_NE(q.mTimerSoundHandle, 0);
}

TEST_F(UnlimitedQueue, ARoundelAtTheEndWithTheFlaskEmptyEndsTheGameOnTheNextFrame)
{
    started();
    UnlimitedZumaQueue& q = *queue();
    ASSERT_FLOAT_EQ(q.mFlaskTime, 0.0f);
    frontAt(10.0f);
    // Losing takes two frames: this one only marks the queue as spent, and the next reports the
    // failure to the level.
    frame();
    EXPECT_FALSE(mode->mLevelFailed);
    EXPECT_TRUE(q.mSpent);
    frame();
    EXPECT_TRUE(mode->mLevelFailed);
    EXPECT_EQ(mode->mLevelFailReason, 0);
}

TEST_F(UnlimitedQueue, ASaveMidGameRestoresTheRoundelsAndTheFlaskAndReplaysTheStart)
{
    started();
    UnlimitedZumaQueue& q = *queue();
    q.mQueue[2]->mGroup = 6; // only a save can hold a violet roundel
    q.removeChipOfGroup(*boardChip(frontGroup()));
    run(1.0f);
    std::vector<std::pair<VX::Vector2<float>, int>> row;
    for (const auto& chip : q.mQueue)
        row.push_back({chip->mPosition, chip->mGroup});
    const float hits = q.mCurrentHits;
    const float flask = q.mFlaskTime;
    ASSERT_GT(flask, 0.0f);
    const auto shimmer = [](const UnlimitedZumaQueue& queue) {
        return AE::findNode(queue.mScale.get(), "shimmer")->getAnimation().mTime;
    };
    const float phase = shimmer(q);

    // From here on q refers to the element that was replaced, so only the copies taken above may
    // be compared.
    ASSERT_NO_FATAL_FAILURE(reloadWithSavedElements(kLevel));
    UnlimitedZumaQueue& loaded = *queue();
    ASSERT_EQ(loaded.mQueue.size(), row.size());
    for (std::size_t i = 0; i < row.size(); ++i)
    {
        // "%g" keeps six significant digits, so 1234.567 would come back as 1234.57; the tolerance
        // covers that loss.
        EXPECT_NEAR(loaded.mQueue[i]->mPosition.x, row[i].first.x, 0.01f) << i; // saved "%g"
        EXPECT_NEAR(loaded.mQueue[i]->mPosition.y, row[i].first.y, 0.01f) << i;
        EXPECT_EQ(loaded.mQueue[i]->mGroup, row[i].second) << i;
        EXPECT_EQ(loaded.mQueue[i]->mNode, loaded.nodeOfGroup(row[i].second)) << i;
    }
    const auto violet = std::find_if(loaded.mQueue.begin(), loaded.mQueue.end(), [](const auto& c) { return c->mGroup == 6; });
    ASSERT_NE(violet, loaded.mQueue.end());
    EXPECT_EQ((*violet)->mNode->getName(), "s_fiol_shkala_zuma_psd");
    EXPECT_FLOAT_EQ(loaded.mCurrentHits, hits);
    EXPECT_NEAR(loaded.mFlaskTime, flask, 1e-4f) << "the time earned stays in the flask";
    EXPECT_TRUE(loaded.mIntro) << "the start plays again";
    EXPECT_NEAR(shimmer(loaded), phase, 1e-3f) << "the scale shimmers on from where it was";
}

// A push under way is saved: the loaded queue goes on draining what is left of the flask.
TEST_F(UnlimitedQueue, ASaveDuringAPushKeepsThePushGoing)
{
    ASSERT_NO_FATAL_FAILURE(pushOfThreeSeconds());
    run(1.0f);
    const float flask = queue()->mFlaskTime;
    ASSERT_NEAR(flask, 2.0f, 0.05f);
    ASSERT_NO_FATAL_FAILURE(reloadWithSavedElements(kLevel));
    UnlimitedZumaQueue& loaded = *queue();
    EXPECT_TRUE(loaded.mPushing);
    // mPushLength keeps the full three seconds while mFlaskTime holds what is left, so a load has
    // to restore both.
    EXPECT_FLOAT_EQ(loaded.mPushLength, 3.0f);
    EXPECT_NEAR(loaded.mFlaskTime, flask, 1e-4f);
    EXPECT_FALSE(loaded.mSpent);
}

// A save without its roundels starts the queue afresh instead of leaving it empty for good.
TEST_F(UnlimitedQueue, ASaveWithoutRoundelsStartsThirtyAfresh)
{
    started();
    ASSERT_NO_FATAL_FAILURE(reloadWithSavedElements(kLevel, [](std::string& saved) {
        const std::size_t from = saved.find("<zumaChipDefs");
        const std::size_t to = saved.find("</zumaChipDefs>");
        ASSERT_NE(from, std::string::npos);
        ASSERT_NE(to, std::string::npos);
        // The search for the closing tag gives its first character, so its length is added to cut
        // the tag as well.
        saved.erase(from, to + std::string("</zumaChipDefs>").size() - from);
    }));
    UnlimitedZumaQueue& q = *queue();
    EXPECT_EQ(q.mQueue.size(), 30u);
    q.alignChips();
    q.moveBack(0.1f);
    run(3.0f);
    EXPECT_FALSE(mode->mLevelFailed);
}

// A separate suite, because drawing needs another fixture; the helpers of UnlimitedQueue are not
// available here.
class UnlimitedQueuePixels : public goal_test::GoalPixels
{
};

TEST_F(UnlimitedQueuePixels, TheScaleAndTheFlaskWithItsComets)
{
    ASSERT_NO_FATAL_FAILURE(start(kLevel));
    ASSERT_NO_FATAL_FAILURE(move());
    ASSERT_NO_FATAL_FAILURE(move());
    run(0.1f);
    ASSERT_FALSE(mode->mLevelFailed);
    EXPECT_TRUE(VX::test::matchesReference("unlimited_queue_flask", drawnQuarter([&] {
        field->draw();
        field->drawMiddle();
        field->drawTop();
    }), 320, 240, 3));
}

} // namespace
