#pragma once
// The graphics device: a fixed-function style 3D device with counted resources, shaped like the API
// the renderer was designed on. Two back-ends implement it: OpenGL 3.3 core over the window's
// (or an off-screen) SDL GL context, and a recording back-end that logs every call for tests.
//
// Threads: a device and everything it created are used on the thread that created the device.
// Ownership: create* calls return objects with one reference; the caller gives it back with
// release(). Objects bound to the device (textures on stages, buffers, render targets) hold one
// more reference while bound, so releasing a bound object is safe.
// Errors: calls return a Result; nothing here throws or aborts on bad input.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/device/device_types.h"
#include "platform/device/shader_ir.h"

namespace VX::gfx {

// Base of every device object: an intrusive reference count.
class Resource {
 public:
  Resource(const Resource&) = delete;
  Resource& operator=(const Resource&) = delete;
  uint32_t addRef() { return ++mRefs; }
  // Drops one reference; deletes the object at zero. Returns the references left.
  uint32_t release();
  uint32_t refCount() const { return mRefs; }

 protected:
  Resource() = default;
  virtual ~Resource() = default;

 private:
  uint32_t mRefs = 1;
};

class Surface : public Resource {
 public:
  virtual SurfaceDesc getDesc() const = 0;
};

class Texture : public Resource {
 public:
  virtual SurfaceDesc getLevelDesc(uint32_t level) const = 0;
  // The level's surface with one added reference (only level 0 exists).
  virtual int32_t getSurfaceLevel(uint32_t level, Surface** out) = 0;
  // Lock hands out a CPU block of rowCount(format, h) rows at the returned pitch; unlock uploads
  // it. Render targets cannot be locked.
  virtual int32_t lockRect(uint32_t level, LockedRect* out, uint32_t flags) = 0;
  virtual int32_t unlockRect(uint32_t level) = 0;
};

class VertexBuffer : public Resource {
 public:
  // offset and size 0 lock the whole buffer.
  virtual int32_t lock(uint32_t offset, uint32_t size, uint8_t** data, uint32_t flags) = 0;
  virtual int32_t unlock() = 0;
  virtual uint32_t size() const = 0;
};

class IndexBuffer : public Resource {
 public:
  virtual int32_t lock(uint32_t offset, uint32_t size, uint8_t** data, uint32_t flags) = 0;
  virtual int32_t unlock() = 0;
  virtual uint32_t size() const = 0;
};

// A shader as assembleShader leaves it: validated, ready for the device. Opaque to callers.
struct ShaderCode {
  shader::Program program;
  uint32_t version() const { return program.version; }
  bool isPixelShader() const { return program.version != 0 && program.pixel(); }
  bool empty() const { return program.version == 0; }
};

// Assembles shader text (ps.1.1 to ps.1.4, vs.1.1). On failure returns ErrInvalidCall and a
// readable message in errors ("line N: ..."); never crashes on any input.
int32_t assembleShader(const char* text, size_t length, ShaderCode* code, std::string* errors);

class Device {
 public:
  virtual ~Device() = default;

  // Ok, ErrDeviceLost (cannot reset yet) or ErrDeviceNotReset (reset now).
  virtual int32_t testCooperativeLevel() = 0;
  // Fails with ErrInvalidCall while any default-pool object is alive. Restores every state to
  // its default and makes the back buffer the render target again.
  virtual int32_t reset(PresentParameters* params) = 0;
  virtual int32_t present() = 0;

  virtual int32_t getDeviceCaps(Caps* caps) = 0;
  virtual int32_t getBackBuffer(uint32_t index, Surface** out) = 0;
  virtual int32_t getRenderTarget(Surface** out) = 0;
  virtual int32_t getDepthStencilSurface(Surface** out) = 0;
  // depth may be null. Resets the viewport to the whole colour target.
  virtual int32_t setRenderTarget(Surface* color, Surface* depth) = 0;
  virtual int32_t getViewport(Viewport* out) = 0;

  virtual int32_t createTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                Format format, Pool pool, Texture** out) = 0;
  virtual int32_t createDepthStencilSurface(uint32_t width, uint32_t height, Format format,
                                            uint32_t multiSample, Surface** out) = 0;
  virtual int32_t createVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, Pool pool,
                                     VertexBuffer** out) = 0;
  virtual int32_t createIndexBuffer(uint32_t length, uint32_t usage, Format format, Pool pool,
                                    IndexBuffer** out) = 0;

  virtual int32_t setStreamSource(uint32_t stream, VertexBuffer* vb, uint32_t stride) = 0;
  virtual int32_t setIndices(IndexBuffer* ib, uint32_t baseVertex) = 0;

  // A vertex-format code (fixed path) or a handle from createVertexShader.
  virtual int32_t setVertexShader(uint32_t handleOrFvf) = 0;
  virtual int32_t setPixelShader(uint32_t handle) = 0;
  virtual int32_t createVertexShader(const std::vector<DeclElement>& declaration,
                                     const ShaderCode& code, uint32_t* handle, uint32_t usage) = 0;
  virtual int32_t createPixelShader(const ShaderCode& code, uint32_t* handle) = 0;
  virtual int32_t deleteVertexShader(uint32_t handle) = 0;
  virtual int32_t deletePixelShader(uint32_t handle) = 0;
  virtual int32_t setVertexShaderConstant(uint32_t reg, const float* data, uint32_t count) = 0;
  virtual int32_t setPixelShaderConstant(uint32_t reg, const float* data, uint32_t count) = 0;

  virtual int32_t setRenderState(RenderState state, uint32_t value) = 0;
  virtual int32_t getRenderState(RenderState state, uint32_t* value) = 0;
  virtual int32_t setTextureStageState(uint32_t stage, StageState state, uint32_t value) = 0;
  virtual int32_t getTextureStageState(uint32_t stage, StageState state, uint32_t* value) = 0;
  virtual int32_t setTexture(uint32_t stage, Texture* texture) = 0;
  virtual int32_t setTransform(TransformKind kind, const Matrix& m) = 0;
  virtual int32_t getTransform(TransformKind kind, Matrix* m) = 0;

  // Clears the whole current target; not limited by the colour, depth or stencil write masks.
  virtual int32_t clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) = 0;
  virtual int32_t beginScene() = 0;
  virtual int32_t endScene() = 0;
  virtual int32_t drawIndexedPrimitive(Primitive type, uint32_t minIndex, uint32_t numVertices,
                                       uint32_t startIndex, uint32_t primCount) = 0;
  virtual int32_t drawPrimitive(Primitive type, uint32_t startVertex, uint32_t primCount) = 0;

  // Not part of the classic set. Reads a render target, a texture's level 0 or the back buffer as
  // 0xAARRGGBB words, top row first (pixel tests and screenshots).
  virtual int32_t readPixels(Surface* surface, std::vector<uint32_t>* argb, uint32_t* width,
                             uint32_t* height) = 0;
  // Not part of the classic set. Copies the whole of one colour surface (the back buffer or a
  // render texture's level) into another of the same size, pixel for pixel, whatever the write
  // masks say. ErrInvalidCall for depth surfaces and differing sizes.
  virtual int32_t copySurface(Surface* source, Surface* dest) = 0;
  // Not part of the classic set. Leaves out the bound colour target's clear while it has not run
  // yet (a back-end may hold a clear until the target's next use): the caller covers every pixel
  // with opaque drawing before the target is read, copied or shown. True when one was left out.
  virtual bool dropWaitingClear() = 0;
  // Not part of the classic set. With true, the draws that follow may filter a scaled texture at
  // 8-bit fixed point where that is cheaper: a level or two from the exact filter, for a picture
  // whose tolerance allows it (the blurred backdrop under a window). False puts the exact filter
  // back. Main thread, as every call.
  virtual void setCoarseFiltering(bool on) = 0;
  // Swap interval for present: true waits for the vertical retrace where the display offers it.
  virtual void setVerticalSync(bool on) = 0;

  // Test hook: the next present reports ErrDeviceLost, then testCooperativeLevel reports
  // ErrDeviceLost lostChecks times and ErrDeviceNotReset until the next reset.
  virtual void simulateDeviceLoss(int lostChecks) = 0;
};

// The device factory: the one place that chooses a back-end.
enum class Backend { OpenGL, Recording };

class Driver {
 public:
  virtual ~Driver() = default;
  virtual int32_t getAdapterDisplayMode(uint32_t adapter, DisplayMode* mode) = 0;
  virtual int32_t getDeviceCaps(uint32_t adapter, DeviceType type, Caps* caps) = 0;
  virtual int32_t checkDeviceFormat(uint32_t adapter, DeviceType type, Format displayFormat,
                                    uint32_t usage, ResourceType rtype, Format check) = 0;
  // The device draws into params->deviceWindow (GL) or nowhere (recording). behaviourFlags is
  // one of CreateFlag; the device is owned by the caller.
  virtual int32_t createDevice(uint32_t adapter, DeviceType type, WindowHandle window,
                               uint32_t behaviourFlags, PresentParameters* params,
                               std::unique_ptr<Device>* out) = 0;
};

// The back-end of createDriver(): Recording when the environment sets VX_GFX=recording,
// otherwise OpenGL. Tests select one explicitly.
Backend defaultBackend();
std::unique_ptr<Driver> createDriver(Backend backend);

// For a window the GL back-end will draw into: call before SDL_CreateWindow (sets the GL context
// attributes) and add windowFlags() to the window's creation flags.
void prepareWindowAttributes();
uint32_t windowFlags();

}  // namespace VX::gfx
