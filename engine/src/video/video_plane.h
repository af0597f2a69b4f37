#pragma once
// One frame buffer of a video surface as the decoder fills it and the upload pass reads it:
// luma (1 byte per pixel), chroma (U then V per texel, half size on each axis) or RGBA.
// Threads: guarded by the owning surface's plane mutex.
#include <array>
#include <cstdint>
#include <memory>

namespace VX {

class Sprite;
class Texture;

enum class VideoPlaneKind : std::int32_t { Rgba = 0, Luma = 1, Chroma = 2 };

struct VideoPlane
{
    std::unique_ptr<std::uint8_t[]> buffer;
    std::uint32_t size = 0;  // bytes
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool newData = false;  // the buffer holds a frame not yet uploaded
    VideoPlaneKind kind = VideoPlaneKind::Rgba;
    std::uint32_t bytesPerPixel = 4;
    // Three textures, so that the upload writes one that is not being drawn; `current` is the
    // one drawn. Made by the texture manager, destroyed with the plane.
    std::array<Texture*, 3> textures{};
    std::array<Sprite*, 3> sprites{};  // each shows the texture of the same index
    std::uint32_t current = 0;
    bool ready = false;  // the textures and sprites exist

    // The texture format and copy layout of the plane's kind.
    std::int32_t textureFormat() const;
    std::int32_t copyLayout() const;

    // Sizes the buffer for a frame of the given encoded size; the chroma plane halves both sides.
    void allocate(VideoPlaneKind planeKind, std::uint32_t frameWidth, std::uint32_t frameHeight);
    // Frees the buffer and destroys the sprites and textures.
    void free();
};

// The next power of two at or above the value (1 for 0).
std::uint32_t nextPowerOfTwo(std::uint32_t value);

// The frame's planes as the decoder hands them over.
struct YuvFrame
{
    const std::uint8_t* y = nullptr;
    const std::uint8_t* u = nullptr;
    const std::uint8_t* v = nullptr;
    std::int32_t yWidth = 0, yHeight = 0, yStride = 0;
    std::int32_t uvWidth = 0, uvHeight = 0, uvStride = 0;
};

// True when the frame has the 4:2:0 layout of planes sized for (width, height).
bool frameFitsPlanes(const YuvFrame& frame, std::uint32_t width, std::uint32_t height);
// Copies Y rows into the luma plane and interleaves U and V into the chroma plane.
void copyYuvPlanes(const YuvFrame& frame, VideoPlane& luma, VideoPlane& chroma);
// Converts the frame into the RGBA plane: R, G, B, 255 per pixel.
void convertYuvToRgba(const YuvFrame& frame, VideoPlane& rgba);

} // namespace VX
