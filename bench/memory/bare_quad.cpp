/*
 * Sets up a GL context and everything one textured quad needs, then draws and presents that quad
 * on each call. The constructor does the setup in order and stops at the first failure, leaving
 * mReady false, so callers must check ready() before frame(). The program, texture and vertex
 * array stay bound from construction, and frame() relies on that because it binds nothing itself.
 */
#include "bare_quad.h"

#include "bare_gl.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace bare_quad {

namespace {

const char* kQuadVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
out vec2 vUv;
void main() {
  gl_Position = vec4(aPosition, 0.0, 1.0);
  vUv = aPosition * 0.5 + 0.5;
}
)";

const char* kQuadFragment = R"(#version 330 core
uniform sampler2D uTexture;
in vec2 vUv;
out vec4 colour;
void main() { colour = texture(uTexture, vUv); }
)";

// The texture's side: small, so that the figure is the driver's and not the picture's.
constexpr int kSide = 64;

} // namespace

Program::Program(SDL_Window* window, int width, int height) : mWindow(window)
{
    mContext = SDL_GL_CreateContext(window);
    if (!mContext) {
        std::fprintf(stderr, "bare quad context: %s\n", SDL_GetError());
        return;
    }
    SDL_GL_MakeCurrent(window, mContext);
    SDL_GL_SetSwapInterval(0);

    mProgram = bench_gl::linkProgram(kQuadVertex, kQuadFragment, "bare quad");
    if (!mProgram)
        return;
    glUseProgram(mProgram);
    glUniform1i(glGetUniformLocation(mProgram, "uTexture"), 0);

    // A checker, so the quad samples something that varies.
    std::vector<std::uint8_t> pixels(std::size_t(kSide) * kSide * 4);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            std::uint8_t* p = &pixels[(std::size_t(y) * kSide + std::size_t(x)) * 4];
            // Cells are 8 texels wide: x=8, y=0 gives 1, odd, so 220; x=8, y=8 gives 2, even, so
            // 40.
            const std::uint8_t level = ((x / 8 + y / 8) % 2) ? 220 : 40;
            p[0] = level;
            // The largest x is 63, and 63 * 4 = 252 still fits a byte.
            p[1] = std::uint8_t(x * 4);
            p[2] = std::uint8_t(y * 4);
            p[3] = 255;
        }
    glGenTextures(1, &mTexture);
    glBindTexture(GL_TEXTURE_2D, mTexture);
    // The default minifying filter reads mipmaps; with only level 0 uploaded, the texture would be
    // incomplete without this.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSide, kSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());

    // Two triangles sharing the diagonal from (-1,-1) to (1,1) cover the viewport; the vertex
    // shader maps -1 to 0 and 1 to 1 for the texture coordinates.
    const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    glGenVertexArrays(1, &mVao);
    glBindVertexArray(mVao);
    glGenBuffers(1, &mBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, mBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
    glViewport(0, 0, width, height);
    // GL keeps an error until it is read, so one check here covers the calls above.
    mReady = glGetError() == GL_NO_ERROR;
    if (!mReady)
        std::fprintf(stderr, "bare quad: a GL error while setting up\n");
}

Program::~Program()
{
    if (!mContext)
        return;
    SDL_GL_MakeCurrent(mWindow, mContext);
    // Names still zero after a setup that stopped early are ignored by the glDelete calls.
    glDeleteTextures(1, &mTexture);
    glDeleteBuffers(1, &mBuffer);
    glDeleteVertexArrays(1, &mVao);
    glDeleteProgram(mProgram);
    SDL_GL_MakeCurrent(mWindow, nullptr);
    SDL_GL_DeleteContext(mContext);
}

void Program::frame()
{
    glClear(GL_COLOR_BUFFER_BIT);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    SDL_GL_SwapWindow(mWindow);
    // Waits for the GL to complete the frame, so work doesn't queue up across frames.
    glFinish();
}

} // namespace bare_quad
