#include <gtest/gtest.h>

#include <AL/al.h>
#include <AL/alc.h>

#include <cstdint>
#include <vector>

#include "core_capture.h"
#include "ogg_fixture.h"
#include "test_hosts.h"
#include "sound_system/ogg_vorbis_loader.h"
#include "sound_system/sound_buffer_oal.h"
#include "sound_system/sound_manager.h"
#include "sound_system/sound_resource.h"

namespace VX {
namespace {

// The context is asked for no more voices than the manager can hold: every sound it holds at once
// still gets one and plays, whether they are all mono or all stereo. Music is never queued out, so
// all the manager's slots can hold it at the same time. Plays on the manager's own device, not
// the loopback one of the other sound tests.
TEST(SoundDeviceVoices, EverySlotOfTheManagerPlaysAllMonoOrAllStereo) {
    test::ScopedLogCapture log;
    test::ScopedApplicationHost host(0, 0, true);
    SoundManager manager;
    ASSERT_TRUE(manager.isDeviceReady());
    constexpr int32_t kHeld = SoundManager::kSlotCount - 1;

    for (const ALCenum layout : {ALC_MONO_SOURCES, ALC_STEREO_SOURCES}) {
        ALCint granted = 0;
        alcGetIntegerv(manager.getDevice().getDevice(), layout, 1, &granted);
        EXPECT_GE(granted, kHeld) << (layout == ALC_MONO_SOURCES ? "mono" : "stereo");
    }

    for (const uint32_t channels : {1u, 2u}) {
        SCOPED_TRACE(channels == 1 ? "mono" : "stereo");
        SoundDesc desc;
        desc.group = kSoundGroupMusic;
        desc.looped = true;
        SoundResource resource(desc, test::openOgg(test::encodeOgg(channels, test::LoopbackOutput::kRate,
                                                                  3 * SoundBuffer::kChunkFrames)));
        ASSERT_EQ(resource.getChunkCount(), 3u);
        std::vector<int32_t> handles;
        for (int32_t i = 0; i < kHeld; ++i) {
            handles.push_back(manager.createSound(&resource));
            ASSERT_NE(handles.back(), 0) << i;
        }
        for (const int32_t handle : handles) {
            const Sound* sound = manager.getSound(handle);
            ASSERT_NE(sound, nullptr) << handle;
            ALint state = 0;
            alGetSourcei(sound->getSource(), AL_SOURCE_STATE, &state);
            EXPECT_TRUE(sound->hasSource() && state == AL_PLAYING) << handle;
        }
        // Every sound goes before its resource does.
        manager.stopAllSounds();
        for (int i = 0; i < 7; ++i) {
            manager.update();
        }
        ASSERT_EQ(manager.getFreeRecordCount(), SoundManager::kSlotCount);
    }
    EXPECT_FALSE(log.hasError());
}

} // namespace
} // namespace VX
