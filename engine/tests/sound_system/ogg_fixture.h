#pragma once
// Ogg Vorbis fixtures encoded at test time, and an OpenAL loopback device that renders the mix
// into memory so that a test can look at real output.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <AL/alc.h>

namespace VX {
class OggVorbisLoader;
}

namespace VX::test {

// sample(frame, channel) in -1..1.
using SampleFn = std::function<float(uint32_t frame, uint32_t channel)>;

// A 440 Hz sine at half scale on every channel.
float sine(uint32_t frame, uint32_t channel);

std::vector<uint8_t> encodeOgg(uint32_t channels, uint32_t rate, uint32_t frames,
                               const SampleFn& sample = sine);

// An opened loader over the bytes (closed when they are unusable).
std::unique_ptr<OggVorbisLoader> openOgg(const std::vector<uint8_t>& bytes,
                                         const char* name = "fixture");

// Loopback device and context (stereo float at 44100 Hz), made current by makeCurrent().
class LoopbackOutput {
public:
    static constexpr int kRate = 44100;
    LoopbackOutput();
    ~LoopbackOutput();
    bool valid() const { return mContext != nullptr; }
    void makeCurrent();
    // Renders frames of the mix; interleaved stereo.
    std::vector<float> render(uint32_t frames);
    // Largest absolute sample of `frames` rendered frames.
    float renderPeak(uint32_t frames);

private:
    ALCdevice* mDevice = nullptr;
    ALCcontext* mContext = nullptr;
};

} // namespace VX::test
