#pragma once
// The renderer singleton through which everything on screen is drawn. It owns the device, one
// dynamic vertex buffer with a static quad index buffer, the scene texture the whole frame is drawn
// into (in virtual-screen coordinates) and the distortion map. At the end of every frame it copies
// the scene texture into the window, fitted and centred, optionally through the distortion shader,
// and lets the host draw its cursor on top. A lost device is rebuilt in a fixed order.
//
// Frame protocol: beginFrame; any drawing; renderFrame; present.
// Threads: main thread only. Work of other threads that needs the device (texture uploads, video
// frames) is queued and done at the end of renderFrame.
// Errors: device failures the engine cannot go on without are fatal (raiseError, source
// "render_system_dx8"); the rest are log lines.
#include "core/singleton.h"
#include "render/frame_texture_source.h"
#include "render/render_system_dx8.h"
#include "render/render_target.h"
#include "render/shader_program.h"

namespace VX {

class RenderSystem final : public RenderSystemDX8, public Singleton<RenderSystem> {
public:
    // No device until init.
    explicit RenderSystem(RenderHost* host);
    ~RenderSystem() override;

    // Rebuilds every device resource in a fixed order and notifies listeners with code 1.
    void reset();
    // Fade, blit of the scene into the window (through the distortion shader when the map was
    // drawn), cursor, end of the scene, then the queued texture and video work.
    void renderFrame();
    // Clears the window to one colour (0xAARRGGBB) and presents it at once, outside any frame: a
    // picture for the time the first frame still needs. Nothing without a device or in a frame.
    void showPlainFrame(uint32_t argb);

    // A pooled target of that size, depth flag and format (a TextureFormat; 0 takes the back
    // buffer's), or null when all eight slots are busy.
    RenderTarget* acquireRenderTarget(uint32_t width, uint32_t height, bool depth, int32_t format = 0);
    // Gives the textures of pooled targets nobody holds back to the driver, from the last slot down
    // to the first one held; the next acquire makes them again. Screens that blurred nothing
    // need not keep what an earlier screen's blur used.
    void releaseIdleRenderTargets();
    // Between frames (nothing inside one): gives the scene texture, the distortion map and, unless
    // stencil is left on, the scene depth-stencil back to the driver; the first frame that needs one
    // makes it again. A screen that draws its scene straight into the window need not keep what an
    // earlier screen's stencil, distortion or scaled blit used.
    void releaseIdleSceneTextures();
    // Shader text read whole from the package "default". 0 on success, 1 on failure.
    int loadPixelShader(ShaderProgram* program, const char* fileName);
    int loadVertexShader(VertexShader* shader, const char* fileName);
    // Releases both parts; 1 when either was not created or failed (so always 1 without a vertex
    // shader), else 0. Clears the ready flag.
    int releaseShaderProgram(ShaderProgram* program);
    void applyDistortionShader();
    void removeDistortionShader();

    // Debug lines through the batch: green, or in the given colour.
    void drawLine(const Vector2<float>& from, const Vector2<float>& to);
    void drawColoredLine(const Vector2<float>& from, const Vector2<float>& to, const Color& color);

    RenderTarget mRenderTargets[8];
    ShaderProgram* mDistortionProgram;
    // The movies' texture copies at the end of every frame (null: none).
    void setFrameTextureSource(FrameTextureSource* source) { mFrameTextureSource = source; }
    FrameTextureSource* getFrameTextureSource() const { return mFrameTextureSource; }

private:
    FrameTextureSource* mFrameTextureSource = nullptr;

    void destroySceneResources();
    void createSceneResources();
    void prepareLineGeometry();
};

} // namespace VX
