// Feeds arbitrary bytes to the movie reader as if they were a movie file, then decodes every
// frame on both paths (planes for the shaders, RGBA on the CPU).
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/file.h"
#include "video/video_surface.h"

namespace {

class MemoryFile : public VX::File {
public:
    MemoryFile(const uint8_t* data, size_t size) : mBytes(data, data + size) {}
    std::int32_t read(void* buffer, std::int32_t count) override
    {
        const std::int32_t left = std::int32_t(mBytes.size()) - mPosition;
        const std::int32_t n = count < left ? count : left;
        if (n > 0)
            std::memcpy(buffer, mBytes.data() + mPosition, size_t(n));
        mPosition += n > 0 ? n : 0;
        return n > 0 ? n : 0;
    }
    void close() override {}
    std::int32_t size() const override { return std::int32_t(mBytes.size()); }
    std::int32_t tell() const override { return mPosition; }
    bool open(const std::string&) override { return true; }

private:
    std::vector<uint8_t> mBytes;
    std::int32_t mPosition = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    for (bool shaderPath : {true, false}) {
        VX::VideoSurface surface(shaderPath);
        if (surface.open(new MemoryFile(data, size)) != 0)
            continue;
        for (int frame = 0; frame < 64 && surface.isPlaying(); ++frame) {
            surface.decodeFrame();
            surface.takePlane(shaderPath ? VX::VideoPlaneKind::Luma : VX::VideoPlaneKind::Rgba);
        }
    }
    return 0;
}
