#pragma once
// Machinery both back-ends share: the cached device state (render states, stage states, bound
// objects, transforms, shader constants) with its defaults, CPU-side resources with their lock
// protocol, the default-pool bookkeeping that reset checks, and the lost-device test hook.
// Back-ends derive from these classes and add their own work (GL calls, call logging).

#include <map>
#include <memory>
#include <thread>

#include "platform/device/device.h"

namespace VX::gfx {

// Outlives the device while resources still point to it.
struct DeviceLink {
  bool alive = true;
  int defaultPoolObjects = 0;
  // The device is not multithreaded: everything runs on the thread that created it.
  std::thread::id owner = std::this_thread::get_id();
  // False, with a report on stderr, when called from another thread.
  bool onOwnerThread(const char* call) const;
};

class CommonTexture;

class CommonSurface : public Surface {
 public:
  // A standalone surface (depth-stencil, back buffer) or level 0 of a texture.
  CommonSurface(std::shared_ptr<DeviceLink> link, const SurfaceDesc& desc, CommonTexture* owner);
  ~CommonSurface() override;
  SurfaceDesc getDesc() const override { return mDesc; }
  CommonTexture* texture() const { return mOwner; }
  // The object that decides identity: the texture for a level surface, else the surface itself.
  const void* identity() const;

 protected:
  std::shared_ptr<DeviceLink> mLink;
  SurfaceDesc mDesc;
  CommonTexture* mOwner;  // holds one reference while the surface lives
};

class CommonTexture : public Texture {
 public:
  CommonTexture(std::shared_ptr<DeviceLink> link, const SurfaceDesc& desc);
  ~CommonTexture() override;
  SurfaceDesc getLevelDesc(uint32_t level) const override;
  int32_t getSurfaceLevel(uint32_t level, Surface** out) override;
  int32_t lockRect(uint32_t level, LockedRect* out, uint32_t flags) override;
  int32_t unlockRect(uint32_t level) override;
  const SurfaceDesc& desc() const { return mDesc; }
  // The pixels of the last lock; empty once a back-end that keeps the texels itself has uploaded
  // a discarding lock (see keepsTexels).
  const std::vector<uint8_t>& staging() const { return mStaging; }
  uint32_t pitch() const { return rowPitch(mDesc.format, mDesc.width); }

 protected:
  // Called by unlockRect with the staging block filled.
  virtual void upload() {}
  // True when the back-end holds the uploaded texels itself: the staging copy of a discarding lock
  // is then freed after upload and a later keeping lock reads the texels back (download).
  virtual bool keepsTexels() const { return false; }
  // Fills the staging block (already sized) with the texels the back-end holds.
  virtual void download() {}
  virtual CommonSurface* makeLevelSurface();

  std::shared_ptr<DeviceLink> mLink;
  SurfaceDesc mDesc;
  std::vector<uint8_t> mStaging;
  bool mLocked = false;
  bool mDiscardLock = false;
  bool mUploaded = false;
};

class CommonVertexBuffer : public VertexBuffer {
 public:
  CommonVertexBuffer(std::shared_ptr<DeviceLink> link, uint32_t length, Pool pool);
  ~CommonVertexBuffer() override;
  int32_t lock(uint32_t offset, uint32_t size, uint8_t** data, uint32_t flags) override;
  int32_t unlock() override;
  uint32_t size() const override { return static_cast<uint32_t>(mData.size()); }
  const uint8_t* data() const { return mData.data(); }
  bool locked() const { return mLocked; }
  // Bytes written since the last discard lock (an upper bound the GL back-end uploads).
  uint32_t dirtyEnd() const { return mDirtyEnd; }
  void clearDirty() { mDirtyEnd = 0; }

 protected:
  std::shared_ptr<DeviceLink> mLink;
  Pool mPool;
  std::vector<uint8_t> mData;
  bool mLocked = false;
  uint32_t mDirtyEnd = 0;
};

class CommonIndexBuffer : public IndexBuffer {
 public:
  CommonIndexBuffer(std::shared_ptr<DeviceLink> link, uint32_t length, Pool pool);
  ~CommonIndexBuffer() override;
  int32_t lock(uint32_t offset, uint32_t size, uint8_t** data, uint32_t flags) override;
  int32_t unlock() override;
  uint32_t size() const override { return static_cast<uint32_t>(mData.size()); }
  const uint8_t* data() const { return mData.data(); }
  bool dirty() const { return mDirty; }
  void clearDirty() { mDirty = false; }
  // Test hook: the next lock fails.
  static void failNextLock(bool fail);

 protected:
  std::shared_ptr<DeviceLink> mLink;
  Pool mPool;
  std::vector<uint8_t> mData;
  bool mLocked = false;
  bool mDirty = true;
};

struct ShaderRecord {
  ShaderCode code;
  std::vector<DeclElement> declaration;  // vertex shaders only
};

// Holds the state every back-end must agree on. Back-ends override the calls that do real work
// and call these to keep the cache.
class DeviceCommon : public Device {
 public:
  DeviceCommon(const PresentParameters& params, const Caps& caps);
  ~DeviceCommon() override;

  int32_t testCooperativeLevel() override;
  int32_t reset(PresentParameters* params) override;
  int32_t present() override;
  int32_t getDeviceCaps(Caps* caps) override;
  int32_t getBackBuffer(uint32_t index, Surface** out) override;
  int32_t getRenderTarget(Surface** out) override;
  int32_t getDepthStencilSurface(Surface** out) override;
  int32_t setRenderTarget(Surface* color, Surface* depth) override;
  int32_t getViewport(Viewport* out) override;
  int32_t createTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                        Format format, Pool pool, Texture** out) override;
  int32_t createDepthStencilSurface(uint32_t width, uint32_t height, Format format,
                                    uint32_t multiSample, Surface** out) override;
  int32_t createVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, Pool pool,
                             VertexBuffer** out) override;
  int32_t createIndexBuffer(uint32_t length, uint32_t usage, Format format, Pool pool,
                            IndexBuffer** out) override;
  int32_t setStreamSource(uint32_t stream, VertexBuffer* vb, uint32_t stride) override;
  int32_t setIndices(IndexBuffer* ib, uint32_t baseVertex) override;
  int32_t setVertexShader(uint32_t handleOrFvf) override;
  int32_t setPixelShader(uint32_t handle) override;
  int32_t createVertexShader(const std::vector<DeclElement>& declaration, const ShaderCode& code,
                             uint32_t* handle, uint32_t usage) override;
  int32_t createPixelShader(const ShaderCode& code, uint32_t* handle) override;
  int32_t deleteVertexShader(uint32_t handle) override;
  int32_t deletePixelShader(uint32_t handle) override;
  int32_t setVertexShaderConstant(uint32_t reg, const float* data, uint32_t count) override;
  int32_t setPixelShaderConstant(uint32_t reg, const float* data, uint32_t count) override;
  int32_t setRenderState(RenderState state, uint32_t value) override;
  int32_t getRenderState(RenderState state, uint32_t* value) override;
  int32_t setTextureStageState(uint32_t stage, StageState state, uint32_t value) override;
  int32_t getTextureStageState(uint32_t stage, StageState state, uint32_t* value) override;
  int32_t setTexture(uint32_t stage, Texture* texture) override;
  int32_t setTransform(TransformKind kind, const Matrix& m) override;
  int32_t getTransform(TransformKind kind, Matrix* m) override;
  int32_t clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) override;
  int32_t beginScene() override;
  int32_t endScene() override;
  int32_t drawIndexedPrimitive(Primitive type, uint32_t minIndex, uint32_t numVertices,
                               uint32_t startIndex, uint32_t primCount) override;
  int32_t drawPrimitive(Primitive type, uint32_t startVertex, uint32_t primCount) override;
  int32_t readPixels(Surface* surface, std::vector<uint32_t>* argb, uint32_t* width,
                     uint32_t* height) override;
  int32_t copySurface(Surface* source, Surface* dest) override;
  // Every clear here runs when asked: none waits.
  bool dropWaitingClear() override { return false; }
  // Every filter here is the exact one.
  void setCoarseFiltering(bool) override {}
  void setVerticalSync(bool on) override { mVSync = on; }
  void simulateDeviceLoss(int lostChecks) override;

  // Inspection for tests and back-ends.
  uint32_t renderState(RenderState s) const { return mRS[static_cast<uint32_t>(s)]; }
  uint32_t stageState(uint32_t stage, StageState s) const {
    return mStage[stage][static_cast<uint32_t>(s)];
  }
  Texture* boundTexture(uint32_t stage) const { return mTextures[stage]; }
  uint32_t vertexShader() const { return mVertexShader; }
  uint32_t pixelShader() const { return mPixelShader; }
  int defaultPoolObjects() const { return mLink->defaultPoolObjects; }
  const PresentParameters& presentParameters() const { return mParams; }
  bool inScene() const { return mInScene; }

  static bool isShaderHandle(uint32_t v) { return v >= kFirstHandle; }

 protected:
  static constexpr uint32_t kFirstHandle = 0x10001;
  // Back-ends create their own resource classes.
  virtual CommonTexture* newTexture(const SurfaceDesc& desc);
  virtual CommonSurface* newDepthSurface(const SurfaceDesc& desc);
  virtual CommonVertexBuffer* newVertexBuffer(uint32_t length, Pool pool);
  virtual CommonIndexBuffer* newIndexBuffer(uint32_t length, Pool pool);
  // Restores every cached state to the device defaults and unbinds everything.
  void restoreDefaults();
  // Checks a draw call against the bound objects; Ok when it can go ahead.
  int32_t validateDraw(Primitive type, uint32_t vertexEnd, bool indexed, uint32_t indexEnd) const;
  const ShaderRecord* findShader(uint32_t handle, bool pixel) const;

  std::shared_ptr<DeviceLink> mLink;
  PresentParameters mParams;
  Caps mCaps;
  uint32_t mRS[kRenderStateCount] = {};
  uint32_t mStage[kStageCount][kStageStateCount] = {};
  Texture* mTextures[kStageCount] = {};
  Matrix mWorld{}, mView{}, mProjection{};
  float mVSConst[96][4] = {};
  float mPSConst[8][4] = {};
  uint32_t mVertexShader = 0;
  uint32_t mPixelShader = 0;
  VertexBuffer* mStream = nullptr;
  uint32_t mStride = 0;
  IndexBuffer* mIndices = nullptr;
  uint32_t mBaseVertex = 0;
  CommonSurface* mBackBuffer = nullptr;   // the device's own colour buffer
  CommonSurface* mAutoDepth = nullptr;    // the device's own depth buffer (may be null)
  CommonSurface* mColorTarget = nullptr;  // bound, one reference
  CommonSurface* mDepthTarget = nullptr;  // bound, one reference, may be null
  Viewport mViewport;
  bool mInScene = false;
  bool mVSync = true;
  // Lost-device hook state.
  bool mLoseAtPresent = false;
  bool mLost = false;
  int mLostChecks = 0;
  std::map<uint32_t, ShaderRecord> mVertexShaders, mPixelShaders;
  uint32_t mNextHandle = kFirstHandle;
};

// Identity matrix for defaults.
Matrix identityMatrix();

}  // namespace VX::gfx
