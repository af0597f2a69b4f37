/*
 * Draws 32 x 32 sprites straight through OpenGL and times the frames. start() makes the context,
 * compiles the shaders and turns the placements into one vertex buffer with texture 0's quads
 * first, then texture 1's. It also fills mFirst and mUpTo, from which frame() finds the vertex
 * range to draw for a given count without touching the buffer again. meanFrameMs() selects this
 * context itself, but a direct call to frame() needs makeCurrent() first, because other code may
 * have made another context current on the thread.
 */
#include "bare_sprites.h"

#include "bare_gl.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <chrono>
#include <cstdio>

namespace bare {

namespace {

// Positions arrive in pixels with y downwards. With a width of 1024, uScale.x is 2/1024, so x =
// 512 lands at 0, the centre; the negative uScale.y puts y = 0 at the top edge.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
uniform vec2 uScale;
out vec2 vUv;
void main() {
  gl_Position = vec4(aPosition * uScale + vec2(-1.0, 1.0), 0.0, 1.0);
  vUv = aUv;
}
)";

const char* kFragment = R"(#version 330 core
uniform sampler2D uTexture;
in vec2 vUv;
out vec4 colour;
void main() { colour = texture(uTexture, vUv); }
)";

} // namespace

SpriteFrames::~SpriteFrames()
{
    if (!mContext)
        return;
    // The GL names belong to this context, so it must be current for the deletes, and the window
    // must still exist. Names left at 0 by a failed start() are ignored by them.
    makeCurrent();
    glDeleteTextures(2, mTextures);
    glDeleteBuffers(1, &mBuffer);
    glDeleteVertexArrays(1, &mVao);
    glDeleteProgram(mProgram);
    SDL_GL_MakeCurrent(mWindow, nullptr);
    SDL_GL_DeleteContext(mContext);
}

bool SpriteFrames::start(SDL_Window* window, int width, int height, const std::vector<uint8_t> image[2],
                         const std::vector<Placement>& placements)
{
    mWindow = window;
    mContext = SDL_GL_CreateContext(window);
    if (!mContext) {
        std::fprintf(stderr, "bare context: %s\n", SDL_GetError());
        return false;
    }
    makeCurrent();
    // The swap interval applies to the current context, hence after makeCurrent().
    SDL_GL_SetSwapInterval(0);

    mProgram = bench_gl::linkProgram(kVertex, kFragment, "bare");
    if (!mProgram)
        return false;
    glUseProgram(mProgram);
    glUniform2f(glGetUniformLocation(mProgram, "uScale"), 2.0f / float(width), -2.0f / float(height));
    glUniform1i(glGetUniformLocation(mProgram, "uTexture"), 0);

    glGenTextures(2, mTextures);
    for (int t = 0; t < 2; ++t) {
        glBindTexture(GL_TEXTURE_2D, mTextures[t]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 32, 32, 0, GL_RGBA, GL_UNSIGNED_BYTE, image[t].data());
    }

    // Two triangles per sprite, grouped by texture so that each texture is one draw call.
    std::vector<float> vertices;
    vertices.reserve(placements.size() * 24);
    for (int t = 0; t < 2; ++t) {
        mFirst[t] = int(vertices.size() / 4);
        // Entry n counts this texture's sprites among the first n placements. Textures 0, 1, 0
        // give {0, 1, 1, 2} for texture 0 and {0, 0, 1, 1} for texture 1.
        mUpTo[t].assign(1, 0);
        for (const Placement& p : placements) {
            mUpTo[t].push_back(mUpTo[t].back() + (p.texture == t ? 1 : 0));
            if (p.texture != t)
                continue;
            const float l = p.x, r = p.x + 32.0f, top = p.y, b = p.y + 32.0f;
            const float quad[6][4] = {{l, top, 0, 0}, {r, top, 1, 0}, {r, b, 1, 1},
                                      {r, b, 1, 1},   {l, b, 0, 1},   {l, top, 0, 0}};
            for (const auto& v : quad)
                vertices.insert(vertices.end(), v, v + 4);
        }
    }
    glGenVertexArrays(1, &mVao);
    glBindVertexArray(mVao);
    glGenBuffers(1, &mBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, mBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<void*>(8));

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glViewport(0, 0, width, height);
    // GL keeps an error until it is read, so this one check covers the calls above.
    return glGetError() == GL_NO_ERROR;
}

void SpriteFrames::makeCurrent() { SDL_GL_MakeCurrent(mWindow, mContext); }

void SpriteFrames::frame(int count)
{
    glClear(GL_COLOR_BUFFER_BIT);
    for (int t = 0; t < 2; ++t) {
        // count is an unchecked index: it must lie between 0 and the number of placements given to
        // start().
        const int sprites = mUpTo[t][size_t(count)];
        if (sprites == 0)
            continue;
        glBindTexture(GL_TEXTURE_2D, mTextures[t]);
        glDrawArrays(GL_TRIANGLES, mFirst[t], sprites * 6);
    }
    SDL_GL_SwapWindow(mWindow);
}

double SpriteFrames::meanFrameMs(int count, int frames)
{
    makeCurrent();
    // Work queued earlier must not fall into the timed span; frames must be above 0 for the
    // division.
    glFinish();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i)
        frame(count);
    glFinish();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(end - start).count() / frames;
}

} // namespace bare
