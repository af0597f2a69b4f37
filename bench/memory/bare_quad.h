#pragma once
// The floor under the game's resident size: a program that only opens the same kind of GL 3.3 core
// context in the window, draws one textured quad over it each frame and presents it. Nothing of the
// engine runs; what it holds is the driver's and the window system's. Thread: main thread.
#include <SDL.h>

namespace bare_quad {

// Frames drawn before the program is measured, as many as the game's menu is drawn before it is.
constexpr int kFrames = 300;

// Draws and presents `frames` frames in `window` (width x height), then runs `measure` with the
// context still current. False, said on stderr, when no context, shader or texture could be made.
template <class Measure>
bool run(SDL_Window* window, int width, int height, int frames, Measure&& measure);

// The drawing alone; run() wraps it.
class Program
{
public:
    Program(SDL_Window* window, int width, int height);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool ready() const { return mReady; }
    void frame();

private:
    SDL_Window* mWindow;
    SDL_GLContext mContext = nullptr;
    unsigned mProgram = 0, mTexture = 0, mBuffer = 0, mVao = 0;
    bool mReady = false;
};

template <class Measure>
bool run(SDL_Window* window, int width, int height, int frames, Measure&& measure)
{
    Program program(window, width, height);
    if (!program.ready())
        return false;
    for (int i = 0; i < frames; ++i)
        program.frame();
    measure();
    return true;
}

} // namespace bare_quad
