#pragma once
// The device part of the render system: device creation, the frame start, batching and draw
// state, view and projection, stencil and colour masks, render targets and shaders.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/device/device.h"
#include "render/quad_clip.h"
#include "render/render_system_base.h"

namespace VX {

class RenderTarget;
class ShaderProgram;
class VertexShader;

// The device and the objects the render system keeps on it.
struct RenderDeviceState {
    std::unique_ptr<gfx::Driver> driver;
    std::unique_ptr<gfx::Device> device;
    gfx::PresentParameters presentParameters;
    gfx::Matrix viewProjection{};
    // Set by the presenting code when present reports a lost device.
    bool deviceLost = false;
    gfx::VertexBuffer* vertexBuffer = nullptr;
    gfx::IndexBuffer* indexBuffer = nullptr;
    // The scene texture and its sprite, made by the first frame that draws its scene there (a
    // scene drawn straight into the back buffer never needs them), at the size the last reset chose.
    Texture* sceneTexture = nullptr;
    Sprite* sceneSprite = nullptr;
    uint32_t sceneWidth = 0;
    uint32_t sceneHeight = 0;
    gfx::Surface* savedBackBuffer = nullptr;
    gfx::Surface* savedDepthSurface = nullptr;
    // Made by the first stencil work or depth target: the driver keeps its storage resident.
    gfx::Surface* sceneDepthStencil = nullptr;
    uint32_t vertexShaderUsage = 0;
    // This frame's scene is drawn straight into the back buffer: the blit would copy the scene
    // texture 1:1 onto the whole window, so the texture and the blit are left out.
    bool sceneInBackBuffer = false;
    // The last frame had to move its scene into the scene texture: the next one starts there.
    bool sceneTextureWanted = false;
    // The main target (scene texture or back buffer) is bound, not an off-screen target.
    bool onMainTarget = true;
    // Stencil writes or tests are on (the back buffer has no stencil).
    bool stencilOn = false;
    // The scene texture is bound with its depth-stencil: stencil work began this frame.
    bool sceneStencilBound = false;
    // The main target holds nothing but this frame's clear.
    bool mainTargetClear = false;
    // The bound off-screen target holds nothing but its last clear (clearTarget), to this colour;
    // binding another target forgets it.
    bool targetClear = false;
    uint32_t targetClearColor = 0;
};

class RenderSystemDX8 : public RenderSystemBase {
public:
    explicit RenderSystemDX8(RenderHost* host);
    ~RenderSystemDX8() override;

    // ---- Device (main thread)
    // Creates the device on the host's window, logs its capabilities and resets. Fatal when no
    // device can be made; returns without a device when the display mode cannot be read.
    void init();
    void logDeviceCaps();
    // Releases the buffers, surfaces and the device itself (shut-down).
    void releaseDevice();
    gfx::Device* getDevice() const;
    // Presents the frame; a lost device sets the device-lost flag. Returns the device's result.
    int32_t present();

    // ---- Frame
    // Handles a lost device, makes the scene texture the target, clears it, sets the projection,
    // begins the scene and locks the vertex buffer. Returns without preparing the frame while the
    // device stays lost. With frame shortcuts on and a scene that the frame end would copy 1:1
    // onto the whole window, the back buffer takes the scene texture's place; anything that needs
    // the texture later in the frame (stencil, distortion, a moved or scaled blit) moves the
    // scene there first, so the pixels are those of the full path either way.
    void beginFrame();
    // The scene texture (with its sprite) and the scene depth-stencil, made at their first use and
    // kept until a reset or releaseIdleSceneTextures; null without a device (or, for the
    // depth-stencil, when the device cannot make it: logged). Main thread.
    Texture* sceneTexture();
    gfx::Surface* sceneDepthStencil();

    // ---- Batching (main thread)
    // Adds the render data to the batch; null, not-ready, empty and fully transparent data are
    // skipped. Quad data whose count is not a multiple of 4 loses its last partial quad, and data
    // over 4000 vertices is drawn in batches of whole quads (or lines).
    void drawRenderData(const RenderData* data);
    // Draws the batch. An opaque batch (see mBatchOpaque) over the plain alpha blend is drawn
    // without blending and alpha test while frame shortcuts are on: the same pixels, cheaper.
    void flush();
    // Texels of the format may read with an alpha below one.
    static bool hasAlpha(gfx::Format format);
    void setBlendMode(int32_t mode);
    void setTextureAddressMode(uint32_t stage, int32_t mode);

    // ---- View and projection
    void setView(const RenderView& view);
    void setProjection(int32_t width, int32_t height);
    const gfx::Matrix& getViewProjectionTransposed() const { return mViewProjectionTransposed; }
    const gfx::Matrix& getIdentityMatrix() const { return mIdentity; }

    // ---- Stencil and colour writes
    void beginStencilWrite();
    void beginStencilTest();
    void disableStencil();
    void clearStencil();
    void setColorWriteMask(bool red, bool green, bool blue, bool alpha);

    // ---- Drawing limited to a rectangle of the virtual screen (main thread, inside a frame)
    // Between these, what is drawn shows only inside `rect`, with the pixels a stencil mask of the
    // rectangle would leave, but without the mask's cost: quads are cut on the CPU (quad_clip.h).
    // From the first draw that cannot be cut so, the rest goes through such a mask instead. No
    // nesting, and no other stencil work in between.
    void beginRectClip(const ClipRect& rect);
    void endRectClip();
    // The drawing since beginRectClip had to fall back on the stencil mask.
    bool rectClipMasked() const { return mRectClipMasked; }
    // Runs `drawing` without drawing anything; true, with the rectangle, when all it hands over is
    // one quad with ready textures, an axis-aligned rectangle no corner of which is clear. A mask
    // drawn so covers that rectangle wherever its texture is not clear.
    bool drawsOneRectangle(const std::function<void()>& drawing, ClipRect& rect);

    // ---- Render targets
    int createRenderTarget(RenderTarget* target, int32_t format, uint32_t width, uint32_t height, bool depth);
    int setRenderTarget(RenderTarget* target);
    int restoreMainRenderTarget();

    // Clears the bound target through the device. An off-screen target cleared in colour then holds
    // nothing but that clear, so a kept picture may stand in on it (the main target's clear is the
    // frame's, made by beginFrame).
    void clearTarget(uint32_t flags, uint32_t argb, float z, uint32_t stencil);
    // Leaves the frame's clear of the main target out while it is bound, nothing has been drawn
    // into it and the device still holds that clear back: the caller covers the whole target with
    // opaque drawing before anything reads, copies or shows it. Only with shortcuts on. True when
    // the clear was left out (the target then holds what it last held, not its clear).
    bool leaveOutMainTargetClear();

    // ---- Pictures of the bound target (main thread, inside a frame; 0 on success, 1 on failure)
    // A picture kept from one frame stands in for the same drawing in a later one: copied, not
    // drawn again. Only a picture that covers everything drawn since the target's clear can stand
    // in. The bound target is the main one or an off-screen one (setRenderTarget).
    // True while nothing has been drawn into the bound target since its clear: the frame's for the
    // main target, clearTarget's for an off-screen one.
    bool isTargetClear() const;
    // Width and height of the bound target; a picture target must have them.
    bool getTargetSize(uint32_t& width, uint32_t& height) const;
    // Copies what the bound target holds (pending geometry drawn first) into the picture.
    int copyTargetTo(RenderTarget* picture);
    // Puts the picture in the bound target's place, pixel for pixel; refused (nothing changes)
    // once something has been drawn into the target since its clear.
    int copyToTarget(RenderTarget* picture);

    // True when a kept picture may stand in for drawing now: shortcuts on, the bound target holding
    // only its clear, no shader program, stencil or colour mask in effect.
    bool canUsePicture() const;
    // What the render data of a key reached: its quads, and whether each was a quad of the plain
    // alpha blend.
    struct DrawingSummary {
        uint32_t quads = 0;
        bool plainAlphaQuads = true;
    };
    // While a key is set, render data is not drawn: what would reach the batch (vertices, textures
    // with their content versions, blend, address and primitive kind, the view) is appended to the
    // key instead, after the bound target's size and clear colour. Render textures change with
    // drawing, not with their version: they set *stable false. A summary, if given, counts what the
    // key holds. Null ends it.
    void setDrawingKey(std::vector<uint8_t>* key, bool* stable, DrawingSummary* summary = nullptr);
    // True when a picture of the main target's size may be laid over it in place of a drawing, one
    // texel per pixel: shortcuts on, the main target of the virtual screen's size bound and seen
    // through the plain view, no shader program, stencil or colour mask in effect, no key taken.
    bool canLayPicture() const;

    // ---- Shaders: 0 on success, 1 on failure.
    int createPixelShader(ShaderProgram* program, const char* source);
    int createVertexShader(VertexShader* shader, const char* source);
    int releasePixelShader(ShaderProgram* program);
    int releaseVertexShader(VertexShader* shader);
    int setShaderProgram(ShaderProgram* program);
    int resetShaderProgram();

    // ---- Distortion map
    void beginDistortion();
    void endDistortion();

    // The virtual screen size (the current platform's resolution).
    static void getVirtualSize(int32_t& width, int32_t& height);

    // The colour beginFrame clears the main target to.
    static constexpr uint32_t kFrameClearColor = 0xFF000000u;

    // Off: every frame goes through the scene texture and a cleared window (pixel comparisons).
    bool mFrameShortcuts = true;
    // Frame ends whose scene blit was a plain copy (copySceneToBackBuffer), counted for the tests.
    uint32_t mSceneBlitCopies = 0;
    // A shader program other than the fixed path is set.
    bool mShaderProgramSet = false;

protected:
    // The device blends the plain alpha way with an alpha test any full alpha passes.
    bool blendsToSource() const;
    // The fixed stage takes its alpha from the diffuse colour and the alpha test rejects 0: a quad
    // whose four corners have alpha 0 leaves no pixel, stencil or depth behind.
    bool clearVerticesDrawNothing() const;

    // True when a blit of the scene at this size and offset is an exact copy onto the whole window.
    bool sceneBlitIsCopy(const Vector2<float>& size, const Vector2<float>& offset) const;
    // Binds the scene texture or, while the scene is drawn there, the back buffer. 0 on success.
    int bindMainTarget();
    // Copies what the back buffer holds of the scene into the scene texture and draws there from
    // now on (rebinding it when the main target is bound). Nothing when already there.
    void moveSceneToTexture();
    // The frame end's blit of the scene texture onto the bound back buffer as a plain copy, when
    // the blit is 1:1 over the whole window anyway: the same pixels without shading a quad over
    // all of them. False (nothing done) when the blit must be drawn.
    bool copySceneToBackBuffer(const Vector2<float>& size, const Vector2<float>& offset);
    // The scene in its texture with the depth-stencil bound, for stencil work on the main target.
    void bindSceneStencil();
    // Creates the vertex and index buffers and sets the default states (reset steps 11 to 18).
    void createDeviceObjects();
    void releaseDeviceObjects();
    // The saved back buffer and depth surface and the scene depth-stencil; the vertex and index
    // buffers. A reset releases them apart, at its own steps.
    void releaseSurfaces();
    void releaseBuffers();
    void setDefaultStates();
    void addVertices(const RenderData& data, const uint8_t* bytes, uint32_t count);
    // The data cut to the clip rectangle and drawn; false (nothing drawn) when it cannot be cut.
    bool drawClipped(const RenderData& data);
    // Writes the clip rectangle into the stencil and tests against it from now on.
    void maskRectClip();
    bool mRectClipOn = false;
    // While drawsOneRectangle runs: the quads handed over, and the first one's shape.
    struct HeldShape {
        uint32_t quads = 0;
        bool rectangle = false;
        ClipRect rect{};
    };
    HeldShape* mHeldShape = nullptr;
    void holdShape(const RenderData& data);
    bool mRectClipMasked = false;
    ClipRect mRectClip{};
    void appendDrawingKey(const RenderData& data);
    std::vector<uint8_t>* mDrawingKey = nullptr;
    bool* mDrawingKeyStable = nullptr;
    DrawingSummary* mDrawingSummary = nullptr;

    gfx::Matrix mViewProjectionTransposed{};
    gfx::Matrix mIdentity{};
};

} // namespace VX
