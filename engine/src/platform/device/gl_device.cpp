#include "platform/device/gl_device.h"

#include <SDL.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/device/device_common.h"
#include "platform/device/present_pacer.h"
#include "platform/device/shader_glsl.h"

#ifndef GL_COMPRESSED_RGBA_S3TC_DXT1_EXT
#define GL_COMPRESSED_RGBA_S3TC_DXT1_EXT 0x83F1
#define GL_COMPRESSED_RGBA_S3TC_DXT3_EXT 0x83F2
#define GL_COMPRESSED_RGBA_S3TC_DXT5_EXT 0x83F3
#endif

namespace VX::gfx {

GlConfig& glConfig() {
  static GlConfig config;
  return config;
}

namespace {

// The 32-bit colour formats ask for unsized GL_RGBA: the driver then stores the texels in the
// order they are given (BGRA, as the window's buffer holds them), so a render texture copies into
// the window as plain memory instead of through a shaded pass (about 0.4 ms instead of 6 ms for a
// 1280 x 960 picture on the software rasteriser). GL_RGBA8 is stored RGBA there.
struct GlFormat {
  GLenum internal, format, type;
  bool compressed;
  GLint swizzle[4];
};

GlFormat glFormat(Format f) {
  switch (f) {
    case Format::A8R8G8B8:
      return {GL_RGBA, GL_BGRA, GL_UNSIGNED_BYTE, false, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}};
    case Format::X8R8G8B8:
      // No alpha in the format: it reads as one, whatever blending wrote.
      return {GL_RGBA, GL_BGRA, GL_UNSIGNED_BYTE, false, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}};
    case Format::A8L8:
      return {GL_RG8, GL_RG, GL_UNSIGNED_BYTE, false, {GL_RED, GL_RED, GL_RED, GL_GREEN}};
    case Format::L8:
      return {GL_R8, GL_RED, GL_UNSIGNED_BYTE, false, {GL_RED, GL_RED, GL_RED, GL_ONE}};
    case Format::DXT1:
      return {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, true, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}};
    case Format::DXT3:
      return {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, true, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}};
    case Format::DXT5:
      return {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, true, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}};
    default:
      return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, false, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}};
  }
}

// Binds a texture for filling or reading it and puts back the unit's binding, which the device's
// bound-name cache still believes in.
class TextureBindingForCopy {
 public:
  explicit TextureBindingForCopy(GLuint name) {
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &mPrevious);
    glBindTexture(GL_TEXTURE_2D, name);
  }
  ~TextureBindingForCopy() { glBindTexture(GL_TEXTURE_2D, GLuint(mPrevious)); }
  TextureBindingForCopy(const TextureBindingForCopy&) = delete;
  TextureBindingForCopy& operator=(const TextureBindingForCopy&) = delete;

 private:
  GLint mPrevious = 0;
};

class GlTexture final : public CommonTexture {
 public:
  GlTexture(std::shared_ptr<DeviceLink> link, const SurfaceDesc& desc) : CommonTexture(std::move(link), desc) {
    GlFormat f = glFormat(desc.format);
    glGenTextures(1, &mName);
    TextureBindingForCopy binding(mName);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    // One level only: a mipmapped filter would leave the texture incomplete (black).
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, f.swizzle);
    if (f.compressed) {
      std::vector<uint8_t> zeros(size_t(rowPitch(desc.format, desc.width)) * rowCount(desc.format, desc.height));
      glCompressedTexImage2D(GL_TEXTURE_2D, 0, f.internal, GLsizei(desc.width), GLsizei(desc.height), 0,
                             GLsizei(zeros.size()), zeros.data());
    } else {
      glTexImage2D(GL_TEXTURE_2D, 0, GLint(f.internal), GLsizei(desc.width), GLsizei(desc.height), 0,
                   f.format, f.type, nullptr);
    }
    mOk = glGetError() == GL_NO_ERROR;
  }
  ~GlTexture() override {
    // Off the device thread a GL name is leaked rather than freed in the wrong context.
    if (mLink->alive && mLink->onOwnerThread("release")) glDeleteTextures(1, &mName);
  }
  GLuint name() const { return mName; }
  bool ok() const { return mOk; }

  // Whether the texture's alpha is known texel by texel: an A8R8G8B8 texture as its first fill or a
  // discarding lock left it (a decoded image), not updated in place, drawn or copied into since.
  bool alphaKnown() const { return !mShown.empty(); }
  // The texels' alpha changes where the device does not follow it (drawn or copied into).
  void forgetAlpha() { std::vector<bool>().swap(mShown); }
  // The first and last column of the texels with an alpha other than 0 among rows r0..r1 and
  // columns c0..c1 (inclusive, inside the texture); false when every alpha there is 0.
  bool shownColumns(int r0, int r1, int c0, int c1, int* first, int* last) const {
    // Each row is walked in from both ends only as far as the columns already found.
    int lo = c1 + 1, hi = c0 - 1;
    for (int y = r0; y <= r1; ++y) {
      const size_t row = size_t(y) * mDesc.width;
      int x = c0;
      while (x < lo && !mShown[row + size_t(x)]) ++x;
      if (x > c1) continue;  // nothing shows in this row
      lo = std::min(lo, x);
      for (x = c1; x > hi && !mShown[row + size_t(x)];) --x;
      hi = std::max(hi, x);
    }
    *first = lo;
    *last = hi;
    return lo <= hi;
  }

 protected:
  void upload() override {
    if (!mLink->alive) return;  // the device is gone: nothing to fill
    noteAlpha();
    GlFormat f = glFormat(mDesc.format);
    TextureBindingForCopy binding(mName);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    if (f.compressed)
      glCompressedTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLsizei(mDesc.width), GLsizei(mDesc.height), f.internal,
                                GLsizei(mStaging.size()), mStaging.data());
    else
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLsizei(mDesc.width), GLsizei(mDesc.height), f.format, f.type,
                      mStaging.data());
  }
  bool keepsTexels() const override { return true; }
  // Notes which texels hold an alpha other than 0, read from the staging block while it is still
  // there (a discarding lock's goes after the upload). Not for an update in place after the first
  // fill (video frames), which would pay the pass at every update.
  void noteAlpha() {
    forgetAlpha();
    if ((mUploaded && !mDiscardLock) || mDesc.format != Format::A8R8G8B8 || (mDesc.usage & Usage::RenderTarget)) return;
    const size_t w = mDesc.width, h = mDesc.height, pitch = this->pitch();
    if (w == 0 || h == 0 || mStaging.size() < pitch * h) return;
    mShown.assign(w * h, false);
    for (size_t y = 0; y < h; ++y) {
      const uint8_t* row = mStaging.data() + y * pitch;
      for (size_t x = 0; x < w; ++x)
        if (row[x * 4 + 3] != 0) mShown[y * w + x] = true;
    }
  }
  void download() override {
    if (!mLink->alive) return;
    GlFormat f = glFormat(mDesc.format);
    TextureBindingForCopy binding(mName);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    if (f.compressed)
      glGetCompressedTexImage(GL_TEXTURE_2D, 0, mStaging.data());
    else
      glGetTexImage(GL_TEXTURE_2D, 0, f.format, f.type, mStaging.data());
  }

 private:
  GLuint mName = 0;
  bool mOk = false;
  // A bit a texel, set where its alpha is other than 0; empty where the alpha is not known.
  std::vector<bool> mShown;
};

// What a depth-stencil buffer is known to hold everywhere since its last clear, so that a clear
// to the same values can be left out.
struct DepthContents {
  bool depthKnown = false;
  float depth = 0.0f;
  bool stencilKnown = false;
  uint32_t stencil = 0;
};

class GlDepthSurface final : public CommonSurface {
 public:
  GlDepthSurface(std::shared_ptr<DeviceLink> link, const SurfaceDesc& desc)
      : CommonSurface(std::move(link), desc, nullptr) {
    glGenRenderbuffers(1, &mName);
    glBindRenderbuffer(GL_RENDERBUFFER, mName);
    glRenderbufferStorage(GL_RENDERBUFFER, desc.format == Format::D24S8 ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT16,
                          GLsizei(desc.width), GLsizei(desc.height));
  }
  ~GlDepthSurface() override {
    // Off the device thread a GL name is leaked rather than freed in the wrong context.
    if (mLink->alive && mLink->onOwnerThread("release")) glDeleteRenderbuffers(1, &mName);
  }
  GLuint name() const { return mName; }
  DepthContents contents;

 private:
  GLuint mName = 0;
};

class GlVertexBuffer final : public CommonVertexBuffer {
 public:
  GlVertexBuffer(std::shared_ptr<DeviceLink> link, uint32_t length, Pool pool)
      : CommonVertexBuffer(std::move(link), length, pool) {
    glGenBuffers(1, &mName);
  }
  ~GlVertexBuffer() override {
    // Off the device thread a GL name is leaked rather than freed in the wrong context.
    if (mLink->alive && mLink->onOwnerThread("release")) glDeleteBuffers(1, &mName);
  }
  // Sends the bytes a draw reads from the CPU copy and returns the vertex they start at. The GL
  // buffer is a ring of several copies, written behind the draws still reading it without waiting
  // for them. A full ring starts again at its front once the draws before have finished (a fence:
  // a driver may stage an invalidated range instead of waiting, and the writes that follow are
  // unsynchronised); a software rasteriser has fetched its vertices once a draw returns, so it
  // hardly waits. Orphaned instead, the software rasteriser allocated and zeroed fresh storage
  // every few frames, a page fault per page on the main thread. A lock makes the copy new again.
  uint32_t sync(uint32_t required, uint32_t stride) {
    glBindBuffer(GL_ARRAY_BUFFER, mName);
    if (required > size()) required = size();
    if (stride == 0 || required == 0) return 0;
    if (dirtyEnd() == 0 && mSent >= required && mSentStride == stride) return mSentAt / stride;
    const uint32_t ring = size() * kCopies;
    if (mRing != ring) {
      glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(ring), nullptr, GL_STREAM_DRAW);
      mRing = ring;
      mNext = 0;
    }
    uint32_t at = (mNext + stride - 1) / stride * stride;
    GLbitfield access = GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT;
    if (at + required > mRing) {
      at = 0;
      if (GLsync drawn = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0)) {
        glClientWaitSync(drawn, GL_SYNC_FLUSH_COMMANDS_BIT, GLuint64(1000000000));
        glDeleteSync(drawn);
      }
    }
    void* out = glMapBufferRange(GL_ARRAY_BUFFER, GLintptr(at), GLsizeiptr(required), access);
    if (out) {
      std::memcpy(out, data(), required);
      glUnmapBuffer(GL_ARRAY_BUFFER);
    } else {
      glBufferSubData(GL_ARRAY_BUFFER, GLintptr(at), GLsizeiptr(required), data());
    }
    mSentAt = at;
    mSent = required;
    mSentStride = stride;
    mNext = at + required;
    clearDirty();
    return at / stride;
  }

 private:
  static constexpr uint32_t kCopies = 4;
  GLuint mName = 0;
  uint32_t mRing = 0, mNext = 0;
  uint32_t mSentAt = 0, mSent = 0, mSentStride = 0;
};

class GlIndexBuffer final : public CommonIndexBuffer {
 public:
  GlIndexBuffer(std::shared_ptr<DeviceLink> link, uint32_t length, Pool pool)
      : CommonIndexBuffer(std::move(link), length, pool) {
    glGenBuffers(1, &mName);
  }
  ~GlIndexBuffer() override {
    // Off the device thread a GL name is leaked rather than freed in the wrong context.
    if (mLink->alive && mLink->onOwnerThread("release")) glDeleteBuffers(1, &mName);
  }
  void sync() {
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mName);
    if (!dirty()) return;
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(size()), data(), GL_STATIC_DRAW);
    clearDirty();
  }

 private:
  GLuint mName = 0;
};

GLenum glBlend(uint32_t b) {
  switch (b) {
    case Blend::Zero: return GL_ZERO;
    case Blend::One: return GL_ONE;
    case Blend::SrcColor: return GL_SRC_COLOR;
    case Blend::InvSrcColor: return GL_ONE_MINUS_SRC_COLOR;
    case Blend::SrcAlpha: return GL_SRC_ALPHA;
    case Blend::InvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case Blend::DestAlpha: return GL_DST_ALPHA;
    case Blend::InvDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
    case Blend::DestColor: return GL_DST_COLOR;
    case Blend::InvDestColor: return GL_ONE_MINUS_DST_COLOR;
  }
  return GL_ONE;
}

GLenum glCmp(uint32_t c) {
  switch (c) {
    case Cmp::Never: return GL_NEVER;
    case Cmp::Less: return GL_LESS;
    case Cmp::Equal: return GL_EQUAL;
    case Cmp::LessEqual: return GL_LEQUAL;
    case Cmp::Greater: return GL_GREATER;
    case Cmp::NotEqual: return GL_NOTEQUAL;
    case Cmp::GreaterEqual: return GL_GEQUAL;
  }
  return GL_ALWAYS;
}

GLenum glStencilOpOf(uint32_t o) {
  switch (o) {
    case StencilOp::Zero: return GL_ZERO;
    case StencilOp::Replace: return GL_REPLACE;
    case StencilOp::IncrSat: return GL_INCR;
    case StencilOp::DecrSat: return GL_DECR;
    case StencilOp::Invert: return GL_INVERT;
    case StencilOp::Incr: return GL_INCR_WRAP;
    case StencilOp::Decr: return GL_DECR_WRAP;
  }
  return GL_KEEP;
}

GLint glAddress(uint32_t a) {
  if (a == TexAddress::Mirror) return GL_MIRRORED_REPEAT;
  if (a == TexAddress::Clamp) return GL_CLAMP_TO_EDGE;
  return GL_REPEAT;
}

// Byte offsets of a fixed-path vertex's elements, in the order the stream holds them.
struct FvfOffsets {
  uint32_t normal, diffuse, specular, tex;
};
FvfOffsets fvfOffsets(uint32_t fvf) {
  FvfOffsets o{};
  uint32_t at = (fvf & Fvf::Xyz) ? 12u : 0u;
  o.normal = at;
  at += (fvf & Fvf::Normal) ? 12u : 0u;
  o.diffuse = at;
  at += (fvf & Fvf::Diffuse) ? 4u : 0u;
  o.specular = at;
  at += (fvf & Fvf::Specular) ? 4u : 0u;
  o.tex = at;
  return o;
}

GLint glFilter(uint32_t f) { return f == TexFilter::Linear ? GL_LINEAR : GL_NEAREST; }

struct GlProgram {
  GLuint name = 0;
  bool ok = false;
  GLint targetFix = -1, matrix = -1, vc = -1, pc = -1, alphaRef = -1, diffuse = -1;
  // What this program's uniforms hold, so that a draw sends only what changed. Versions count the
  // device's changes of the matrices and constants; 0 was never sent.
  float sentTargetFix[4] = {};
  bool targetFixSent = false;
  uint64_t sentMatrix = 0, sentVC = 0, sentPC = 0;
  float sentAlphaRef = -1.0f;
  uint32_t sentDiffuse = 0;
  bool diffuseSent = false;
};

// A program per shader pair and fragment state (see glsl::FragmentState).
struct ProgramKey {
  uint32_t vertex = 0, pixel = 0;
  uint32_t alphaFunc = 0;
  uint32_t colorStage[3] = {}, alphaStage[3] = {};
  bool uniformDiffuse = false, whiteDiffuse = false;
  bool linearVaryings = false;
  auto operator<=>(const ProgramKey&) const = default;
};


GLuint compile(GLenum kind, const std::string& src, std::string* log) {
  GLuint s = glCreateShader(kind);
  const char* p = src.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char buf[2048];
    glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
    *log += buf;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Cached GL state so that each draw only issues what changed.
struct AppliedState {
  bool valid = false;
  bool blend = false;
  GLenum src = 0, dst = 0;
  bool depthTest = false, depthWrite = true;
  GLenum depthFunc = 0;
  bool stencil = false;
  GLenum stencilFunc = 0;
  GLint stencilRef = 0;
  GLuint stencilMask = 0, stencilWriteMask = 0;
  GLenum sFail = 0, sZFail = 0, sPass = 0;
  uint32_t colorMask = 0xF;
  uint32_t cull = 0;
  bool flip = false;
  uint32_t fill = 0;
};

// Destroyed after the device state, which still releases GL objects in its destructor.
struct GlContextOwner {
  GlContextOwner(SDL_Window* window, SDL_GLContext context) : mWindow(window), mContext(context) {}
  ~GlContextOwner() {
    SDL_GL_MakeCurrent(mWindow, nullptr);
    SDL_GL_DeleteContext(mContext);
  }
  SDL_Window* mWindow;
  SDL_GLContext mContext;
};

class GlDevice final : private GlContextOwner, public DeviceCommon {
 public:
  GlDevice(const PresentParameters& params, const Caps& caps, SDL_Window* window, SDL_GLContext context)
      : GlContextOwner(window, context), DeviceCommon(params, caps) {
    glGenVertexArrays(1, &mVao);
    glBindVertexArray(mVao);
    glGenFramebuffers(1, &mFbo);
    glGenFramebuffers(1, &mReadFbo);
    glGenFramebuffers(1, &mCopyFbo);
    if (SDL_GL_ExtensionSupported("GL_ARB_clip_control"))
      mClipControl = reinterpret_cast<PFNGLCLIPCONTROLPROC>(SDL_GL_GetProcAddress("glClipControl"));
    glGenSamplers(kStageCount, mSamplers);
    for (uint32_t i = 0; i < kStageCount; ++i) glBindSampler(i, mSamplers[i]);
    glGenTextures(1, &mWhite);
    glBindTexture(GL_TEXTURE_2D, mWhite);
    const uint8_t white[4] = {255, 255, 255, 255};
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glDisable(GL_DITHER);
    applySwapInterval();
    mRefreshPeriod = displayRefreshPeriod(mWindow);
    bindTarget();
  }

  ~GlDevice() override {
    SDL_GL_MakeCurrent(mWindow, mContext);
    // Bound objects are released while the context still exists.
    restoreDefaults();
    for (auto& [key, p] : mPrograms)
      if (p.name) glDeleteProgram(p.name);
    glDeleteVertexArrays(1, &mVao);
    glDeleteFramebuffers(1, &mFbo);
    glDeleteFramebuffers(1, &mReadFbo);
    glDeleteFramebuffers(1, &mCopyFbo);
    glDeleteSamplers(kStageCount, mSamplers);
    glDeleteTextures(1, &mWhite);
  }

  int32_t present() override {
    int32_t r = DeviceCommon::present();
    if (r != Ok) return r;
    settleClear();
    if (mAppliedVSync != mVSync) applySwapInterval();
    SDL_GL_SwapWindow(mWindow);
    pace();
    return Ok;
  }

  int32_t setStreamSource(uint32_t stream, VertexBuffer* vb, uint32_t stride) override {
    mAttributesValid = false;
    return DeviceCommon::setStreamSource(stream, vb, stride);
  }

  int32_t reset(PresentParameters* params) override {
    mAttributesValid = false;
    mClearWaits = false;  // the window's buffers start over
    int32_t r = DeviceCommon::reset(params);
    // The defaults are back and the window's buffers may be new.
    ++mMatrixVersion;
    ++mVCVersion;
    ++mPCVersion;
    mWindowDepth = DepthContents{};
    // The window may have moved to another display.
    mRefreshPeriod = displayRefreshPeriod(mWindow);
    mPacer.reset();
    return r;
  }

  int32_t setTransform(TransformKind kind, const Matrix& m) override {
    ++mMatrixVersion;
    return DeviceCommon::setTransform(kind, m);
  }
  int32_t setVertexShaderConstant(uint32_t reg, const float* data, uint32_t count) override {
    ++mVCVersion;
    return DeviceCommon::setVertexShaderConstant(reg, data, count);
  }
  int32_t setPixelShaderConstant(uint32_t reg, const float* data, uint32_t count) override {
    ++mPCVersion;
    return DeviceCommon::setPixelShaderConstant(reg, data, count);
  }

  int32_t setRenderTarget(Surface* color, Surface* depth) override {
    settleClear();
    int32_t r = DeviceCommon::setRenderTarget(color, depth);
    if (r == Ok) bindTarget();
    return r;
  }

  int32_t clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) override {
    int32_t r = DeviceCommon::clear(flags, argb, z, stencil);
    if (r != Ok) return r;
    // Depth and stencil that already hold the values everywhere need no pass over them.
    if (DepthContents* held = depthContents()) {
      const bool hasStencil = mDepthTarget->getDesc().format == Format::D24S8;
      if ((flags & ClearFlag::ZBuffer) && held->depthKnown && held->depth == z) flags &= ~ClearFlag::ZBuffer;
      if ((flags & ClearFlag::Stencil) && held->stencilKnown && held->stencil == (stencil & 0xFF))
        flags &= ~ClearFlag::Stencil;
      if (flags & ClearFlag::ZBuffer) *held = DepthContents{true, z, held->stencilKnown, held->stencil};
      if (flags & ClearFlag::Stencil) {
        held->stencilKnown = true;
        held->stencil = stencil & 0xFF;
      }
      if (!hasStencil) held->stencilKnown = false;
    }
    if (flags & ClearFlag::Target) {
      // The colour's clear waits for the target's next use: a copy over the whole target then
      // makes it needless (see settleClear). A later clear stands in for a waiting one.
      if (mClearWaits) ++glConfig().clearsLeftOut;
      mClearWaits = glConfig().waitingClears;
      mWaitingArgb = argb;
      if (mClearWaits) flags &= ~ClearFlag::Target;
    }
    if (flags != 0) clearNow(flags, argb, z, stencil);
    return Ok;
  }

  // The simpler programs open the rasteriser's 8-bit path, whose filter of a scaled texture is
  // that fixed-point one (see readsWholeTexels); the full program filters in floating point.
  void setCoarseFiltering(bool on) override { mCoarseFilter = on; }
  bool coarseDraw() {
    if (mCoarseFilter) ++glConfig().coarseDraws;
    return mCoarseFilter;
  }

  bool dropWaitingClear() override {
    if (!mLink->onOwnerThread("dropWaitingClear") || !mClearWaits) return false;
    mClearWaits = false;
    ++glConfig().clearsLeftOut;
    return true;
  }

  // Runs a waiting clear of the colour: before the bound target is drawn into, read, copied from,
  // shown or left.
  void settleClear() {
    if (!mClearWaits) return;
    mClearWaits = false;
    clearNow(ClearFlag::Target, mWaitingArgb, 1.0f, 0);
  }

  // Whether `s` is the bound colour target (the window, or a render texture's level).
  bool isBound(const CommonSurface* s) const {
    const auto* bound = static_cast<const CommonSurface*>(mColorTarget);
    if (!s || !bound) return false;
    return s->texture() ? s->texture() == bound->texture() : !bound->texture();
  }

  void clearNow(uint32_t flags, uint32_t argb, float z, uint32_t stencil) {
    GLbitfield bits = 0;
    // A clear is not limited by the write masks, unlike glClear: open them, then re-apply.
    glDisable(GL_SCISSOR_TEST);
    if (flags & ClearFlag::Target) {
      glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      glClearColor(float((argb >> 16) & 0xFF) / 255.0f, float((argb >> 8) & 0xFF) / 255.0f,
                   float(argb & 0xFF) / 255.0f, float(argb >> 24) / 255.0f);
      bits |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & ClearFlag::ZBuffer) {
      glDepthMask(GL_TRUE);
      glClearDepth(z);
      bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & ClearFlag::Stencil) {
      glStencilMask(0xFF);
      glClearStencil(GLint(stencil & 0xFF));
      bits |= GL_STENCIL_BUFFER_BIT;
    }
    glClear(bits);
    mApplied.valid = false;
  }

  int32_t drawIndexedPrimitive(Primitive type, uint32_t minIndex, uint32_t numVertices, uint32_t startIndex,
                               uint32_t primCount) override {
    int32_t r = DeviceCommon::drawIndexedPrimitive(type, minIndex, numVertices, startIndex, primCount);
    if (r != Ok) return r;
    const uint32_t first = mBaseVertex + minIndex;
    const auto* ib = static_cast<const CommonIndexBuffer*>(mIndices);
    const uint16_t* indices = reinterpret_cast<const uint16_t*>(ib->data()) + startIndex;
    mSimpleDraw = simplePrograms() && type == Primitive::TriangleList &&
                  (coarseDraw() || readsWholeTexels(indices, primCount * 3));
    uint32_t shared = 0;
    const bool oneColour = simpleDiffuse() && sharedDiffuse(first, numVertices, &shared);
    // Triangles of a few colours, each its own: a draw per colour, in order, so each can take its
    // colour as a constant (the blend sees the same triangles in the same order).
    std::vector<ColourRun>& runs = mRuns;
    runs.clear();
    if (!oneColour && simpleDiffuse()) colourRuns(indices, primCount, &runs);
    // A batch of scaled sprites and unscaled ones of one colour: the unscaled runs draw apart, with
    // the simpler programs.
    if (!mSimpleDraw && simplePrograms() && type == Primitive::TriangleList) wholeTexelRuns(indices, primCount, &runs);
    if (runs.empty()) runs.push_back({0, primCount, shared, oneColour, mSimpleDraw});
    uint32_t streamed = 0;
    const uint32_t perPrim = type == Primitive::TriangleList ? 3 : 2;
    const auto draw = [&](uint32_t from, uint32_t count) {
      glDrawElementsBaseVertex(type == Primitive::TriangleList ? GL_TRIANGLES : GL_LINES, GLsizei(count * perPrim),
                               GL_UNSIGNED_SHORT,
                               reinterpret_cast<void*>((uintptr_t(startIndex) + uintptr_t(from) * perPrim) * 2),
                               GLint(mBaseVertex + streamed));
    };
    for (const ColourRun& run : runs) {
      mSimpleDraw = run.simple;
      if (!prepareDraw(first, numVertices, run.oneColour ? &run.colour : nullptr, &streamed)) return ErrInvalidCall;
      static_cast<GlIndexBuffer*>(mIndices)->sync();
      // The full programs' scaled quads with texels of alpha 0 about them (a soft spot in its
      // square, a hexagon in its box) draw in bands, each scissored to the columns whose texels can
      // show: the rasteriser runs no program for the pixels left out, which would change nothing.
      const uint32_t end = run.first + run.count;
      uint32_t pending = run.first;
      if (!run.simple && type == Primitive::TriangleList && clearTexelsDrawNothing()) {
        for (uint32_t t = run.first; t + 1 < end;) {
          if (!quadBands(indices + size_t(t) * 3, &mBands)) {
            ++t;
            continue;
          }
          if (pending < t) draw(pending, t - pending);
          glEnable(GL_SCISSOR_TEST);
          for (const Band& band : mBands) {
            glScissor(band.x, band.y, band.width, band.height);
            draw(t, 2);
          }
          glDisable(GL_SCISSOR_TEST);
          ++glConfig().quadsInBands;
          t += 2;
          pending = t;
        }
      }
      if (pending < end) draw(pending, end - pending);
    }
    return Ok;
  }

  int32_t drawPrimitive(Primitive type, uint32_t startVertex, uint32_t primCount) override {
    int32_t r = DeviceCommon::drawPrimitive(type, startVertex, primCount);
    if (r != Ok) return r;
    uint32_t count = primCount * (type == Primitive::TriangleList ? 3 : 2);
    uint32_t streamed = 0, shared = 0;
    mSimpleDraw = simplePrograms() && type == Primitive::TriangleList &&
                  (coarseDraw() || readsWholeTexels(nullptr, count, startVertex));
    const bool oneColour = simpleDiffuse() && sharedDiffuse(startVertex, count, &shared);
    if (!prepareDraw(startVertex, count, oneColour ? &shared : nullptr, &streamed)) return ErrInvalidCall;
    glDrawArrays(type == Primitive::TriangleList ? GL_TRIANGLES : GL_LINES, GLint(startVertex + streamed),
                 GLsizei(count));
    return Ok;
  }

  int32_t deleteVertexShader(uint32_t handle) override {
    int32_t r = DeviceCommon::deleteVertexShader(handle);
    if (r == Ok) dropPrograms(handle);
    return r;
  }
  int32_t deletePixelShader(uint32_t handle) override {
    int32_t r = DeviceCommon::deletePixelShader(handle);
    if (r == Ok) dropPrograms(handle);
    return r;
  }
  int32_t createVertexShader(const std::vector<DeclElement>& decl, const ShaderCode& code, uint32_t* handle,
                             uint32_t usage) override {
    int32_t r = DeviceCommon::createVertexShader(decl, code, handle, usage);
    // The translation must compile here, so that a bad text fails at creation, not at a draw.
    if (r == Ok && !checkCompiles(GL_VERTEX_SHADER, glsl::vertexShader(code.program))) {
      DeviceCommon::deleteVertexShader(*handle);
      return ErrInvalidCall;
    }
    return r;
  }
  int32_t createPixelShader(const ShaderCode& code, uint32_t* handle) override {
    int32_t r = DeviceCommon::createPixelShader(code, handle);
    if (r == Ok && !checkCompiles(GL_FRAGMENT_SHADER, glsl::fragmentShader(code.program))) {
      DeviceCommon::deletePixelShader(*handle);
      return ErrInvalidCall;
    }
    return r;
  }

  int32_t copySurface(Surface* source, Surface* dest) override {
    int32_t r = DeviceCommon::copySurface(source, dest);
    if (r != Ok) return r;
    auto* s = static_cast<CommonSurface*>(source);
    auto* d = static_cast<CommonSurface*>(dest);
    if (mClearWaits && isBound(d) && !isBound(s)) {
      // The copy covers the whole target (same size, no scissor): the waiting clear would not show.
      mClearWaits = false;
      ++glConfig().clearsLeftOut;
    }
    if (isBound(s)) settleClear();
    const GLint w = GLint(s->getDesc().width), h = GLint(s->getDesc().height);
    // Render textures hold the top row first, the window the bottom row: a copy between the two flips.
    const bool flip = !s->texture() != !d->texture();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s->texture() ? mReadFbo : 0);
    if (s->texture())
      glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                             static_cast<GlTexture*>(s->texture())->name(), 0);
    else
      glReadBuffer(GL_BACK);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, d->texture() ? mCopyFbo : 0);
    if (d->texture()) static_cast<GlTexture*>(d->texture())->forgetAlpha();
    if (d->texture())
      glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                             static_cast<GlTexture*>(d->texture())->name(), 0);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBlitFramebuffer(0, 0, w, h, 0, flip ? h : 0, w, flip ? 0 : h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Attachments would keep a texture's storage after the texture is released.
    if (s->texture()) glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    if (d->texture()) glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, mCurrentFbo);
    mApplied.valid = false;
    return Ok;
  }

  int32_t readPixels(Surface* surface, std::vector<uint32_t>* argb, uint32_t* width, uint32_t* height) override {
    auto* s = static_cast<CommonSurface*>(surface);
    if (!s || !argb) return ErrInvalidCall;
    if (isBound(s)) settleClear();
    SurfaceDesc d = s->getDesc();
    bool window = !s->texture();
    if (!window) {
      auto* t = static_cast<GlTexture*>(s->texture());
      if (d.format != Format::A8R8G8B8 && d.format != Format::X8R8G8B8) return ErrNotAvailable;
      glBindFramebuffer(GL_READ_FRAMEBUFFER, mReadFbo);
      glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->name(), 0);
    } else {
      if (d.usage & Usage::DepthStencil) return ErrInvalidCall;
      glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
      glReadBuffer(GL_BACK);
    }
    std::vector<uint8_t> rgba(size_t(d.width) * d.height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, GLsizei(d.width), GLsizei(d.height), GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, mCurrentFbo);
    argb->resize(size_t(d.width) * d.height);
    bool noAlpha = d.format == Format::X8R8G8B8;
    for (uint32_t y = 0; y < d.height; ++y) {
      // Render textures hold the top row first; the window holds it last.
      uint32_t srcRow = window ? d.height - 1 - y : y;
      for (uint32_t x = 0; x < d.width; ++x) {
        const uint8_t* p = &rgba[(size_t(srcRow) * d.width + x) * 4];
        uint32_t a = noAlpha ? 255u : p[3];
        (*argb)[size_t(y) * d.width + x] = a << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
      }
    }
    if (width) *width = d.width;
    if (height) *height = d.height;
    return Ok;
  }

 protected:
  CommonTexture* newTexture(const SurfaceDesc& desc) override {
    auto* t = new GlTexture(mLink, desc);
    if (!t->ok()) {
      t->release();
      return nullptr;
    }
    return t;
  }
  CommonSurface* newDepthSurface(const SurfaceDesc& desc) override { return new GlDepthSurface(mLink, desc); }
  CommonVertexBuffer* newVertexBuffer(uint32_t length, Pool pool) override {
    return new GlVertexBuffer(mLink, length, pool);
  }
  CommonIndexBuffer* newIndexBuffer(uint32_t length, Pool pool) override {
    return new GlIndexBuffer(mLink, length, pool);
  }

 private:
  // With vertical sync asked for, a swap that did not wait for the display is made up for here; a
  // hidden window (off-screen drawing) shows nothing to wait for.
  void pace() {
    if (!mVSync || (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_HIDDEN)) {
      mPacer.reset();
      return;
    }
    const auto now = std::chrono::steady_clock::now();
    const double wait = mPacer.afterPresent(std::chrono::duration<double>(now.time_since_epoch()).count(),
                                            mRefreshPeriod);
    if (wait > 0.0) std::this_thread::sleep_until(now + std::chrono::duration<double>(wait));
  }

  void applySwapInterval() {
    // Vertical sync where the display offers it; immediate otherwise.
    if (mVSync) {
      if (SDL_GL_SetSwapInterval(1) != 0) SDL_GL_SetSwapInterval(0);
    } else {
      SDL_GL_SetSwapInterval(0);
    }
    mAppliedVSync = mVSync;
  }

  void bindTarget() {
    if (!mColorTarget) return;
    SurfaceDesc d = mColorTarget->getDesc();
    // Render textures hold the top row first. Drawn with the upper-left origin, they rasterise
    // like the window, down to which pixel an edge through its centre belongs to, so a scene
    // drawn into either is the same; without clip control the vertex shader flips them instead.
    const bool texture = mColorTarget->texture() != nullptr;
    if (mClipControl) mClipControl(texture ? GL_UPPER_LEFT : GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
    mFlip = texture && !mClipControl;
    if (!texture) {
      mCurrentFbo = 0;
    } else {
      mCurrentFbo = mFbo;
      glBindFramebuffer(GL_FRAMEBUFFER, mFbo);
      auto* t = static_cast<GlTexture*>(mColorTarget->texture());
      t->forgetAlpha();
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->name(), 0);
      GLuint rb = 0;
      if (mDepthTarget && mDepthTarget->getDesc().pool == Pool::Default) rb = static_cast<GlDepthSurface*>(mDepthTarget)->name();
      GLenum attachment = (mDepthTarget && mDepthTarget->getDesc().format == Format::D24S8) ? GL_DEPTH_STENCIL_ATTACHMENT
                                                                                             : GL_DEPTH_ATTACHMENT;
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
      if (rb) glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, rb);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, mCurrentFbo);
    glViewport(0, 0, GLsizei(d.width), GLsizei(d.height));
    mTargetW = d.width;
    mTargetH = d.height;
    mApplied.valid = false;
  }

  bool checkCompiles(GLenum kind, const std::string& src) {
    std::string log;
    GLuint s = compile(kind, src, &log);
    if (!s) {
      std::fprintf(stderr, "GL shader translation failed: %s\n%s\n", log.c_str(), src.c_str());
      return false;
    }
    glDeleteShader(s);
    return true;
  }

  void dropPrograms(uint32_t handle) {
    for (auto it = mPrograms.begin(); it != mPrograms.end();) {
      if (it->first.vertex == handle || it->first.pixel == handle) {
        if (it->second.name) glDeleteProgram(it->second.name);
        if (mCurrentProgram == it->second.name) mCurrentProgram = 0;
        it = mPrograms.erase(it);
      } else {
        ++it;
      }
    }
  }

  // An alpha test that can only reject fragments of alpha 0 changes no pixel where such a fragment
  // blends to the destination unchanged (source factor its alpha, destination factor one minus it,
  // or one) and writes no depth or stencil. Left out, the program has no discard, which keeps the
  // software rasteriser's simple paths open.
  bool alphaTestChangesNothing() const {
    const uint32_t func = renderState(RenderState::AlphaFunc), ref = renderState(RenderState::AlphaRef) & 0xFF;
    const bool rejectsOnlyZero = func == Cmp::Always || (func == Cmp::GreaterEqual && ref <= 1) ||
                                 ((func == Cmp::Greater || func == Cmp::NotEqual) && ref == 0);
    return rejectsOnlyZero && zeroAlphaKeepsTarget();
  }

  // A fragment of alpha 0 blends to the destination unchanged (source factor its alpha,
  // destination factor one minus it, or one) and writes no depth or stencil.
  bool zeroAlphaKeepsTarget() const {
    const uint32_t dest = renderState(RenderState::DestBlend);
    const bool keepsDestination = renderState(RenderState::AlphaBlendEnable) != 0 &&
                                  renderState(RenderState::SrcBlend) == Blend::SrcAlpha &&
                                  (dest == Blend::InvSrcAlpha || dest == Blend::One);
    const bool depthOrStencil = mDepthTarget && ((renderState(RenderState::ZEnable) != 0 &&
                                                  renderState(RenderState::ZWriteEnable) != 0) ||
                                                 renderState(RenderState::StencilEnable) != 0);
    return keepsDestination && !depthOrStencil;
  }

  // Whether a fragment that reads only texels of alpha 0 changes nothing: the fixed stage takes
  // its alpha from the texture's (selected or multiplied), so it is 0, and the alpha test rejects
  // it or it blends to the destination unchanged. The texture's alpha must be known (GlTexture::
  // alphaKnown) and the draw flat (flatDraw), so that its quads lie on the screen as computed here.
  bool clearTexelsDrawNothing() {
    if (!glConfig().clearTexelCuts || !simplePrograms() || !mTextures[0] || !mColorTarget || !flatDraw())
      return false;
    if (!static_cast<GlTexture*>(mTextures[0])->alphaKnown()) return false;
    if (((mVertexShader & Fvf::TexCountMask) >> Fvf::TexCountShift) == 0) return false;
    const uint32_t op = stageState(0, StageState::AlphaOp), arg1 = stageState(0, StageState::AlphaArg1),
                   arg2 = stageState(0, StageState::AlphaArg2);
    const bool modulates = op == TexOp::Modulate || op == TexOp::Modulate2x || op == TexOp::Modulate4x;
    const bool fromTexture = (op == TexOp::SelectArg1 && arg1 == TexArg::Texture) ||
                             (op == TexOp::SelectArg2 && arg2 == TexArg::Texture) ||
                             (modulates && (arg1 == TexArg::Texture || arg2 == TexArg::Texture));
    if (!fromTexture) return false;
    const uint32_t func = renderState(RenderState::AlphaFunc), ref = renderState(RenderState::AlphaRef) & 0xFF;
    const bool testRejectsZero = renderState(RenderState::AlphaTestEnable) != 0 &&
                                 ((func == Cmp::GreaterEqual && ref >= 1) || func == Cmp::Greater || func == Cmp::Never ||
                                  (func == Cmp::NotEqual && ref == 0) || (func == Cmp::Equal && ref != 0));
    return testRejectsZero || zeroAlphaKeepsTarget();
  }

  // A scissor box in the target's pixels, rows counted from the framebuffer's first.
  struct Band {
    GLint x, y;
    GLsizei width, height;
  };
  // The two triangles from `idx` as an upright rectangle on the screen with the texture laid along
  // its axes (u along x, v along y): the bands of rows (at most kMaxBands) and, in each, the columns
  // whose texels can show, from the texture's known alpha; rows that read only texels of alpha 0
  // get no band. Bounds are widened by the filter's reach (kReach) and a pixel for rounding.
  // False where the triangles are not such a rectangle, the quad is small, it reads beyond the
  // texture's edge (wrapped or clamped texels), or the bands would leave out little.
  static constexpr int kMaxBands = 16, kMinQuad = 32;
  // How far past a texel's own span its filter reaches in the texel positions computed here, with
  // room for their rounding: a bilinear fetch at u reads texels floor(u - 0.5) and the next.
  static constexpr double kReach = 1.0 / 16.0;
  bool quadBands(const uint16_t* idx, std::vector<Band>* bands) {
    bands->clear();
    uint16_t corner[4];
    int n = 0;
    for (int k = 0; k < 6; ++k)
      if (std::find(corner, corner + n, idx[k]) == corner + n) {
        if (n == 4) return false;
        corner[n++] = idx[k];
      }
    if (n != 4) return false;
    const SurfaceDesc desc = mTextures[0]->getLevelDesc(0);
    double at[4][4];  // x from the left, y from the top, texel u and v
    for (int i = 0; i < 4; ++i)
      if (!vertexOnTarget(mBaseVertex + corner[i], at[i])) return false;
    double lo[2] = {at[0][0], at[0][1]}, hi[2] = {at[0][0], at[0][1]};
    for (int i = 1; i < 4; ++i)
      for (int a = 0; a < 2; ++a) {
        lo[a] = std::min(lo[a], at[i][a]);
        hi[a] = std::max(hi[a], at[i][a]);
      }
    if (!(hi[0] - lo[0] >= kMinQuad && hi[1] - lo[1] >= kMinQuad)) return false;
    // Each corner of the rectangle once; u the same along each upright edge, v along each level one.
    constexpr double kTolerance = 1e-3;
    double edge[2][2] = {{NAN, NAN}, {NAN, NAN}};  // [axis][low or high side]
    int corners = 0;
    for (int i = 0; i < 4; ++i) {
      int which = 0;
      for (int a = 0; a < 2; ++a) {
        const bool low = std::abs(at[i][a] - lo[a]) < kTolerance, high = std::abs(at[i][a] - hi[a]) < kTolerance;
        if (low == high) return false;
        double& texel = edge[a][high];
        if (std::isnan(texel))
          texel = at[i][2 + a];
        else if (std::abs(texel - at[i][2 + a]) > kTolerance)
          return false;
        which |= (high ? 1 : 0) << a;
      }
      corners |= 1 << which;
    }
    if (corners != 0xF) return false;
    for (int a = 0; a < 2; ++a)
      if (std::isnan(edge[a][0]) || std::isnan(edge[a][1]) || std::abs(edge[a][1] - edge[a][0]) < kTolerance) return false;
    // Texels the quad reaches, widened by the filter's reach; inside the texture only.
    int first[2], last[2];
    const int size[2] = {int(desc.width), int(desc.height)};
    for (int a = 0; a < 2; ++a) {
      first[a] = int(std::floor(std::min(edge[a][0], edge[a][1]) - 0.5 - kReach));
      last[a] = int(std::floor(std::max(edge[a][0], edge[a][1]) - 0.5 + kReach)) + 1;
      if (first[a] < 0 || last[a] >= size[a]) return false;
    }
    // Screen position along an axis of a texel coordinate, and the other way.
    const auto texelAt = [&](int a, double p) { return edge[a][0] + (p - lo[a]) * (edge[a][1] - edge[a][0]) / (hi[a] - lo[a]); };
    const auto pixelAt = [&](int a, double t) { return lo[a] + (t - edge[a][0]) * (hi[a] - lo[a]) / (edge[a][1] - edge[a][0]); };
    const auto* texture = static_cast<const GlTexture*>(mTextures[0]);
    const int top = int(std::floor(lo[1])) - 1, bottom = int(std::ceil(hi[1])) + 1;
    const int left = int(std::floor(lo[0])) - 1, right = int(std::ceil(hi[0])) + 1;
    const int count = std::clamp((bottom - top) / kMinQuad, 1, kMaxBands);
    const int step = (bottom - top + count - 1) / count;
    double kept = 0.0;
    for (int r = top; r < bottom; r += step) {
      const int r2 = std::min(bottom, r + step);
      if (r2 <= 0 || r >= int(mTargetH)) continue;  // off the target
      const double v0 = texelAt(1, r - 1), v1 = texelAt(1, r2 + 1);
      const int t0 = std::max(first[1], int(std::floor(std::min(v0, v1) - 0.5 - kReach)));
      const int t1 = std::min(last[1], int(std::floor(std::max(v0, v1) - 0.5 + kReach)) + 1);
      int c0 = 0, c1 = 0;
      if (t0 > t1 || !texture->shownColumns(t0, t1, first[0], last[0], &c0, &c1)) continue;
      const double x0 = pixelAt(0, c0 - 0.5 - kReach), x1 = pixelAt(0, c1 + 1.5 + kReach);
      const int b0 = std::max({left, 0, int(std::floor(std::min(x0, x1))) - 1});
      const int b1 = std::min(right, int(std::ceil(std::max(x0, x1))) + 1);
      if (b1 <= b0) continue;
      // The window's framebuffer rows count from the bottom; a render texture's from the top, as
      // both its upper-left origin and the vertex shader's flip without it draw them (bindTarget).
      const GLint row = mColorTarget->texture() ? GLint(r) : GLint(int(mTargetH) - r2);
      bands->push_back({GLint(b0), row, GLsizei(b1 - b0), GLsizei(r2 - r)});
      kept += double(b1 - b0) * (r2 - r);
    }
    // A band costs a draw: worth it only where it leaves out a good part of the quad.
    return kept < 0.9 * double(right - left) * double(bottom - top);
  }

  // World, view and projection in one, as the fixed vertex program applies them.
  const Matrix& product() {
    if (mProductVersion != mMatrixVersion) {
      mProduct = multiply(multiply(mWorld, mView), mProjection);
      mProductVersion = mMatrixVersion;
    }
    return mProduct;
  }

  // Where the fixed vertex program puts the stream's vertex `index`: p[0], p[1] its pixel from the
  // target's left and top, p[2], p[3] its position in stage 0's texels. False where it lies outside
  // the stream, has no texel position, or its w is not 1 (the projection is not flat).
  bool vertexOnTarget(uint32_t index, double* p) {
    const auto* vb = static_cast<const CommonVertexBuffer*>(mStream);
    const uint32_t texOffset = fvfOffsets(mVertexShader).tex;
    if ((uint64_t(index) + 1) * mStride > vb->size() || texOffset + 8 > mStride) return false;
    float f[3], t[2];
    std::memcpy(f, vb->data() + size_t(index) * mStride, sizeof f);
    std::memcpy(t, vb->data() + size_t(index) * mStride + texOffset, sizeof t);
    const Matrix& m = product();
    const double w = f[0] * m.m[0][3] + f[1] * m.m[1][3] + f[2] * m.m[2][3] + m.m[3][3];
    if (std::abs(w - 1.0) > 1e-6) return false;
    const SurfaceDesc desc = mTextures[0]->getLevelDesc(0);
    p[0] = (f[0] * m.m[0][0] + f[1] * m.m[1][0] + f[2] * m.m[2][0] + m.m[3][0] + 1.0) * 0.5 * mTargetW;
    p[1] = (1.0 - (f[0] * m.m[0][1] + f[1] * m.m[1][1] + f[2] * m.m[2][1] + m.m[3][1])) * 0.5 * mTargetH;
    p[2] = double(t[0]) * desc.width;
    p[3] = double(t[1]) * desc.height;
    return true;
  }

  // Whether the fixed vertex program gives every vertex w = 1 exactly: the matrix's w column is
  // (0, 0, 0, 1), so w is 0 * x + 0 * y + 0 * z + 1. The perspective divide is then by exactly 1
  // and the varyings interpolate to the same values without it.
  bool flatDraw() {
    if (!glConfig().linearVaryings || isShaderHandle(mVertexShader)) return false;
    const Matrix& m = product();
    return m.m[0][3] == 0.0f && m.m[1][3] == 0.0f && m.m[2][3] == 0.0f && m.m[3][3] == 1.0f;
  }

  // The fixed path, its vertices readable from the stream's own copy.
  bool simplePrograms() const {
    return glConfig().simplePrograms && !isShaderHandle(mVertexShader) && !mPixelShader && mStream &&
           (mVertexShader & Fvf::Xyz);
  }

  // Whether a draw's diffuse colour may become a constant: a simple draw with a diffuse element.
  bool simpleDiffuse() const { return mSimpleDraw && (mVertexShader & Fvf::Diffuse); }

  // Whether every triangle reads stage 0's texture one texel per screen pixel, unturned (or no
  // texture is bound). Only there does the software rasteriser's 8-bit path, which the simpler
  // programs open, fetch whole texels as the full program does; scaled, its fixed-point filter
  // lands up to a few levels away (a check box drawn at half size did). Vertex k is indices[k],
  // or first + k without indices.
  bool readsWholeTexels(const uint16_t* indices, uint32_t count, uint32_t first = 0) {
    if (!mTextures[0]) return true;
    const uint32_t sets = (mVertexShader & Fvf::TexCountMask) >> Fvf::TexCountShift;
    const uint32_t texOffset = fvfOffsets(mVertexShader).tex;
    if (sets == 0 || texOffset + 8 > mStride || mTargetW == 0 || mTargetH == 0) return false;
    auto at = [&](uint32_t k, double* p) { return vertexOnTarget(indices ? mBaseVertex + indices[k] : first + k, p); };
    constexpr double kTolerance = 1e-4;  // of a texel per pixel
    for (uint32_t k = 0; k + 2 < count; k += 3) {
      double a[4], b[4], c[4];
      if (!at(k, a) || !at(k + 1, b) || !at(k + 2, c)) return false;
      const double ex1 = b[0] - a[0], ey1 = b[1] - a[1], ex2 = c[0] - a[0], ey2 = c[1] - a[1];
      const double det = ex1 * ey2 - ey1 * ex2;
      if (std::abs(det) < 1e-9) continue;  // covers no pixel
      for (int axis = 0; axis < 2; ++axis) {
        const double d1 = b[2 + axis] - a[2 + axis], d2 = c[2 + axis] - a[2 + axis];
        const double along = (axis == 0 ? d1 * ey2 - d2 * ey1 : ex1 * d2 - ex2 * d1) / det;
        const double across = (axis == 0 ? ex1 * d2 - ex2 * d1 : d1 * ey2 - d2 * ey1) / det;
        if (std::abs(std::abs(along) - 1.0) > kTolerance || std::abs(across) > kTolerance) return false;
      }
    }
    return true;
  }

  // The diffuse colour of vertex `index` from the stream's own copy.
  bool diffuseAt(uint32_t index, uint32_t* argb) const {
    const uint32_t offset = fvfOffsets(mVertexShader).diffuse;
    const auto* vb = static_cast<const CommonVertexBuffer*>(mStream);
    if ((uint64_t(index) + 1) * mStride > vb->size() || offset + 4 > mStride) return false;
    std::memcpy(argb, vb->data() + size_t(index) * mStride + offset, 4);
    return true;
  }

  // The diffuse colour every one of `count` vertices from `first` shares; false if they differ.
  bool sharedDiffuse(uint32_t first, uint32_t count, uint32_t* argb) const {
    if (count == 0 || !diffuseAt(first, argb)) return false;
    for (uint32_t i = 1; i < count; ++i) {
      uint32_t next = 0;
      if (!diffuseAt(first + i, &next) || next != *argb) return false;
    }
    return true;
  }

  struct ColourRun {
    uint32_t first, count;  // triangles
    uint32_t colour;
    bool oneColour;
    bool simple;  // drawn as a simple draw (see mSimpleDraw)
  };
  // Runs of consecutive triangles each of one colour, at most kMaxRuns of them (more would cost
  // more in draws than they save); none when a triangle's vertices differ.
  static constexpr size_t kMaxRuns = 8;
  void colourRuns(const uint16_t* idx, uint32_t triangles, std::vector<ColourRun>* runs) const {
    for (uint32_t t = 0; t < triangles; ++t) {
      uint32_t c[3];
      for (int k = 0; k < 3; ++k)
        if (!diffuseAt(mBaseVertex + idx[t * 3 + k], &c[k])) return runs->clear();
      if (c[0] != c[1] || c[0] != c[2]) return runs->clear();
      if (!runs->empty() && runs->back().colour == c[0]) {
        ++runs->back().count;
        continue;
      }
      if (runs->size() == kMaxRuns) return runs->clear();
      runs->push_back({t, 1, c[0], true, true});
    }
  }

  // Runs of consecutive triangles that read their texels whole in one colour (split by colour, as
  // colourRuns does) or do not; none when that makes more than kMaxRuns or one run. Whole triangles
  // of interpolated colours stay with the full program: the 8-bit path's colour differed on the UI
  // test window's reference.
  void wholeTexelRuns(const uint16_t* idx, uint32_t triangles, std::vector<ColourRun>* runs) {
    runs->clear();
    const bool diffuse = (mVertexShader & Fvf::Diffuse) != 0;
    for (uint32_t t = 0; t < triangles; ++t) {
      uint32_t c[3] = {};
      bool simple = diffuse && readsWholeTexels(idx + size_t(t) * 3, 3);
      for (int k = 0; k < 3 && simple; ++k) simple = diffuseAt(mBaseVertex + idx[t * 3 + k], &c[k]);
      simple = simple && c[0] == c[1] && c[0] == c[2];
      if (!runs->empty()) {
        ColourRun& last = runs->back();
        if (last.simple == simple && (!simple || last.colour == c[0])) {
          ++last.count;
          continue;
        }
      }
      if (runs->size() == kMaxRuns) return runs->clear();
      runs->push_back({t, 1, c[0], simple, simple});
    }
    if (runs->size() == 1) runs->clear();
  }

  GlProgram* program(bool uniformDiffuse) {
    ProgramKey key;
    key.vertex = mVertexShader;
    key.pixel = mPixelShader;
    key.alphaFunc = renderState(RenderState::AlphaTestEnable) != 0 ? renderState(RenderState::AlphaFunc) : 0;
    if (key.alphaFunc != 0 && mSimpleDraw && alphaTestChangesNothing()) {
      key.alphaFunc = 0;
      ++glConfig().alphaTestsLeftOut;
    }
    key.uniformDiffuse = uniformDiffuse;
    // Opaque white times a texel is the texel: the multiply per fragment is the program's
    // largest cost after the fetch on the software rasteriser.
    key.whiteDiffuse = uniformDiffuse && mDrawDiffuse == 0xFFFFFFFFu;
    // Only beside a discard, which keeps the draw off the rasteriser's 8-bit path anyway: without
    // the divide that path refuses a program, and a simple draw then costs more than it saves.
    key.linearVaryings = key.alphaFunc != 0 && flatDraw();
    if (key.linearVaryings) ++glConfig().linearVaryingDraws;
    if (!mPixelShader) {
      // Only the fixed path reads the stage states.
      const StageState stages[2][3] = {{StageState::ColorOp, StageState::ColorArg1, StageState::ColorArg2},
                                       {StageState::AlphaOp, StageState::AlphaArg1, StageState::AlphaArg2}};
      for (int i = 0; i < 3; ++i) {
        key.colorStage[i] = stageState(0, stages[0][i]);
        key.alphaStage[i] = stageState(0, stages[1][i]);
      }
    }
    auto it = mPrograms.find(key);
    if (it != mPrograms.end()) return it->second.ok ? &it->second : nullptr;
    GlProgram p;
    std::string vs, fs, log;
    if (isShaderHandle(mVertexShader))
      vs = glsl::vertexShader(findShader(mVertexShader, false)->code.program);
    else
      vs = glsl::fixedVertexShader(mVertexShader, key.linearVaryings);
    if (mPixelShader) {
      fs = glsl::fragmentShader(findShader(mPixelShader, true)->code.program, key.alphaFunc, glConfig().everyClamp,
                                key.linearVaryings);
    } else {
      glsl::FragmentState state;
      state.alphaFunc = key.alphaFunc;
      state.uniformDiffuse = key.uniformDiffuse;
      state.whiteDiffuse = key.whiteDiffuse;
      state.linearVaryings = key.linearVaryings;
      std::copy(std::begin(key.colorStage), std::end(key.colorStage), state.colorStage);
      std::copy(std::begin(key.alphaStage), std::end(key.alphaStage), state.alphaStage);
      fs = glsl::fixedFragmentShader(state);
    }
    GLuint v = compile(GL_VERTEX_SHADER, vs, &log);
    GLuint f = compile(GL_FRAGMENT_SHADER, fs, &log);
    if (v && f) {
      p.name = glCreateProgram();
      glAttachShader(p.name, v);
      glAttachShader(p.name, f);
      glLinkProgram(p.name);
      GLint ok = 0;
      glGetProgramiv(p.name, GL_LINK_STATUS, &ok);
      p.ok = ok != 0;
      if (!p.ok) {
        char buf[2048];
        glGetProgramInfoLog(p.name, sizeof buf, nullptr, buf);
        std::fprintf(stderr, "GL program link failed: %s\n", buf);
      }
    } else {
      std::fprintf(stderr, "GL program compile failed: %s\n", log.c_str());
    }
    if (v) glDeleteShader(v);
    if (f) glDeleteShader(f);
    if (p.ok) {
      glUseProgram(p.name);
      mCurrentProgram = p.name;
      p.targetFix = glGetUniformLocation(p.name, "uTargetFix");
      p.matrix = glGetUniformLocation(p.name, "uMatrix");
      p.vc = glGetUniformLocation(p.name, "uVC");
      p.pc = glGetUniformLocation(p.name, "uPC");
      p.alphaRef = glGetUniformLocation(p.name, "uAlphaRef");
      p.diffuse = glGetUniformLocation(p.name, "uDiffuse");
      GLint units[kStageCount];
      for (uint32_t i = 0; i < kStageCount; ++i) units[i] = GLint(i);
      GLint s = glGetUniformLocation(p.name, "uS");
      if (s >= 0) glUniform1iv(s, kStageCount, units);
    }
    auto& stored = mPrograms[key] = p;
    return stored.ok ? &stored : nullptr;
  }

  void setupAttributes() {
    // Pointers are set again only when the layout or the buffer changed.
    const auto key = std::make_tuple(mVertexShader, mStride, static_cast<const void*>(mStream));
    if (mAttributesValid && key == mAttributeKey) return;
    mAttributeKey = key;
    mAttributesValid = true;
    for (GLuint i = 0; i < 16; ++i) glDisableVertexAttribArray(i);
    const GLsizei stride = GLsizei(mStride);
    auto floats = [&](GLuint loc, GLint n, uint32_t offset) {
      glEnableVertexAttribArray(loc);
      glVertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(uintptr_t(offset)));
    };
    auto color = [&](GLuint loc, uint32_t offset) {
      // Packed 0xAARRGGBB words are the bytes B, G, R, A.
      glEnableVertexAttribArray(loc);
      glVertexAttribPointer(loc, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(uintptr_t(offset)));
    };
    if (isShaderHandle(mVertexShader)) {
      uint32_t offset = 0;
      for (const DeclElement& e : findShader(mVertexShader, false)->declaration) {
        if (e.type == DeclType::Color)
          color(e.reg, offset);
        else
          floats(e.reg, GLint(declTypeSize(e.type) / 4), offset);
        offset += declTypeSize(e.type);
      }
      return;
    }
    const uint32_t fvf = mVertexShader;
    const FvfOffsets at = fvfOffsets(fvf);
    if (fvf & Fvf::Xyz) floats(glsl::kLocPosition, 3, 0);
    if (fvf & Fvf::Normal) floats(glsl::kLocNormal, 3, at.normal);
    if (fvf & Fvf::Diffuse)
      color(glsl::kLocDiffuse, at.diffuse);
    else
      glVertexAttrib4f(glsl::kLocDiffuse, 1.0f, 1.0f, 1.0f, 1.0f);
    if (fvf & Fvf::Specular)
      color(glsl::kLocSpecular, at.specular);
    else
      glVertexAttrib4f(glsl::kLocSpecular, 0.0f, 0.0f, 0.0f, 0.0f);
    uint32_t sets = (fvf & Fvf::TexCountMask) >> Fvf::TexCountShift;
    for (uint32_t i = 0; i < sets && i < 8; ++i) floats(GLuint(glsl::texLocation(int(i))), 2, at.tex + 8 * i);
  }

  void applyRenderStates() {
    AppliedState s;
    s.valid = true;
    s.blend = renderState(RenderState::AlphaBlendEnable) != 0;
    s.src = glBlend(renderState(RenderState::SrcBlend));
    s.dst = glBlend(renderState(RenderState::DestBlend));
    s.depthTest = renderState(RenderState::ZEnable) != 0 && mDepthTarget;
    s.depthWrite = renderState(RenderState::ZWriteEnable) != 0;
    s.depthFunc = glCmp(renderState(RenderState::ZFunc));
    s.stencil = renderState(RenderState::StencilEnable) != 0 && mDepthTarget &&
                mDepthTarget->getDesc().format == Format::D24S8;
    s.stencilFunc = glCmp(renderState(RenderState::StencilFunc));
    s.stencilRef = GLint(renderState(RenderState::StencilRef) & 0xFF);
    s.stencilMask = renderState(RenderState::StencilMask);
    s.stencilWriteMask = renderState(RenderState::StencilWriteMask);
    s.sFail = glStencilOpOf(renderState(RenderState::StencilFail));
    s.sZFail = glStencilOpOf(renderState(RenderState::StencilZFail));
    s.sPass = glStencilOpOf(renderState(RenderState::StencilPass));
    s.colorMask = renderState(RenderState::ColorWriteEnable);
    s.cull = renderState(RenderState::CullMode);
    s.flip = mFlip;
    s.fill = renderState(RenderState::FillMode);
    const AppliedState& a = mApplied;
    bool all = !a.valid;
    if (all || s.blend != a.blend) s.blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
    // No separate alpha factors in the engine's model: alpha blends with the colour factors.
    if (all || s.src != a.src || s.dst != a.dst) glBlendFunc(s.src, s.dst);
    if (all || s.depthTest != a.depthTest) s.depthTest ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
    if (all || s.depthWrite != a.depthWrite) glDepthMask(s.depthWrite ? GL_TRUE : GL_FALSE);
    if (all || s.depthFunc != a.depthFunc) glDepthFunc(s.depthFunc);
    if (all || s.stencil != a.stencil) s.stencil ? glEnable(GL_STENCIL_TEST) : glDisable(GL_STENCIL_TEST);
    if (all || s.stencilFunc != a.stencilFunc || s.stencilRef != a.stencilRef || s.stencilMask != a.stencilMask)
      glStencilFunc(s.stencilFunc, s.stencilRef, s.stencilMask);
    if (all || s.stencilWriteMask != a.stencilWriteMask) glStencilMask(s.stencilWriteMask);
    if (all || s.sFail != a.sFail || s.sZFail != a.sZFail || s.sPass != a.sPass)
      glStencilOp(s.sFail, s.sZFail, s.sPass);
    if (all || s.colorMask != a.colorMask)
      glColorMask(s.colorMask & ColorWrite::Red ? GL_TRUE : GL_FALSE, s.colorMask & ColorWrite::Green ? GL_TRUE : GL_FALSE,
                  s.colorMask & ColorWrite::Blue ? GL_TRUE : GL_FALSE, s.colorMask & ColorWrite::Alpha ? GL_TRUE : GL_FALSE);
    if (all || s.cull != a.cull || s.flip != a.flip) {
      if (s.cull == Cull::None) {
        glDisable(GL_CULL_FACE);
      } else {
        // The engine culls by on-screen winding; a flipped target reverses GL's view of it.
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        bool cullCcw = s.cull == Cull::CCW;
        glFrontFace((cullCcw != s.flip) ? GL_CW : GL_CCW);
      }
    }
    if (all || s.fill != a.fill)
      glPolygonMode(GL_FRONT_AND_BACK, s.fill == Fill::Point ? GL_POINT : s.fill == Fill::Wireframe ? GL_LINE : GL_FILL);
    if (all) glDisable(GL_SCISSOR_TEST);
    mApplied = s;
  }

  void bindTextures() {
    for (uint32_t i = 0; i < kStageCount; ++i) {
      GLuint name = mWhite;
      if (mTextures[i]) name = static_cast<GlTexture*>(mTextures[i])->name();
      if (mBoundNames[i] != name) {
        glActiveTexture(GL_TEXTURE0 + i);
        glBindTexture(GL_TEXTURE_2D, name);
        mBoundNames[i] = name;
      }
      std::array<GLint, 5> sampler = {glAddress(stageState(i, StageState::AddressU)),
                                      glAddress(stageState(i, StageState::AddressV)),
                                      glAddress(stageState(i, StageState::AddressW)),
                                      glFilter(stageState(i, StageState::MinFilter)),
                                      glFilter(stageState(i, StageState::MagFilter))};
      if (sampler != mSamplerState[i]) {
        glSamplerParameteri(mSamplers[i], GL_TEXTURE_WRAP_S, sampler[0]);
        glSamplerParameteri(mSamplers[i], GL_TEXTURE_WRAP_T, sampler[1]);
        glSamplerParameteri(mSamplers[i], GL_TEXTURE_WRAP_R, sampler[2]);
        glSamplerParameteri(mSamplers[i], GL_TEXTURE_MIN_FILTER, sampler[3]);
        glSamplerParameteri(mSamplers[i], GL_TEXTURE_MAG_FILTER, sampler[4]);
        mSamplerState[i] = sampler;
      }
    }
  }

  // Where the bound depth-stencil buffer's contents are tracked; null without one.
  DepthContents* depthContents() {
    if (!mDepthTarget) return nullptr;
    if (mDepthTarget->getDesc().pool == Pool::Default) return &static_cast<GlDepthSurface*>(mDepthTarget)->contents;
    return mColorTarget && !mColorTarget->texture() ? &mWindowDepth : nullptr;
  }

  // Uniforms go only where the program does not already hold the value.
  void sendUniforms(GlProgram& p) {
    // Half a pixel right and down in the engine's pixel convention, expressed in clip units.
    float fx = mTargetW ? 1.0f / float(mTargetW) : 0.0f;
    float fy = mTargetH ? 1.0f / float(mTargetH) : 0.0f;
    const float fix[4] = {fx, mFlip ? -1.0f : 1.0f, mFlip ? fy : -fy, 0.0f};
    if (!p.targetFixSent || std::memcmp(fix, p.sentTargetFix, sizeof fix) != 0) {
      glUniform4fv(p.targetFix, 1, fix);
      std::memcpy(p.sentTargetFix, fix, sizeof fix);
      p.targetFixSent = true;
    }
    if (p.matrix >= 0 && p.sentMatrix != mMatrixVersion) {
      glUniformMatrix4fv(p.matrix, 1, GL_FALSE, &product().m[0][0]);
      p.sentMatrix = mMatrixVersion;
    }
    if (p.vc >= 0 && p.sentVC != mVCVersion) {
      glUniform4fv(p.vc, 96, &mVSConst[0][0]);
      p.sentVC = mVCVersion;
    }
    if (p.pc >= 0 && p.sentPC != mPCVersion) {
      float c[8][4];
      // Pixel-shader constants hold -1..1.
      for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 4; ++j) c[i][j] = mPSConst[i][j] < -1.0f ? -1.0f : (mPSConst[i][j] > 1.0f ? 1.0f : mPSConst[i][j]);
      glUniform4fv(p.pc, 8, &c[0][0]);
      p.sentPC = mPCVersion;
    }
    const float alphaRef = float(renderState(RenderState::AlphaRef) & 0xFF);
    if (p.alphaRef >= 0 && p.sentAlphaRef != alphaRef) {
      glUniform1f(p.alphaRef, alphaRef);
      p.sentAlphaRef = alphaRef;
    }
    if (p.diffuse >= 0 && (!p.diffuseSent || p.sentDiffuse != mDrawDiffuse)) {
      // As the vertex fetch converts a normalised byte: times the float nearest 1/255.
      const float unit = float(1.0 / 255.0);
      glUniform4f(p.diffuse, float((mDrawDiffuse >> 16) & 0xFF) * unit, float((mDrawDiffuse >> 8) & 0xFF) * unit,
                  float(mDrawDiffuse & 0xFF) * unit, float(mDrawDiffuse >> 24) * unit);
      p.sentDiffuse = mDrawDiffuse;
      p.diffuseSent = true;
    }
  }

  // Sets up a draw reading `count` vertices from `first`; *streamed receives the vertex the
  // stream's bytes start at in the GL buffer.
  bool prepareDraw(uint32_t first, uint32_t count, const uint32_t* diffuse, uint32_t* streamed) {
    settleClear();
    const uint32_t vertexEnd = first + count;
    const bool uniformDiffuse = diffuse != nullptr;
    if (uniformDiffuse) {
      mDrawDiffuse = *diffuse;
      ++glConfig().oneColourDraws;
    }
    GlProgram* p = program(uniformDiffuse);
    if (!p) return false;
    if (mCurrentProgram != p->name) {
      glUseProgram(p->name);
      mCurrentProgram = p->name;
    }
    sendUniforms(*p);
    applyRenderStates();
    // A draw that may write depth or stencil makes their contents unknown.
    if (DepthContents* held = depthContents()) {
      if (mApplied.depthTest && mApplied.depthWrite) held->depthKnown = false;
      const bool keepsStencil = mApplied.sFail == GL_KEEP && mApplied.sZFail == GL_KEEP && mApplied.sPass == GL_KEEP;
      if (mApplied.stencil && (mApplied.stencilWriteMask & 0xFF) != 0 && !keepsStencil) held->stencilKnown = false;
    }
    bindTextures();
    *streamed = static_cast<GlVertexBuffer*>(mStream)->sync(vertexEnd * mStride, mStride);
    setupAttributes();
    return true;
  }

  GLuint mVao = 0, mFbo = 0, mReadFbo = 0, mCopyFbo = 0, mWhite = 0;
  GLuint mCurrentFbo = 0;
  GLuint mSamplers[kStageCount] = {};
  std::array<GLint, 5> mSamplerState[kStageCount] = {};
  GLuint mBoundNames[kStageCount] = {};
  GLuint mCurrentProgram = 0;
  // Render textures are drawn upside down in GL's terms (without clip control).
  bool mFlip = false;
  PFNGLCLIPCONTROLPROC mClipControl = nullptr;
  bool mAppliedVSync = false;
  PresentPacer mPacer;
  double mRefreshPeriod = 1.0 / 60.0;
  uint32_t mTargetW = 0, mTargetH = 0;
  AppliedState mApplied;
  std::tuple<uint32_t, uint32_t, const void*> mAttributeKey{};
  bool mAttributesValid = false;
  std::map<ProgramKey, GlProgram> mPrograms;
  // Counted changes of the matrices and shader constants; programs remember the count they hold.
  uint64_t mMatrixVersion = 1, mVCVersion = 1, mPCVersion = 1;
  Matrix mProduct{};
  uint64_t mProductVersion = 0;
  DepthContents mWindowDepth;
  // A clear of the bound target's colour not yet run, and its colour (see clear).
  bool mClearWaits = false;
  uint32_t mWaitingArgb = 0;
  // The draw in hand may take a simpler program (see readsWholeTexels).
  bool mSimpleDraw = false;
  // Scaled draws may take the simpler programs too (setCoarseFiltering).
  bool mCoarseFilter = false;
  // The colour a uniform-diffuse program draws with (0xAARRGGBB).
  uint32_t mDrawDiffuse = 0;
  std::vector<ColourRun> mRuns;
  std::vector<Band> mBands;
};

class GlDriver final : public Driver {
 public:
  int32_t getAdapterDisplayMode(uint32_t adapter, DisplayMode* mode) override {
    if (!mode || adapter != 0) return ErrInvalidCall;
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return ErrNotAvailable;
    mInitedVideo = true;
    SDL_DisplayMode dm;
    if (SDL_GetDesktopDisplayMode(0, &dm) != 0) {
      // Off-screen drivers may report no display; the device still works on its own window.
      *mode = DisplayMode{0, 0, 0, Format::X8R8G8B8};
      return Ok;
    }
    *mode = DisplayMode{uint32_t(dm.w), uint32_t(dm.h), uint32_t(dm.refresh_rate), Format::X8R8G8B8};
    return Ok;
  }
  int32_t getDeviceCaps(uint32_t adapter, DeviceType, Caps* caps) override {
    if (!caps || adapter != 0) return ErrInvalidCall;
    *caps = mCaps;
    if (!mCapsKnown) {
      // The texture limit is known once a context exists; until then a safe minimum for GL 3.3.
      caps->maxTextureWidth = caps->maxTextureHeight = 4096;
    }
    if (glConfig().reportShaders) {
      caps->vertexShaderVersion = vertexShaderVersion(1, 1);
      caps->pixelShaderVersion = pixelShaderVersion(1, 4);
    } else {
      caps->vertexShaderVersion = caps->pixelShaderVersion = 0;
    }
    return Ok;
  }
  int32_t checkDeviceFormat(uint32_t, DeviceType, Format, uint32_t, ResourceType, Format check) override {
    return (check == Format::D24S8 || check == Format::D16) ? Ok : ErrNotAvailable;
  }
  int32_t createDevice(uint32_t adapter, DeviceType type, WindowHandle window, uint32_t, PresentParameters* params,
                       std::unique_ptr<Device>* out) override;

 private:
  Caps mCaps;
  bool mCapsKnown = false;
  bool mInitedVideo = false;
};

int32_t GlDriver::createDevice(uint32_t adapter, DeviceType type, WindowHandle window, uint32_t,
                               PresentParameters* params, std::unique_ptr<Device>* out) {
  if (!out || !params || adapter != 0 || type != DeviceType::Hal) return ErrInvalidCall;
  auto* sdlWindow = static_cast<SDL_Window*>(window.sdlWindow ? window.sdlWindow : params->deviceWindow.sdlWindow);
  if (!sdlWindow) return ErrInvalidCall;
  prepareWindowAttributes();
  SDL_GLContext context = SDL_GL_CreateContext(sdlWindow);
  if (!context) {
    std::fprintf(stderr, "GL context creation failed: %s\n", SDL_GetError());
    return ErrNotAvailable;
  }
  SDL_GL_MakeCurrent(sdlWindow, context);
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  mCaps.maxTextureWidth = mCaps.maxTextureHeight = uint32_t(maxSize);
  mCapsKnown = true;
  Caps caps;
  getDeviceCaps(0, DeviceType::Hal, &caps);
  if (params->backBufferWidth == 0 || params->backBufferHeight == 0) {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(sdlWindow, &w, &h);
    params->backBufferWidth = uint32_t(w);
    params->backBufferHeight = uint32_t(h);
  }
  auto* device = new GlDevice(*params, caps, sdlWindow, context);
  device->setVerticalSync(params->presentationInterval != PresentInterval::Immediate);
  out->reset(device);
  return Ok;
}

}  // namespace

std::unique_ptr<Driver> createGlDriver() { return std::make_unique<GlDriver>(); }

void prepareWindowAttributes() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  // The window has no depth buffer: nothing depth-tests in it (depth and stencil work happen in
  // render textures), and with one bound the software rasteriser keeps screen-aligned sprites off
  // its 8-bit path. Its auto depth-stencil surface only stands in.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

uint32_t windowFlags() { return SDL_WINDOW_OPENGL; }

}  // namespace VX::gfx
