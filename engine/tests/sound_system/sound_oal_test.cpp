/*
 * Follows sample data from a resource's chunks through OpenAL buffers to the rendered output. A
 * playing Sound keeps at most two chunks queued on its source; each update takes back the played
 * ones and queues the next. Chunk buffers are counted by reference, created for the first user and
 * deleted with the last. Rendering plays the queue and update refills it, so the tests alternate
 * the two and choose frame counts that cross chunk ends.
 */
#include "sound_fixture.h"

#include <cmath>

namespace VX {
namespace {

using SoundStreaming = test::SoundFixture;

TEST_F(SoundStreaming, OneChunkSoundPlaysOnceAndFreesItsBuffer) {
    SoundResource* resource = makeResource(5000);
    const int32_t handle = manager->createSound(resource);
    ASSERT_EQ(handle, 1);
    Sound* sound = manager->getSound(handle);
    SoundBuffer* chunk = resource->getBuffer(0);
    EXPECT_EQ(sourceInt(sound, AL_BUFFERS_QUEUED), 1);
    EXPECT_TRUE(chunk->isCreated());
    EXPECT_EQ(chunk->getReferences(), 1);
    EXPECT_EQ(chunk->getByteSize(), 5000u * 2);

    EXPECT_GT(output.renderPeak(2000), 0.1f);
    manager->update();
    EXPECT_EQ(sourceInt(sound, AL_BUFFERS_QUEUED), 1) << "nothing follows the only chunk";
    EXPECT_GT(output.renderPeak(2000), 0.1f);
    // With the two peaks of 2000 frames this makes 5500, past the end of the 5000-frame chunk, so
    // the next peak must be silent.
    output.render(1500);
    EXPECT_EQ(output.renderPeak(2000), 0.0f);

    manager->update();
    EXPECT_EQ(sourceInt(sound, AL_BUFFERS_QUEUED), 0);
    EXPECT_FALSE(chunk->isCreated());
    EXPECT_EQ(chunk->getReferences(), 0);
    EXPECT_FALSE(manager->isSoundPlaying(handle));
    EXPECT_FALSE(log.contains("OpenAL Error"));
}

TEST_F(SoundStreaming, LoopedOneChunkQueuesTheSameBufferTwice) {
    SoundResource* resource = makeResource(3000, kSoundGroupMusic, true);
    const int32_t handle = manager->createSound(resource);
    Sound* sound = manager->getSound(handle);
    manager->update();
    EXPECT_EQ(sourceInt(sound, AL_BUFFERS_QUEUED), 2);
    EXPECT_EQ(resource->getBuffer(0)->getReferences(), 2);
    // Each round plays 3000 frames, one whole copy of the chunk. The update then takes that copy
    // back and queues it again, so the references go from 2 to 1 and return to 2.
    for (int round = 0; round < 8; ++round) {
        EXPECT_GT(output.renderPeak(3000), 0.1f) << "round " << round;
        manager->update();
        EXPECT_EQ(resource->getBuffer(0)->getReferences(), 2);
    }
    EXPECT_TRUE(manager->isSoundPlaying(handle));
    EXPECT_FALSE(log.contains("OpenAL Error"));
}

TEST_F(SoundStreaming, LoopedResourceCyclesThroughItsChunks) {
    SoundResource* resource = makeResource(3 * kChunk, kSoundGroupMusic, true);
    Sound* sound = manager->getSound(manager->createSound(resource));
    EXPECT_EQ(sound->getLastChunk(), 1);
    std::vector<int32_t> queuedChunks;
    for (int round = 0; round < 6; ++round) {
        // The 200 extra frames carry playback over the chunk's end, so the update finds one played
        // buffer to replace. The successor wraps at the chunk count: after 1 comes 2, then 0, then
        // 1 again.
        EXPECT_GT(output.renderPeak(kChunk + 200), 0.1f);
        manager->update();
        queuedChunks.push_back(sound->getLastChunk());
        EXPECT_EQ(sourceInt(sound, AL_BUFFERS_QUEUED), 2);
    }
    EXPECT_EQ(queuedChunks, (std::vector<int32_t>{2, 0, 1, 2, 0, 1}));
    // Only the two queued chunks hold buffers.
    int created = 0;
    for (uint32_t i = 0; i < 3; ++i) {
        created += resource->getBuffer(i)->isCreated();
    }
    EXPECT_EQ(created, 2);
}

TEST_F(SoundStreaming, StopEmptiesTheQueueAndPlayRestartsFromChunkZero) {
    SoundResource* resource = makeResource(3 * kChunk, kSoundGroupMusic);
    Sound* sound = manager->getSound(manager->createSound(resource));
    output.render(kChunk + 200);
    manager->update();
    EXPECT_EQ(sound->getLastChunk(), 2);

    sound->stop();
    EXPECT_EQ(sourceInt(sound, AL_BUFFERS_QUEUED), 0);
    // The -1 marks that nothing is queued, and play therefore begins at chunk 0 again instead of
    // going on after chunk 2.
    EXPECT_EQ(sound->getLastChunk(), -1);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(resource->getBuffer(i)->getReferences(), 0);
        EXPECT_FALSE(resource->getBuffer(i)->isCreated());
    }
    EXPECT_EQ(output.renderPeak(2000), 0.0f);

    sound->play();
    EXPECT_EQ(sound->getLastChunk(), 1);
    EXPECT_EQ(resource->getBuffer(0)->getReferences(), 1);
    EXPECT_EQ(resource->getBuffer(1)->getReferences(), 1);
    // Only two chunks are queued ahead, so the third gets no buffer until an earlier one has been
    // played.
    EXPECT_FALSE(resource->getBuffer(2)->isCreated());
    EXPECT_GT(output.renderPeak(2000), 0.1f);
    EXPECT_FALSE(log.contains("OpenAL Error"));
}

// Both sounds queue the same OpenAL buffer. The first stop lowers its references from 2 to 1 and
// must leave the name valid for the other sound; the second stop brings them to 0 and deletes it.
TEST_F(SoundStreaming, SoundsOfOneResourceShareChunkBuffers) {
    SoundResource* resource = makeResource(5000, kSoundGroupMusic);
    Sound* first = manager->getSound(manager->createSound(resource));
    Sound* second = manager->getSound(manager->createSound(resource));
    SoundBuffer* chunk = resource->getBuffer(0);
    EXPECT_EQ(chunk->getReferences(), 2);
    const uint32_t name = chunk->getBuffer();
    first->stop();
    EXPECT_TRUE(chunk->isCreated());
    EXPECT_EQ(chunk->getBuffer(), name);
    EXPECT_TRUE(alIsBuffer(name));
    second->stop();
    EXPECT_FALSE(chunk->isCreated());
    EXPECT_FALSE(alIsBuffer(name));
}

TEST_F(SoundStreaming, SourceThatRanDryIsRestartedByTheNextUpdate) {
    SoundResource* resource = makeResource(4 * kChunk, kSoundGroupMusic);
    Sound* sound = manager->getSound(manager->createSound(resource));
    // Chunks 0 and 1 run out with no update in between, and OpenAL then stops the source. Queuing
    // chunks 2 and 3 would not start it again by itself, so the update also has to play it.
    output.render(2 * kChunk + 500);
    EXPECT_EQ(sourceInt(sound, AL_SOURCE_STATE), AL_STOPPED);
    manager->update();
    EXPECT_EQ(sourceInt(sound, AL_SOURCE_STATE), AL_PLAYING);
    EXPECT_EQ(sound->getLastChunk(), 3);
    EXPECT_GT(output.renderPeak(2000), 0.1f);
}

TEST_F(SoundStreaming, InactiveApplicationSilencesListenerAndNewSounds) {
    host->active = false;
    SoundResource* resource = makeResource(3000, kSoundGroupMusic, true);
    Sound* sound = manager->getSound(manager->createSound(resource));
    EXPECT_EQ(sourceGain(sound), 0.0f);
    manager->update();
    EXPECT_EQ(listenerGain(), 0.0f);
    EXPECT_EQ(output.renderPeak(3000), 0.0f);

    host->active = true;
    // Becoming active again restores the listener's gain only; gains of sources made in the
    // meantime are left alone.
    manager->update();
    EXPECT_EQ(listenerGain(), 1.0f);
    // The sound keeps its zero gain until its volume is applied again.
    EXPECT_EQ(sourceGain(sound), 0.0f);
    manager->setMusicVolume(1.0f);
    EXPECT_EQ(sourceGain(sound), 1.0f);
    EXPECT_GT(output.renderPeak(3000), 0.1f);
}

// The gain is group x resource x factor, limited to 0 to 1: 0.5 x 0.5 x 0.5 gives 0.125, while a
// product of 3 becomes 1 and one of -0.5 becomes 0. NaN fails every comparison, so it needs care
// in the clamp and must end as 0. Ambient sounds are used because the effects queue would
// overwrite the factor.
TEST_F(SoundStreaming, GainIsClampedToZeroAndOne) {
    struct Case {
        float group, resource, factor, gain;
    };
    const Case cases[] = {
        {2.0f, 1.0f, 1.0f, 1.0f}, {-1.0f, 1.0f, 1.0f, 0.0f}, {0.5f, 0.5f, 0.5f, 0.125f},
        {1.0f, 1.0f, 3.0f, 1.0f}, {1.0f, 1.0f, -0.5f, 0.0f}, {NAN, 1.0f, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.group << " x " << c.resource << " x " << c.factor);
        SoundResource* resource = makeResource(100, kSoundGroupAmbient, false, 0, c.resource);
        const int32_t handle = manager->createSound(resource);
        manager->setAmbientVolume(c.group);
        EXPECT_EQ(manager->setSoundVolume(handle, c.factor), 0);
        EXPECT_FLOAT_EQ(sourceGain(manager->getSound(handle)), c.gain);
    }
    // OpenAL rejects a negative gain with an error, so an empty error log shows that clamping
    // happens before the value is passed on.
    EXPECT_FALSE(log.contains("OpenAL Error"));
}

TEST_F(SoundStreaming, FailedUploadLeavesTheChunkToBeRetried) {
    SoundResource* resource = makeResource(1000);
    SoundBuffer* chunk = resource->getBuffer(0);
    const int16_t samples[4] = {};
    chunk->upload(samples, sizeof(samples), 0, 1); // a zero sample rate is refused
    EXPECT_TRUE(log.contains("OpenAL Error: ", "OpenAL Error"));
    EXPECT_FALSE(chunk->isCreated());
    // The name must return to 0 after the failure, so that the later load starts afresh and does
    // not take the chunk for ready.
    EXPECT_EQ(chunk->getBuffer(), 0u);
    chunk->load();
    EXPECT_TRUE(chunk->isCreated());
    EXPECT_EQ(chunk->getByteSize(), 2000u);
}

TEST_F(SoundStreaming, StereoChunksUploadAsStereo) {
    SoundResource* resource = makeResource(1000, 0, false, 0, 1.0f, 2);
    resource->getBuffer(0)->load();
    ALint channels = 0, bits = 0, frequency = 0;
    alGetBufferi(resource->getBuffer(0)->getBuffer(), AL_CHANNELS, &channels);
    alGetBufferi(resource->getBuffer(0)->getBuffer(), AL_BITS, &bits);
    alGetBufferi(resource->getBuffer(0)->getBuffer(), AL_FREQUENCY, &frequency);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(bits, 16);
    EXPECT_EQ(frequency, test::LoopbackOutput::kRate);
    // 1000 frames x 2 channels x 2 bytes per sample make 4000 bytes.
    EXPECT_EQ(resource->getBuffer(0)->getByteSize(), 4000u);
}

} // namespace
} // namespace VX
