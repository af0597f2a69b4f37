#pragma once
// The floor the engine's frame is measured against: the same sprites drawn by a few lines of bare
// OpenGL in a context of its own on the benchmark's window. One static vertex buffer, one draw
// call per texture, a clear and a swap per frame; nothing else.
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace bare {

struct Placement {
    float x, y;
    int texture;  // 0 or 1
};

class SpriteFrames {
public:
    SpriteFrames() = default;
    SpriteFrames(const SpriteFrames&) = delete;
    SpriteFrames& operator=(const SpriteFrames&) = delete;
    ~SpriteFrames();

    // Makes a context on the window and uploads the two 32 x 32 RGBA images and every placement
    // (grouped by texture). False, with a message, when the context or the shaders fail.
    bool start(SDL_Window* window, int width, int height, const std::vector<uint8_t> image[2],
               const std::vector<Placement>& placements);
    void makeCurrent();
    // Clears, draws the first `count` placements (per texture, in list order) and swaps.
    void frame(int count);
    // Mean milliseconds per frame over `frames` frames, the pipeline drained before and after.
    double meanFrameMs(int count, int frames);

private:
    SDL_Window* mWindow = nullptr;
    SDL_GLContext mContext = nullptr;
    unsigned mProgram = 0, mVao = 0, mBuffer = 0, mTextures[2] = {};
    // Per texture: the first vertex of its group and, per placement count, how many of the first
    // placements fall in that group.
    int mFirst[2] = {};
    std::vector<int> mUpTo[2];
};

} // namespace bare
