/*
 * Implements the part of the graphics device that needs no graphics API: it stores state, counts
 * references, checks arguments and tracks device loss, but draws nothing itself. Resources share a
 * DeviceLink with the device, through which they check the calling thread and count live
 * default-pool objects; reset reads that count and refuses while one remains. Draw calls depend on
 * earlier calls, since validateDraw wants an open scene, a stream with a stride and, for indexed
 * draws, an index buffer. Each bound object holds a reference that rebinding, reset or destruction
 * gives back.
 */
#include "platform/device/device_common.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace VX::gfx {

uint32_t Resource::release() {
  // The count is kept in a local because mRefs is gone once the object deletes itself.
  uint32_t left = --mRefs;
  if (left == 0) delete this;
  return left;
}

bool isCompressed(Format f) {
  return f == Format::DXT1 || f == Format::DXT3 || f == Format::DXT5;
}

// Zero for every format not listed, block-compressed and depth formats included; rowPitch has to
// deal with compressed ones before it multiplies by this.
uint32_t bytesPerPixel(Format f) {
  switch (f) {
    case Format::A8R8G8B8:
    case Format::X8R8G8B8:
      return 4;
    case Format::A8L8:
      return 2;
    case Format::L8:
      return 1;
    default:
      return 0;
  }
}

// Compressed formats store 4x4 blocks, so the width is rounded up to whole blocks of 8 bytes
// (DXT1) or 16 (DXT3, DXT5). A width of 10 makes 3 blocks: 24 bytes in DXT1, 48 in DXT5. In A8L8
// the same width takes 20 bytes.
uint32_t rowPitch(Format f, uint32_t width) {
  if (f == Format::DXT1) return ((width + 3) / 4) * 8;
  if (isCompressed(f)) return ((width + 3) / 4) * 16;
  return width * bytesPerPixel(f);
}

// Counts rows of storage, not of pixels: a compressed height of 10 gives 3 block rows. Pitch times
// this count is the size of a locked level.
uint32_t rowCount(Format f, uint32_t height) {
  return isCompressed(f) ? (height + 3) / 4 : height;
}

uint32_t declTypeSize(DeclType t) {
  switch (t) {
    case DeclType::Float1:
      return 4;
    case DeclType::Float2:
      return 8;
    case DeclType::Float3:
      return 12;
    case DeclType::Float4:
      return 16;
    case DeclType::Color:
      return 4;
  }
  // Reached only by a value outside the enumeration.
  return 0;
}

// Rows of a times columns of b. For row vectors the product applies a first and then b, so the
// order of the arguments matters. The result is built apart from the inputs, so assigning it back
// to one of them is fine.
Matrix multiply(const Matrix& a, const Matrix& b) {
  Matrix r{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float s = 0.0f;
      for (int k = 0; k < 4; ++k) s += a.m[i][k] * b.m[k][j];
      r.m[i][j] = s;
    }
  return r;
}

Matrix identityMatrix() {
  Matrix m{};
  for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
  return m;
}

// Logs the offending call by name and leaves the refusal to the caller, which returns
// ErrInvalidCall.
bool DeviceLink::onOwnerThread(const char* call) const {
  if (std::this_thread::get_id() == owner) return true;
  std::fprintf(stderr, "ERROR: graphics device call %s from a thread other than the device's\n", call);
  return false;
}

// ---- resources -------------------------------------------------------------------------------

CommonSurface::CommonSurface(std::shared_ptr<DeviceLink> link, const SurfaceDesc& desc,
                             CommonTexture* owner)
    : mLink(std::move(link)), mDesc(desc), mOwner(owner) {
  // A level surface keeps its texture alive and is not counted itself, because the texture already
  // is. Only a free-standing depth surface in the default pool adds to the count that blocks
  // reset.
  if (mOwner) {
    mOwner->addRef();
  } else if (mDesc.pool == Pool::Default && (mDesc.usage & Usage::DepthStencil)) {
    ++mLink->defaultPoolObjects;
  }
}

CommonSurface::~CommonSurface() {
  // Mirrors the constructor's conditions exactly; if the two differed, the count would drift and
  // reset would fail or pass wrongly.
  if (mOwner) {
    mOwner->release();
  } else if (mDesc.pool == Pool::Default && (mDesc.usage & Usage::DepthStencil)) {
    --mLink->defaultPoolObjects;
  }
}

// getSurfaceLevel makes a new surface object on each call, so pointers can't tell whether two
// surfaces share storage. The texture's address can; a surface without a texture stands for
// itself.
const void* CommonSurface::identity() const {
  return mOwner ? static_cast<const void*>(mOwner) : static_cast<const void*>(this);
}

CommonTexture::CommonTexture(std::shared_ptr<DeviceLink> link, const SurfaceDesc& desc)
    : mLink(std::move(link)), mDesc(desc) {
  if (mDesc.pool == Pool::Default) ++mLink->defaultPoolObjects;
}

CommonTexture::~CommonTexture() {
  if (mDesc.pool == Pool::Default) --mLink->defaultPoolObjects;
}

// Usage and pool are copied from the texture, which is what lets the surface of a render texture
// pass the usage test in setRenderTarget.
SurfaceDesc CommonTexture::getLevelDesc(uint32_t) const {
  SurfaceDesc d = mDesc;
  d.type = ResourceType::Surface;
  return d;
}

CommonSurface* CommonTexture::makeLevelSurface() {
  // The new surface starts with one reference, which goes to the caller, and takes one on this
  // texture. The caller may therefore release the texture first.
  return new CommonSurface(mLink, getLevelDesc(0), this);
}

int32_t CommonTexture::getSurfaceLevel(uint32_t level, Surface** out) {
  if (!out || level != 0) return ErrInvalidCall;
  *out = makeLevelSurface();
  return Ok;
}

int32_t CommonTexture::lockRect(uint32_t level, LockedRect* out, uint32_t flags) {
  if (!mLink->onOwnerThread("lockRect")) return ErrInvalidCall;
  // One lock at a time; a second before unlockRect is refused and leaves the first one intact.
  if (!out || level != 0 || mLocked) return ErrInvalidCall;
  if (mDesc.usage & Usage::RenderTarget) return ErrInvalidCall;
  // For a 64x64 DXT1 texture this is a pitch of 128 times 16 block rows, 2048 bytes.
  size_t bytes = size_t(pitch()) * rowCount(mDesc.format, mDesc.height);
  mDiscardLock = (flags & LockFlag::Discard) != 0;
  // The sizes differ on the first lock and again after unlockRect has freed the block. A block
  // that was kept is handed out as it is, with its earlier contents.
  if (mStaging.size() != bytes) {
    mStaging.assign(bytes, 0);
    // A lock that keeps the contents sees what was uploaded, even after the copy was freed.
    if (!mDiscardLock && mUploaded && keepsTexels()) download();
  }
  out->pitch = static_cast<int32_t>(pitch());
  out->bits = mStaging.data();
  mLocked = true;
  return Ok;
}

int32_t CommonTexture::unlockRect(uint32_t level) {
  if (!mLink->onOwnerThread("unlockRect")) return ErrInvalidCall;
  if (level != 0 || !mLocked) return ErrInvalidCall;
  mLocked = false;
  // Has to run before the block is freed below, as the staging copy holds what the caller wrote.
  upload();
  mUploaded = true;
  // A texture filled once (a decoded image) keeps no second copy of its pixels; one updated in
  // place (video frames) keeps its block, so that each frame costs no read-back.
  if (mDiscardLock && keepsTexels()) std::vector<uint8_t>().swap(mStaging);
  return Ok;
}

CommonVertexBuffer::CommonVertexBuffer(std::shared_ptr<DeviceLink> link, uint32_t length,
                                       Pool pool)
    : mLink(std::move(link)), mPool(pool), mData(length) {
  if (mPool == Pool::Default) ++mLink->defaultPoolObjects;
}

CommonVertexBuffer::~CommonVertexBuffer() {
  if (mPool == Pool::Default) --mLink->defaultPoolObjects;
}

int32_t CommonVertexBuffer::lock(uint32_t offset, uint32_t size, uint8_t** data, uint32_t flags) {
  if (!mLink->onOwnerThread("lock") || !data || mLocked) return ErrInvalidCall;
  // Size 0 means "from offset to the end": offset 40 in a 100-byte buffer gives 60. The min stops
  // the subtraction from wrapping for an offset past the end, which the next test then rejects.
  if (size == 0) size = static_cast<uint32_t>(mData.size()) - std::min<uint32_t>(offset, mData.size());
  // Added in 64 bits, so a large offset plus size cannot wrap round and pass.
  if (uint64_t(offset) + size > mData.size()) return ErrInvalidCall;
  if (flags & LockFlag::Discard) mDirtyEnd = 0;
  // mDirtyEnd is the end of the furthest range locked since the last discard: locks of 0-64 and
  // then 32-48 leave it at 64. It marks an upper limit only, with no record of where the changes
  // start.
  mDirtyEnd = std::max(mDirtyEnd, offset + size);
  *data = mData.data() + offset;
  mLocked = true;
  return Ok;
}

int32_t CommonVertexBuffer::unlock() {
  if (!mLocked) return ErrInvalidCall;
  mLocked = false;
  return Ok;
}

// Shared by all index buffers and used up by one lock, whichever buffer is locked next.
static bool sFailNextIndexLock = false;

void CommonIndexBuffer::failNextLock(bool fail) { sFailNextIndexLock = fail; }

CommonIndexBuffer::CommonIndexBuffer(std::shared_ptr<DeviceLink> link, uint32_t length, Pool pool)
    : mLink(std::move(link)), mPool(pool), mData(length) {
  if (mPool == Pool::Default) ++mLink->defaultPoolObjects;
}

CommonIndexBuffer::~CommonIndexBuffer() {
  if (mPool == Pool::Default) --mLink->defaultPoolObjects;
}

int32_t CommonIndexBuffer::lock(uint32_t offset, uint32_t size, uint8_t** data, uint32_t) {
  if (!mLink->onOwnerThread("lock") || !data || mLocked) return ErrInvalidCall;
  // Tested after the basic argument checks, so a lock refused by those does not use up the
  // requested failure.
  if (sFailNextIndexLock) {
    sFailNextIndexLock = false;
    return ErrInvalidCall;
  }
  if (size == 0) size = static_cast<uint32_t>(mData.size()) - std::min<uint32_t>(offset, mData.size());
  if (uint64_t(offset) + size > mData.size()) return ErrInvalidCall;
  *data = mData.data() + offset;
  mLocked = true;
  // A single flag for the whole buffer, raised at lock time because the writes through the pointer
  // cannot be observed.
  mDirty = true;
  return Ok;
}

int32_t CommonIndexBuffer::unlock() {
  if (!mLocked) return ErrInvalidCall;
  mLocked = false;
  return Ok;
}

// ---- device ----------------------------------------------------------------------------------

DeviceCommon::DeviceCommon(const PresentParameters& params, const Caps& caps)
    : mLink(std::make_shared<DeviceLink>()), mParams(params), mCaps(caps) {
  SurfaceDesc bb;
  bb.format = params.backBufferFormat == Format::Unknown ? Format::X8R8G8B8 : params.backBufferFormat;
  bb.usage = Usage::RenderTarget;
  bb.width = params.backBufferWidth;
  bb.height = params.backBufferHeight;
  bb.pool = Pool::SystemMem;  // device-owned: not counted against reset
  mBackBuffer = new CommonSurface(mLink, bb, nullptr);
  if (params.enableAutoDepthStencil) {
    // Copying bb also copies the system-memory pool, so the automatic depth surface is not counted
    // against reset either.
    SurfaceDesc d = bb;
    d.format = params.autoDepthStencilFormat;
    d.usage = Usage::DepthStencil;
    mAutoDepth = new CommonSurface(mLink, d, nullptr);
  }
  // Must follow the creation of both surfaces, since it binds them as the current targets.
  restoreDefaults();
}

DeviceCommon::~DeviceCommon() {
  for (auto& t : mTextures) {
    if (t) t->release();
    t = nullptr;
  }
  if (mStream) mStream->release();
  if (mIndices) mIndices->release();
  // The targets are often the back buffer and automatic depth themselves. Those then hold two
  // references, one for being bound and one from creation, and both are given back here.
  if (mColorTarget) mColorTarget->release();
  if (mDepthTarget) mDepthTarget->release();
  if (mBackBuffer) mBackBuffer->release();
  if (mAutoDepth) mAutoDepth->release();
  // Resources the caller still holds share the link and can outlive the device; the flag tells
  // them it is gone.
  mLink->alive = false;
}

void DeviceCommon::restoreDefaults() {
  // States not named below start at zero, so a state added to the enumeration needs a line here
  // only for another default.
  std::fill(std::begin(mRS), std::end(mRS), 0u);
  auto rs = [&](RenderState s, uint32_t v) { mRS[static_cast<uint32_t>(s)] = v; };
  // Depth testing starts on only if the device created its own depth surface.
  rs(RenderState::ZEnable, mParams.enableAutoDepthStencil ? 1 : 0);
  rs(RenderState::FillMode, Fill::Solid);
  rs(RenderState::ShadeMode, Shade::Gouraud);
  rs(RenderState::ZWriteEnable, 1);
  rs(RenderState::AlphaTestEnable, 0);
  rs(RenderState::SrcBlend, Blend::One);
  rs(RenderState::DestBlend, Blend::Zero);
  rs(RenderState::CullMode, Cull::CCW);
  rs(RenderState::ZFunc, Cmp::LessEqual);
  rs(RenderState::AlphaRef, 0);
  rs(RenderState::AlphaFunc, Cmp::Always);
  rs(RenderState::DitherEnable, 0);
  rs(RenderState::AlphaBlendEnable, 0);
  rs(RenderState::FogEnable, 0);
  rs(RenderState::SpecularEnable, 0);
  rs(RenderState::StencilEnable, 0);
  rs(RenderState::StencilFail, StencilOp::Keep);
  rs(RenderState::StencilZFail, StencilOp::Keep);
  rs(RenderState::StencilPass, StencilOp::Keep);
  rs(RenderState::StencilFunc, Cmp::Always);
  rs(RenderState::StencilRef, 0);
  rs(RenderState::StencilMask, 0xFFFFFFFFu);
  rs(RenderState::StencilWriteMask, 0xFFFFFFFFu);
  rs(RenderState::Clipping, 1);
  rs(RenderState::Lighting, 1);
  rs(RenderState::ColorWriteEnable, 0xF);
  for (uint32_t s = 0; s < kStageCount; ++s) {
    auto ss = [&](StageState st, uint32_t v) { mStage[s][static_cast<uint32_t>(st)] = v; };
    std::fill(std::begin(mStage[s]), std::end(mStage[s]), 0u);
    // Only stage 0 starts active. The others are disabled, so an untouched device uses a single
    // texture stage.
    ss(StageState::ColorOp, s == 0 ? TexOp::Modulate : TexOp::Disable);
    ss(StageState::ColorArg1, TexArg::Texture);
    ss(StageState::ColorArg2, TexArg::Current);
    ss(StageState::AlphaOp, s == 0 ? TexOp::SelectArg1 : TexOp::Disable);
    ss(StageState::AlphaArg1, TexArg::Texture);
    ss(StageState::AlphaArg2, TexArg::Current);
    ss(StageState::AddressU, TexAddress::Wrap);
    ss(StageState::AddressV, TexAddress::Wrap);
    ss(StageState::AddressW, TexAddress::Wrap);
    ss(StageState::MagFilter, TexFilter::Point);
    ss(StageState::MinFilter, TexFilter::Point);
    ss(StageState::MipFilter, TexFilter::None);
    // Gives back only the reference held for the binding. A texture the caller had already
    // released is destroyed here, which lowers the default-pool count before reset reads it.
    if (mTextures[s]) mTextures[s]->release();
    mTextures[s] = nullptr;
  }
  mWorld = mView = mProjection = identityMatrix();
  std::memset(mVSConst, 0, sizeof mVSConst);
  std::memset(mPSConst, 0, sizeof mPSConst);
  mVertexShader = 0;
  mPixelShader = 0;
  if (mStream) mStream->release();
  mStream = nullptr;
  mStride = 0;
  if (mIndices) mIndices->release();
  mIndices = nullptr;
  mBaseVertex = 0;
  // Also sets the viewport to the full back buffer. When the constructor is running, the call
  // reaches this class's own setRenderTarget, because an overriding one does not exist yet.
  setRenderTarget(mBackBuffer, mAutoDepth);
  mInScene = false;
}

int32_t DeviceCommon::testCooperativeLevel() {
  if (!mLost) return Ok;
  // Counts down one simulated failure per poll. With lostChecks 2, two polls after the loss report
  // ErrDeviceLost, and the third and later ones ErrDeviceNotReset until a reset succeeds.
  if (mLostChecks > 0) {
    --mLostChecks;
    return ErrDeviceLost;
  }
  return ErrDeviceNotReset;
}

int32_t DeviceCommon::reset(PresentParameters* params) {
  if (!params) return ErrInvalidCall;
  // The loss has to be polled to its end first; reset itself does not lower the counter.
  if (mLost && mLostChecks > 0) return ErrDeviceLost;
  // Bound objects are let go first, as a reset unbinds everything; what the caller still holds
  // in the default pool makes the reset fail, so a forgotten object shows up at once.
  restoreDefaults();
  // A texture held by both the caller and a stage drops from two references to one above and is
  // still counted. A reset that fails here has already put all states and bindings back to their
  // defaults, and a lost device stays lost.
  if (mLink->defaultPoolObjects != 0) return ErrInvalidCall;
  // A minimised window has no client area; a windowed back buffer keeps at least one pixel.
  if (params->backBufferWidth == 0) params->backBufferWidth = 1;
  // The corrected size is written to the caller's structure, so the caller sees what was used.
  if (params->backBufferHeight == 0) params->backBufferHeight = 1;
  mParams.backBufferWidth = params->backBufferWidth;
  mParams.backBufferHeight = params->backBufferHeight;
  mParams.presentationInterval = params->presentationInterval;
  // Starts from the old description, so the format and usage chosen at creation survive; only the
  // size comes from params.
  SurfaceDesc bb = mBackBuffer->getDesc();
  bb.width = params->backBufferWidth;
  bb.height = params->backBufferHeight;
  // Old handles on the back buffer stay valid objects; the new size shows in new ones.
  setRenderTarget(nullptr, nullptr);
  // The binding's reference went with the line above, so this drops the creator's. If a caller
  // still holds the old surface, it lives on with its old size.
  mBackBuffer->release();
  mBackBuffer = new CommonSurface(mLink, bb, nullptr);
  if (mAutoDepth) {
    SurfaceDesc d = mAutoDepth->getDesc();
    d.width = bb.width;
    d.height = bb.height;
    mAutoDepth->release();
    mAutoDepth = new CommonSurface(mLink, d, nullptr);
  }
  setRenderTarget(mBackBuffer, mAutoDepth);
  mLost = false;
  mLoseAtPresent = false;
  mLostChecks = 0;
  return Ok;
}

int32_t DeviceCommon::present() {
  if (!mLink->onOwnerThread("present")) return ErrInvalidCall;
  if (mLost) return ErrDeviceLost;
  // The simulated loss strikes at a present, not at the moment it was requested, so calls in
  // between still see a working device.
  if (mLoseAtPresent) {
    mLoseAtPresent = false;
    mLost = true;
    return ErrDeviceLost;
  }
  return Ok;
}

void DeviceCommon::simulateDeviceLoss(int lostChecks) {
  mLoseAtPresent = true;
  // A negative count is treated as zero: the first poll after the loss then reports
  // ErrDeviceNotReset at once.
  mLostChecks = std::max(0, lostChecks);
}

int32_t DeviceCommon::getDeviceCaps(Caps* caps) {
  if (!caps) return ErrInvalidCall;
  *caps = mCaps;
  return Ok;
}

int32_t DeviceCommon::getBackBuffer(uint32_t index, Surface** out) {
  if (!out || index != 0) return ErrInvalidCall;
  // The caller gets a reference of its own and has to release it, as with the render target and
  // depth getters.
  mBackBuffer->addRef();
  *out = mBackBuffer;
  return Ok;
}

int32_t DeviceCommon::getRenderTarget(Surface** out) {
  if (!out || !mColorTarget) return ErrInvalidCall;
  mColorTarget->addRef();
  *out = mColorTarget;
  return Ok;
}

int32_t DeviceCommon::getDepthStencilSurface(Surface** out) {
  if (!out) return ErrInvalidCall;
  // Running without a depth surface is a normal state, so it has its own result code, and the
  // output is cleared to null.
  if (!mDepthTarget) {
    *out = nullptr;
    return ErrNotAvailable;
  }
  mDepthTarget->addRef();
  *out = mDepthTarget;
  return Ok;
}

int32_t DeviceCommon::setRenderTarget(Surface* color, Surface* depth) {
  auto* c = static_cast<CommonSurface*>(color);
  auto* d = static_cast<CommonSurface*>(depth);
  // Both surfaces are checked before anything changes, so a refused call leaves the old targets
  // and viewport in place.
  if (c && !(c->getDesc().usage & Usage::RenderTarget)) return ErrInvalidCall;
  if (d && !(d->getDesc().usage & Usage::DepthStencil)) return ErrInvalidCall;
  // New references are taken before old ones are dropped. Binding the current target again could
  // otherwise bring its count to zero and delete it halfway.
  if (c) c->addRef();
  if (d) d->addRef();
  if (mColorTarget) mColorTarget->release();
  if (mDepthTarget) mDepthTarget->release();
  mColorTarget = c;
  mDepthTarget = d;
  mViewport = Viewport{};
  if (c) {
    mViewport.width = c->getDesc().width;
    mViewport.height = c->getDesc().height;
  }
  return Ok;
}

int32_t DeviceCommon::getViewport(Viewport* out) {
  if (!out) return ErrInvalidCall;
  *out = mViewport;
  return Ok;
}

// This and the next three functions do the allocation for the create calls, after the arguments
// have been checked. Each passes on the link, which ties the object to this device's thread and
// count.
CommonTexture* DeviceCommon::newTexture(const SurfaceDesc& desc) {
  return new CommonTexture(mLink, desc);
}
CommonSurface* DeviceCommon::newDepthSurface(const SurfaceDesc& desc) {
  return new CommonSurface(mLink, desc, nullptr);
}
CommonVertexBuffer* DeviceCommon::newVertexBuffer(uint32_t length, Pool pool) {
  return new CommonVertexBuffer(mLink, length, pool);
}
CommonIndexBuffer* DeviceCommon::newIndexBuffer(uint32_t length, Pool pool) {
  return new CommonIndexBuffer(mLink, length, pool);
}

int32_t DeviceCommon::createTexture(uint32_t width, uint32_t height, uint32_t levels,
                                    uint32_t usage, Format format, Pool pool, Texture** out) {
  if (!out) return ErrInvalidCall;
  *out = nullptr;
  if (!mLink->onOwnerThread("createTexture")) return ErrInvalidCall;
  // A levels value of 0 or 1 is accepted and either gives a single level, as getSurfaceLevel and
  // lockRect serve only level 0.
  if (width == 0 || height == 0 || levels > 1) return ErrInvalidCall;
  if (width > mCaps.maxTextureWidth || height > mCaps.maxTextureHeight) return ErrInvalidCall;
  if (format != Format::A8R8G8B8 && format != Format::X8R8G8B8 && format != Format::A8L8 &&
      format != Format::L8 && !isCompressed(format))
    return ErrInvalidCall;
  // Render textures must live in the default pool, and so count against reset, and must use one of
  // the two 32-bit formats.
  if ((usage & Usage::RenderTarget) &&
      (pool != Pool::Default || (format != Format::A8R8G8B8 && format != Format::X8R8G8B8)))
    return ErrInvalidCall;
  SurfaceDesc d;
  d.format = format;
  d.type = ResourceType::Texture;
  d.usage = usage;
  d.pool = pool;
  d.width = width;
  d.height = height;
  *out = newTexture(d);
  return *out ? Ok : ErrOutOfVideoMemory;
}

int32_t DeviceCommon::createDepthStencilSurface(uint32_t width, uint32_t height, Format format,
                                                uint32_t, Surface** out) {
  if (!out) return ErrInvalidCall;
  *out = nullptr;
  if (!mLink->onOwnerThread("createDepthStencilSurface")) return ErrInvalidCall;
  if (width == 0 || height == 0 || (format != Format::D24S8 && format != Format::D16))
    return ErrInvalidCall;
  SurfaceDesc d;
  d.format = format;
  d.usage = Usage::DepthStencil;
  d.pool = Pool::Default;
  d.width = width;
  d.height = height;
  *out = newDepthSurface(d);
  return *out ? Ok : ErrOutOfVideoMemory;
}

int32_t DeviceCommon::createVertexBuffer(uint32_t length, uint32_t, uint32_t, Pool pool,
                                         VertexBuffer** out) {
  if (!out) return ErrInvalidCall;
  *out = nullptr;
  if (!mLink->onOwnerThread("createVertexBuffer")) return ErrInvalidCall;
  if (length == 0) return ErrInvalidCall;
  *out = newVertexBuffer(length, pool);
  return *out ? Ok : ErrOutOfVideoMemory;
}

int32_t DeviceCommon::createIndexBuffer(uint32_t length, uint32_t, Format format, Pool pool,
                                        IndexBuffer** out) {
  if (!out) return ErrInvalidCall;
  *out = nullptr;
  if (!mLink->onOwnerThread("createIndexBuffer")) return ErrInvalidCall;
  // Only 16-bit indices are accepted; the draw checks rely on it when they count two bytes per
  // index.
  if (length == 0 || format != Format::Index16) return ErrInvalidCall;
  *out = newIndexBuffer(length, pool);
  return *out ? Ok : ErrOutOfVideoMemory;
}

int32_t DeviceCommon::setStreamSource(uint32_t stream, VertexBuffer* vb, uint32_t stride) {
  if (stream != 0) return ErrInvalidCall;
  // Taken before the old reference is dropped, so setting the same buffer again is harmless. Null
  // unbinds, and draws then fail.
  if (vb) vb->addRef();
  if (mStream) mStream->release();
  mStream = vb;
  mStride = stride;
  return Ok;
}

int32_t DeviceCommon::setIndices(IndexBuffer* ib, uint32_t baseVertex) {
  if (ib) ib->addRef();
  if (mIndices) mIndices->release();
  mIndices = ib;
  // Kept with the buffer because the indices are relative to it; drawIndexedPrimitive adds it when
  // it works out the last vertex.
  mBaseVertex = baseVertex;
  return Ok;
}

int32_t DeviceCommon::setVertexShader(uint32_t handleOrFvf) {
  // Only values that look like shader handles are looked up. Any other value is stored unchecked
  // as a vertex-format code.
  if (isShaderHandle(handleOrFvf) && !findShader(handleOrFvf, false)) return ErrInvalidCall;
  mVertexShader = handleOrFvf;
  return Ok;
}

int32_t DeviceCommon::setPixelShader(uint32_t handle) {
  if (handle != 0 && !findShader(handle, true)) return ErrInvalidCall;
  mPixelShader = handle;
  return Ok;
}

// The pointer refers into the table, so it must not be kept past the deletion of that shader.
const ShaderRecord* DeviceCommon::findShader(uint32_t handle, bool pixel) const {
  const auto& table = pixel ? mPixelShaders : mVertexShaders;
  auto it = table.find(handle);
  return it == table.end() ? nullptr : &it->second;
}

int32_t DeviceCommon::createVertexShader(const std::vector<DeclElement>& declaration,
                                         const ShaderCode& code, uint32_t* handle, uint32_t) {
  if (!handle || code.empty() || code.isPixelShader()) return ErrInvalidCall;
  // The device must support at least the version the code was assembled for.
  if (mCaps.vertexShaderVersion < code.version()) return ErrInvalidCall;
  for (const DeclElement& e : declaration)
    if (e.reg >= 16) return ErrInvalidCall;
  // Vertex and pixel shaders draw from the same counter, so a handle from one table is not also
  // given out by the other.
  uint32_t h = mNextHandle;
  mNextHandle += 2;
  mVertexShaders[h] = ShaderRecord{code, declaration};
  *handle = h;
  return Ok;
}

int32_t DeviceCommon::createPixelShader(const ShaderCode& code, uint32_t* handle) {
  if (!handle || !code.isPixelShader()) return ErrInvalidCall;
  if (mCaps.pixelShaderVersion < code.version()) return ErrInvalidCall;
  uint32_t h = mNextHandle;
  mNextHandle += 2;
  mPixelShaders[h] = ShaderRecord{code, {}};
  *handle = h;
  return Ok;
}

int32_t DeviceCommon::deleteVertexShader(uint32_t handle) {
  if (!mVertexShaders.erase(handle)) return ErrInvalidCall;
  // The current shader falls back to 0, so no deleted handle stays selected.
  if (mVertexShader == handle) mVertexShader = 0;
  return Ok;
}

int32_t DeviceCommon::deletePixelShader(uint32_t handle) {
  if (!mPixelShaders.erase(handle)) return ErrInvalidCall;
  if (mPixelShader == handle) mPixelShader = 0;
  return Ok;
}

int32_t DeviceCommon::setVertexShaderConstant(uint32_t reg, const float* data, uint32_t count) {
  // There are 96 registers of four floats: register 90 with count 6 ends exactly at 96 and passes,
  // count 7 does not. The sum is widened so that a huge register number cannot wrap below the
  // limit.
  if (!data || uint64_t(reg) + count > 96) return ErrInvalidCall;
  std::memcpy(mVSConst[reg], data, sizeof(float) * 4 * count);
  return Ok;
}

int32_t DeviceCommon::setPixelShaderConstant(uint32_t reg, const float* data, uint32_t count) {
  // The same test as for vertex constants, with 8 registers.
  if (!data || uint64_t(reg) + count > 8) return ErrInvalidCall;
  std::memcpy(mPSConst[reg], data, sizeof(float) * 4 * count);
  return Ok;
}

int32_t DeviceCommon::setRenderState(RenderState state, uint32_t value) {
  uint32_t i = static_cast<uint32_t>(state);
  // A state number from a cast may be anything, so it is checked before it indexes the table. The
  // value is stored without a check.
  if (i >= kRenderStateCount) return ErrInvalidCall;
  mRS[i] = value;
  return Ok;
}

int32_t DeviceCommon::getRenderState(RenderState state, uint32_t* value) {
  uint32_t i = static_cast<uint32_t>(state);
  if (!value || i >= kRenderStateCount) return ErrInvalidCall;
  *value = mRS[i];
  return Ok;
}

int32_t DeviceCommon::setTextureStageState(uint32_t stage, StageState state, uint32_t value) {
  uint32_t i = static_cast<uint32_t>(state);
  if (stage >= kStageCount || i >= kStageStateCount) return ErrInvalidCall;
  mStage[stage][i] = value;
  return Ok;
}

int32_t DeviceCommon::getTextureStageState(uint32_t stage, StageState state, uint32_t* value) {
  uint32_t i = static_cast<uint32_t>(state);
  if (!value || stage >= kStageCount || i >= kStageStateCount) return ErrInvalidCall;
  *value = mStage[stage][i];
  return Ok;
}

int32_t DeviceCommon::setTexture(uint32_t stage, Texture* texture) {
  if (stage >= kStageCount) return ErrInvalidCall;
  // Same order as in setStreamSource: a texture set again on its own stage survives even if the
  // stage held the last reference.
  if (texture) texture->addRef();
  if (mTextures[stage]) mTextures[stage]->release();
  mTextures[stage] = texture;
  return Ok;
}

int32_t DeviceCommon::setTransform(TransformKind kind, const Matrix& m) {
  switch (kind) {
    case TransformKind::View:
      mView = m;
      return Ok;
    case TransformKind::Projection:
      mProjection = m;
      return Ok;
    case TransformKind::World:
      mWorld = m;
      return Ok;
  }
  return ErrInvalidCall;
}

int32_t DeviceCommon::getTransform(TransformKind kind, Matrix* m) {
  if (!m) return ErrInvalidCall;
  switch (kind) {
    case TransformKind::View:
      *m = mView;
      return Ok;
    case TransformKind::Projection:
      *m = mProjection;
      return Ok;
    case TransformKind::World:
      *m = mWorld;
      return Ok;
  }
  return ErrInvalidCall;
}

// Checks only, so the colour, depth and stencil values are not used. A clear that names depth or
// stencil needs a depth surface, and for stencil its format must be D24S8.
int32_t DeviceCommon::clear(uint32_t flags, uint32_t, float, uint32_t) {
  if (!mLink->onOwnerThread("clear") || !mColorTarget) return ErrInvalidCall;
  if ((flags & (ClearFlag::ZBuffer | ClearFlag::Stencil)) && !mDepthTarget) return ErrInvalidCall;
  if ((flags & ClearFlag::Stencil) && mDepthTarget->getDesc().format != Format::D24S8)
    return ErrInvalidCall;
  return Ok;
}

int32_t DeviceCommon::beginScene() {
  // Scenes do not nest: a second begin, or an end without a begin, is an error and leaves the flag
  // as it was.
  if (mInScene) return ErrInvalidCall;
  mInScene = true;
  return Ok;
}

int32_t DeviceCommon::endScene() {
  if (!mInScene) return ErrInvalidCall;
  mInScene = false;
  return Ok;
}

// The checks shared by both draw calls. vertexEnd and indexEnd are one past the last element used,
// and indexEnd counts only when indexed is true.
int32_t DeviceCommon::validateDraw(Primitive type, uint32_t vertexEnd, bool indexed,
                                   uint32_t indexEnd) const {
  if (!mLink->onOwnerThread("draw")) return ErrInvalidCall;
  if (!mInScene || !mStream || mStride == 0) return ErrInvalidCall;
  if (type != Primitive::TriangleList && type != Primitive::LineList) return ErrInvalidCall;
  auto* vb = static_cast<CommonVertexBuffer*>(mStream);
  // While the buffer is locked the caller may still be writing to it, so its contents cannot be
  // drawn.
  if (vb->locked()) return ErrInvalidCall;
  // With a stride of 24, a vertexEnd of 4 needs 96 bytes in the stream. The product is formed in
  // 64 bits so that it cannot wrap.
  if (uint64_t(vertexEnd) * mStride > vb->size()) return ErrInvalidCall;
  if (indexed && (!mIndices || uint64_t(indexEnd) * 2 > mIndices->size())) return ErrInvalidCall;
  if (isShaderHandle(mVertexShader) && !findShader(mVertexShader, false)) return ErrInvalidCall;
  return Ok;
}

int32_t DeviceCommon::drawIndexedPrimitive(Primitive type, uint32_t minIndex,
                                           uint32_t numVertices, uint32_t startIndex,
                                           uint32_t primCount) {
  uint32_t perPrim = type == Primitive::TriangleList ? 3 : 2;
  if (primCount == 0) return ErrInvalidCall;
  // Two triangles from startIndex 6 give an index end of 12, which takes 24 bytes. The base vertex
  // counts towards the vertex end because it shifts every index.
  int32_t r = validateDraw(type, mBaseVertex + minIndex + numVertices, true,
                           startIndex + primCount * perPrim);
  if (r != Ok) return r;
  // Every index must stay inside the vertices the caller announced.
  auto* ib = static_cast<CommonIndexBuffer*>(mIndices);
  // Read only after validateDraw has succeeded, which shows that an index buffer is bound and
  // reaches this far.
  const uint16_t* idx = reinterpret_cast<const uint16_t*>(ib->data()) + startIndex;
  // Stored indices are compared before the base vertex is added. With minIndex 0 and numVertices
  // 4, the values 0 to 3 pass and 4 fails the whole draw.
  for (uint32_t i = 0; i < primCount * perPrim; ++i)
    if (idx[i] < minIndex || idx[i] >= minIndex + numVertices) return ErrInvalidCall;
  return Ok;
}

int32_t DeviceCommon::drawPrimitive(Primitive type, uint32_t startVertex, uint32_t primCount) {
  uint32_t perPrim = type == Primitive::TriangleList ? 3 : 2;
  if (primCount == 0) return ErrInvalidCall;
  return validateDraw(type, startVertex + primCount * perPrim, false, 0);
}

int32_t DeviceCommon::copySurface(Surface* source, Surface* dest) {
  if (!mLink->onOwnerThread("copySurface") || !source || !dest || source == dest) return ErrInvalidCall;
  const SurfaceDesc s = source->getDesc(), d = dest->getDesc();
  // Both ends must be colour surfaces, which keeps depth surfaces out. Only the request is
  // checked; no pixel moves here.
  if (!(s.usage & Usage::RenderTarget) || !(d.usage & Usage::RenderTarget)) return ErrInvalidCall;
  if (s.width != d.width || s.height != d.height) return ErrInvalidCall;
  return Ok;
}

int32_t DeviceCommon::readPixels(Surface*, std::vector<uint32_t>*, uint32_t*, uint32_t*) {
  // No pixels are stored at this level, so the call reports that and leaves the outputs untouched.
  return ErrNotAvailable;
}

}  // namespace VX::gfx
