/*
 * Exercises a SoundManager through the handles it gives out: creation, ranking, volume, stopping
 * and reaping. getSound turns a handle back into a Sound until the slot is reaped. Effects also
 * compete for five queue places that dictate their volume, while music and ambient sounds bypass
 * that queue. Manager updates age and clean up sounds but do not advance the audio; rendering the
 * output does, so a test that waits for a sound to end must render first and update afterwards.
 */
#include "sound_fixture.h"

namespace VX {
namespace {

using SoundManagerTest = test::SoundFixture;

// There are 64 records, but 0 is createSound's answer for failure and is never given out as a
// handle. After 63 creations one record still counts as free, yet the 64th request fails.
TEST_F(SoundManagerTest, HandlesStartAtOneWrapPastZeroAndAreReusedOnlyAfterReaping) {
    SoundResource* music = makeResource(0, kSoundGroupMusic); // silent: no chunks
    for (int32_t expected = 1; expected <= 63; ++expected) {
        ASSERT_EQ(manager->createSound(music), expected);
    }
    EXPECT_EQ(manager->getFreeRecordCount(), 1);
    EXPECT_EQ(manager->createSound(music), 0);
    EXPECT_TRUE(log.contains("Can't play sound", "ERROR: SoundManager::createSound"));

    // Silent sounds still live six updates; the seventh reaps them all.
    updateTimes(6);
    EXPECT_NE(manager->getSound(1), nullptr);
    updateTimes(1);
    for (int32_t handle = 1; handle <= 63; ++handle) {
        ASSERT_EQ(manager->getSound(handle), nullptr) << handle;
    }
    EXPECT_EQ(manager->getFreeRecordCount(), 64);
    // The search goes on from the last handle and skips 0.
    EXPECT_EQ(manager->createSound(music), 1);
    EXPECT_EQ(manager->createSound(music), 2);
}

// A newcomer arrives with key 1 x 1.0 = 1, while the fifth place has sunk to 1 x 0.2 = 0.2, so it
// is let in at the front and pushes the others down. After six creations the order is handles[5]
// to handles[1], and handles[0] has dropped off.
TEST_F(SoundManagerTest, SixPrioritySoundsKeepTheFiveNewestOnAVolumeLadder) {
    SoundResource* effect = makeResource(4 * kChunk, kSoundGroupEffects, false, 1);
    std::vector<int32_t> handles;
    for (int i = 0; i < 6; ++i) {
        handles.push_back(manager->createSound(effect));
        ASSERT_NE(handles.back(), 0);
    }
    const auto& queue = manager->getQueue();
    ASSERT_EQ(queue.size(), 5u);
    const float ladder[] = {1.0f, 0.8f, 0.6f, 0.4f, 0.2f};
    for (size_t place = 0; place < 5; ++place) {
        Sound* sound = manager->getSound(handles[5 - place]);
        EXPECT_EQ(queue[place], sound) << place;
        EXPECT_NEAR(sound->getVolume(), ladder[place], 1e-6f);
        EXPECT_NEAR(sourceGain(sound), ladder[place], 1e-6f);
    }
    // The oldest lost its source but keeps its slot until it is reaped.
    Sound* oldest = manager->getSound(handles[0]);
    ASSERT_NE(oldest, nullptr);
    EXPECT_FALSE(oldest->hasSource());
    EXPECT_TRUE(oldest->isStopped());
    EXPECT_FALSE(manager->isSoundPlaying(handles[0]));
    updateTimes(7);
    EXPECT_EQ(manager->getSound(handles[0]), nullptr);
    EXPECT_NE(manager->getSound(handles[1]), nullptr);
    EXPECT_FALSE(log.hasError());
}

// Here a newcomer's key only equals that of the fifth place, and a tie is refused. With priority
// 1, as in the test above, the ladder lowers the fifth key below the newcomer's.
TEST_F(SoundManagerTest, ASixthEffectOfEqualKeyIsRefused) {
    SoundResource* effect = makeResource(4 * kChunk);
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(manager->createSound(effect), 0);
    }
    EXPECT_EQ(manager->createSound(effect), 0);
    EXPECT_TRUE(log.contains("Sound can not be queued", "ERROR: SoundManager::createSound"));
    EXPECT_EQ(manager->getQueue().size(), 5u);

    // Music and ambient sounds never meet the queue.
    SoundResource* music = makeResource(4 * kChunk, kSoundGroupMusic);
    SoundResource* ambient = makeResource(4 * kChunk, kSoundGroupAmbient);
    for (int i = 0; i < 10; ++i) {
        EXPECT_NE(manager->createSound(music), 0);
        EXPECT_NE(manager->createSound(ambient), 0);
    }
    EXPECT_EQ(manager->getQueue().size(), 5u);
    // The refused sixth effect used up no handle: the five effects took 1 to 5 and the twenty
    // later sounds took 6 to 25.
    for (int32_t handle = 1; handle <= 25; ++handle) {
        EXPECT_TRUE(manager->isSoundPlaying(handle)) << handle;
    }
}

TEST_F(SoundManagerTest, CandidateIsJudgedByResourceVolumeAgainstTheLastPlace) {
    struct Case {
        int32_t priority;
        float volume;
        bool admitted;
    };
    // The fifth place holds priority 10 at factor 0.2: key 2.
    const Case cases[] = {
        {10, 0.2f, false}, {3, 1.0f, true}, {2, 1.0f, false}, {4, 0.5f, false}, {5, 0.5f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.priority << " x " << c.volume);
        // While a place is free the key does not matter, so even the losing cases are accepted.
        // This has to be asked before the loop below fills the queue.
        EXPECT_EQ(manager->canQueueSound(c.priority, c.volume), true) << "queue not full";
        SoundResource* base = makeResource(100, kSoundGroupEffects, false, 10);
        std::vector<int32_t> handles;
        for (int i = 0; i < 5; ++i) {
            handles.push_back(manager->createSound(base));
        }
        EXPECT_EQ(manager->canQueueSound(c.priority, c.volume), c.admitted);
        for (int32_t handle : handles) {
            manager->stopSound(handle);
        }
        // Stopped sounds keep their slots, so seven updates are needed before the next case can
        // start from an empty queue.
        updateTimes(7);
        EXPECT_TRUE(manager->getQueue().empty());
    }
}

TEST_F(SoundManagerTest, QueueVolumeOverwritesSetSoundVolume) {
    SoundResource* effect = makeResource(4 * kChunk, kSoundGroupEffects, false, 1);
    const int32_t first = manager->createSound(effect);
    // Zero means success for setSoundVolume and stopSound, the reverse of createSound, where it
    // means that no sound was made.
    EXPECT_EQ(manager->setSoundVolume(first, 0.3f), 0);
    EXPECT_FLOAT_EQ(sourceGain(manager->getSound(first)), 0.3f);
    // The lowered key puts the newcomer first, and the ladder sets both again.
    const int32_t second = manager->createSound(effect);
    EXPECT_EQ(manager->getQueue().front(), manager->getSound(second));
    // Sliding to second place sets 0.8 and loses the caller's 0.3, so a volume set on an effect
    // lasts only until the queue applies its ladder again.
    EXPECT_FLOAT_EQ(manager->getSound(first)->getVolume(), 0.8f);
    // Three ways to miss: 0 is no handle, 64 lies past the last slot, and 40 is in range but holds
    // no sound.
    EXPECT_EQ(manager->setSoundVolume(0, 1.0f), 1);
    EXPECT_EQ(manager->setSoundVolume(64, 1.0f), 1);
    EXPECT_EQ(manager->setSoundVolume(40, 1.0f), 1);
}

TEST_F(SoundManagerTest, StoppedHandleStaysValidUntilReaped) {
    SoundResource* effect = makeResource(4 * kChunk);
    const int32_t handle = manager->createSound(effect);
    EXPECT_TRUE(manager->isSoundPlaying(handle));
    EXPECT_GT(output.renderPeak(2000), 0.1f);
    EXPECT_EQ(manager->stopSound(handle), 0);
    EXPECT_FALSE(manager->isSoundPlaying(handle));
    EXPECT_EQ(output.renderPeak(2000), 0.0f);
    EXPECT_EQ(manager->stopSound(handle), 0);
    updateTimes(6);
    // Stopping once more after six updates does not put off the reaping, which still comes with
    // the seventh.
    EXPECT_EQ(manager->stopSound(handle), 0);
    updateTimes(1);
    EXPECT_EQ(manager->stopSound(handle), 1);
    EXPECT_TRUE(manager->getQueue().empty());
    for (int32_t bad : {0, -1, 64, 1000}) {
        EXPECT_EQ(manager->stopSound(bad), 1);
        EXPECT_FALSE(manager->isSoundPlaying(bad));
    }
}

TEST_F(SoundManagerTest, PlayingSoundOutlivesSixUpdatesAndEndsByItself) {
    SoundResource* effect = makeResource(3000);
    const int32_t handle = manager->createSound(effect);
    // Without rendering, the source never reaches the end of its chunk, so the sound is kept
    // although a silent one would be gone after seven updates.
    updateTimes(10);
    EXPECT_NE(manager->getSound(handle), nullptr) << "still queued, still playing";
    output.render(4000);
    updateTimes(1); // unqueues the played chunk
    // The ten earlier updates still count, so the sound gets no new wait of seven after its end.
    updateTimes(1);
    EXPECT_EQ(manager->getSound(handle), nullptr);
    EXPECT_TRUE(manager->getQueue().empty());
    EXPECT_FALSE(effect->getBuffer(0)->isCreated());
}

TEST_F(SoundManagerTest, StopMusicStopsOnlyMusicAndStopAllStopsEverything) {
    const int32_t effect = manager->createSound(makeResource(4 * kChunk));
    const int32_t music = manager->createSound(makeResource(4 * kChunk, kSoundGroupMusic));
    const int32_t ambient = manager->createSound(makeResource(4 * kChunk, kSoundGroupAmbient));
    manager->stopMusic();
    EXPECT_TRUE(manager->isSoundPlaying(effect));
    EXPECT_FALSE(manager->isSoundPlaying(music));
    EXPECT_TRUE(manager->isSoundPlaying(ambient));
    manager->stopAllSounds();
    EXPECT_FALSE(manager->isSoundPlaying(effect));
    EXPECT_FALSE(manager->isSoundPlaying(ambient));
    EXPECT_EQ(output.renderPeak(1000), 0.0f);
}

TEST_F(SoundManagerTest, GroupVolumesScaleTheirOwnSoundsOnly) {
    const int32_t effect = manager->createSound(makeResource(4 * kChunk, kSoundGroupEffects));
    const int32_t music = manager->createSound(makeResource(4 * kChunk, kSoundGroupMusic));
    const int32_t ambient = manager->createSound(makeResource(4 * kChunk, kSoundGroupAmbient));
    // Group numbers index this array, so its order must stay effects, music, ambient.
    const int32_t handles[3] = {effect, music, ambient};
    for (int32_t group = 0; group < 3; ++group) {
        SCOPED_TRACE(group);
        for (int32_t g = 0; g < 3; ++g) {
            manager->setGroupVolume(g, g == group ? 0.5f : 0.0f);
        }
        for (int32_t g = 0; g < 3; ++g) {
            EXPECT_FLOAT_EQ(manager->getGroupVolume(g), g == group ? 0.5f : 0.0f);
            EXPECT_FLOAT_EQ(sourceGain(manager->getSound(handles[g])), g == group ? 0.5f : 0.0f);
        }
        EXPECT_GT(output.renderPeak(2000), 0.05f);
        updateTimes(1);
    }
    manager->setSoundsVolume(0.0f);
    manager->setMusicVolume(0.0f);
    manager->setAmbientVolume(0.0f);
    output.render(1024); // gain changes are ramped in
    EXPECT_EQ(output.renderPeak(2000), 0.0f);

    // An unknown group stores nothing, answers 1.0 and only re-applies the volumes.
    alSourcef(manager->getSound(music)->getSource(), AL_GAIN, 0.9f);
    // The 0.9 written straight to the source is a marker: it gives way to the music volume of 0
    // only if this call applies the volumes again.
    manager->setGroupVolume(3, 0.7f);
    EXPECT_FLOAT_EQ(manager->getGroupVolume(3), 1.0f);
    EXPECT_FLOAT_EQ(sourceGain(manager->getSound(music)), 0.0f);
}

TEST_F(SoundManagerTest, NullResourceIsWarnedAbout) {
    EXPECT_EQ(manager->createSound(nullptr), 0);
    EXPECT_TRUE(log.contains("Bad sound resource ptr!", "WARNING: SoundManager::createSound"));
    EXPECT_EQ(manager->playSoundByIndex(5), 0);
    EXPECT_EQ(manager->playSoundByIndex(0), 0);
    EXPECT_EQ(manager->playSoundByIndex(1024), 0);
}

} // namespace
} // namespace VX
