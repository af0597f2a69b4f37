#pragma once
// A sound manager on OpenAL Soft's null device whose mixing is redirected to a loopback context,
// so that tests can render the real output. Resources made here are owned by the fixture.
#include <gtest/gtest.h>

#include <AL/al.h>

#include <atomic>
#include <memory>
#include <vector>

#include "core_capture.h"
#include "ogg_fixture.h"
#include "test_hosts.h"
#include "sound_system/ogg_vorbis_loader.h"
#include "sound_system/sound_buffer_oal.h"
#include "sound_system/sound_device_oal.h"
#include "sound_system/sound_manager.h"
#include "sound_system/sound_resource.h"

namespace VX::test {

class SoundFixture : public testing::Test {
protected:
    static constexpr uint32_t kChunk = SoundBuffer::kChunkFrames;

    void SetUp() override {
        host = std::make_unique<ScopedApplicationHost>(0, 0, true);
        manager = std::make_unique<SoundManager>();
        ASSERT_TRUE(manager->isDeviceReady());
        ASSERT_TRUE(output.valid());
        output.makeCurrent();
    }

    void TearDown() override {
        manager.reset();
        // The manager deselected its context; the fixture's buffers live in the loopback one.
        output.makeCurrent();
        resources.clear();
        host.reset();
    }

    SoundResource* makeResource(uint32_t frames, int32_t group = 0, bool looped = false,
                                int32_t priority = 0, float volume = 1.0f, uint32_t channels = 1) {
        SoundDesc desc;
        desc.group = group;
        desc.looped = looped;
        desc.priority = priority;
        desc.volume = volume;
        std::unique_ptr<OggVorbisLoader> loader;
        if (frames > 0) {
            loader = openOgg(encodeOgg(channels, LoopbackOutput::kRate, frames));
        }
        resources.push_back(std::make_unique<SoundResource>(desc, std::move(loader)));
        return resources.back().get();
    }

    ALint sourceInt(const Sound* sound, ALenum what) {
        ALint value = 0;
        alGetSourcei(sound->getSource(), what, &value);
        return value;
    }
    float sourceGain(const Sound* sound) {
        ALfloat gain = -1.0f;
        alGetSourcef(sound->getSource(), AL_GAIN, &gain);
        return gain;
    }
    static float listenerGain() {
        ALfloat gain = -1.0f;
        alGetListenerf(AL_GAIN, &gain);
        return gain;
    }
    void updateTimes(int times) {
        for (int i = 0; i < times; ++i) {
            manager->update();
        }
    }

    ScopedLogCapture log;
    // The application's activity: sound falls silent while it is inactive.
    std::unique_ptr<ScopedApplicationHost> host;
    LoopbackOutput output;
    std::vector<std::unique_ptr<SoundResource>> resources;
    std::unique_ptr<SoundManager> manager;
};

} // namespace VX::test
