// Feeds arbitrary bytes to the movie reader as if they were a movie file, then decodes every
// frame on both paths (planes for the shaders, RGBA on the CPU).
#include <cstdint>
#include <cstring>
#include <vector>

#include "../data_support/memory_files.h"
#include "video/video_surface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    for (bool shaderPath : {true, false}) {
        VX::VideoSurface surface(shaderPath);
        if (surface.open(new fuzzdata::MemoryFile(data, size)) != 0)
            continue;
        for (int frame = 0; frame < 64 && surface.isPlaying(); ++frame) {
            surface.decodeFrame();
            surface.takePlane(shaderPath ? VX::VideoPlaneKind::Luma : VX::VideoPlaneKind::Rgba);
        }
    }
    return 0;
}
