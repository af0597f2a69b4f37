#include "platform/device/recording_device.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace VX::gfx {

RecordingConfig& recordingConfig() {
  static RecordingConfig config;
  return config;
}

const char* renderStateName(RenderState s) {
  switch (s) {
    case RenderState::ZEnable: return "ZEnable";
    case RenderState::FillMode: return "FillMode";
    case RenderState::ShadeMode: return "ShadeMode";
    case RenderState::ZWriteEnable: return "ZWriteEnable";
    case RenderState::AlphaTestEnable: return "AlphaTestEnable";
    case RenderState::SrcBlend: return "SrcBlend";
    case RenderState::DestBlend: return "DestBlend";
    case RenderState::CullMode: return "CullMode";
    case RenderState::ZFunc: return "ZFunc";
    case RenderState::AlphaRef: return "AlphaRef";
    case RenderState::AlphaFunc: return "AlphaFunc";
    case RenderState::DitherEnable: return "DitherEnable";
    case RenderState::AlphaBlendEnable: return "AlphaBlendEnable";
    case RenderState::FogEnable: return "FogEnable";
    case RenderState::SpecularEnable: return "SpecularEnable";
    case RenderState::StencilEnable: return "StencilEnable";
    case RenderState::StencilFail: return "StencilFail";
    case RenderState::StencilZFail: return "StencilZFail";
    case RenderState::StencilPass: return "StencilPass";
    case RenderState::StencilFunc: return "StencilFunc";
    case RenderState::StencilRef: return "StencilRef";
    case RenderState::StencilMask: return "StencilMask";
    case RenderState::StencilWriteMask: return "StencilWriteMask";
    case RenderState::Clipping: return "Clipping";
    case RenderState::Lighting: return "Lighting";
    case RenderState::ColorWriteEnable: return "ColorWriteEnable";
  }
  return "?";
}

const char* stageStateName(StageState s) {
  switch (s) {
    case StageState::ColorOp: return "ColorOp";
    case StageState::ColorArg1: return "ColorArg1";
    case StageState::ColorArg2: return "ColorArg2";
    case StageState::AlphaOp: return "AlphaOp";
    case StageState::AlphaArg1: return "AlphaArg1";
    case StageState::AlphaArg2: return "AlphaArg2";
    case StageState::AddressU: return "AddressU";
    case StageState::AddressV: return "AddressV";
    case StageState::MagFilter: return "MagFilter";
    case StageState::MinFilter: return "MinFilter";
    case StageState::MipFilter: return "MipFilter";
    case StageState::AddressW: return "AddressW";
  }
  return "?";
}

const char* resultName(int32_t r) {
  switch (r) {
    case Ok: return "Ok";
    case ErrFail: return "ErrFail";
    case ErrOutOfMemory: return "ErrOutOfMemory";
    case ErrInvalidCall: return "ErrInvalidCall";
    case ErrNotAvailable: return "ErrNotAvailable";
    case ErrOutOfVideoMemory: return "ErrOutOfVideoMemory";
    case ErrDeviceLost: return "ErrDeviceLost";
    case ErrDeviceNotReset: return "ErrDeviceNotReset";
  }
  return "?";
}

static std::string fmt(const char* f, ...) __attribute__((format(printf, 1, 2)));
static std::string fmt(const char* f, ...) {
  char buf[256];
  va_list ap;
  va_start(ap, f);
  vsnprintf(buf, sizeof buf, f, ap);
  va_end(ap);
  return buf;
}

RecordingDevice::RecordingDevice(const PresentParameters& params, const Caps& caps,
                                 uint32_t behaviourFlags)
    : DeviceCommon(params, caps), mBehaviourFlags(behaviourFlags) {}

std::vector<std::string> RecordingDevice::callsStartingWith(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const auto& c : mCalls)
    if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
  return out;
}

static std::string surfaceName(Surface* s) {
  if (!s) return "null";
  SurfaceDesc d = s->getDesc();
  const char* kind = (d.usage & Usage::DepthStencil) ? "depth" : "color";
  return fmt("%s%ux%u", kind, d.width, d.height);
}

static std::string textureName(Texture* t) {
  if (!t) return "null";
  SurfaceDesc d = t->getLevelDesc(0);
  return fmt("tex%ux%u", d.width, d.height);
}

int32_t RecordingDevice::testCooperativeLevel() {
  int32_t r = DeviceCommon::testCooperativeLevel();
  log(fmt("testCooperativeLevel() = %s", resultName(r)));
  return r;
}

int32_t RecordingDevice::reset(PresentParameters* params) {
  int32_t r = DeviceCommon::reset(params);
  log(fmt("reset(%ux%u) = %s", params ? params->backBufferWidth : 0,
          params ? params->backBufferHeight : 0, resultName(r)));
  return r;
}

int32_t RecordingDevice::present() {
  int32_t r = DeviceCommon::present();
  log(fmt("present() = %s", resultName(r)));
  return r;
}

int32_t RecordingDevice::getBackBuffer(uint32_t index, Surface** out) {
  int32_t r = DeviceCommon::getBackBuffer(index, out);
  log(fmt("getBackBuffer(%u)", index));
  return r;
}

int32_t RecordingDevice::getRenderTarget(Surface** out) {
  int32_t r = DeviceCommon::getRenderTarget(out);
  log("getRenderTarget()");
  return r;
}

int32_t RecordingDevice::getDepthStencilSurface(Surface** out) {
  int32_t r = DeviceCommon::getDepthStencilSurface(out);
  log("getDepthStencilSurface()");
  return r;
}

int32_t RecordingDevice::setRenderTarget(Surface* color, Surface* depth) {
  int32_t r = DeviceCommon::setRenderTarget(color, depth);
  log(fmt("setRenderTarget(%s, %s)", surfaceName(color).c_str(), surfaceName(depth).c_str()));
  return r;
}

int32_t RecordingDevice::createTexture(uint32_t width, uint32_t height, uint32_t levels,
                                       uint32_t usage, Format format, Pool pool, Texture** out) {
  int32_t r = DeviceCommon::createTexture(width, height, levels, usage, format, pool, out);
  log(fmt("createTexture(%u, %u, %u, %s, %u, %s)", width, height, levels,
          (usage & Usage::RenderTarget) ? "RenderTarget" : "0", static_cast<uint32_t>(format),
          pool == Pool::Default ? "Default" : "Managed"));
  return r;
}

int32_t RecordingDevice::createDepthStencilSurface(uint32_t width, uint32_t height, Format format,
                                                   uint32_t multiSample, Surface** out) {
  int32_t r = DeviceCommon::createDepthStencilSurface(width, height, format, multiSample, out);
  log(fmt("createDepthStencilSurface(%u, %u, %s)", width, height,
          format == Format::D24S8 ? "D24S8" : "D16"));
  return r;
}

int32_t RecordingDevice::createVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf,
                                            Pool pool, VertexBuffer** out) {
  int32_t r = DeviceCommon::createVertexBuffer(length, usage, fvf, pool, out);
  log(fmt("createVertexBuffer(%u, 0x%x, 0x%x, %s)", length, usage, fvf,
          pool == Pool::Default ? "Default" : "Managed"));
  return r;
}

int32_t RecordingDevice::createIndexBuffer(uint32_t length, uint32_t usage, Format format,
                                           Pool pool, IndexBuffer** out) {
  int32_t r = DeviceCommon::createIndexBuffer(length, usage, format, pool, out);
  log(fmt("createIndexBuffer(%u, 0x%x, %s)", length, usage,
          pool == Pool::Default ? "Default" : "Managed"));
  return r;
}

int32_t RecordingDevice::setStreamSource(uint32_t stream, VertexBuffer* vb, uint32_t stride) {
  int32_t r = DeviceCommon::setStreamSource(stream, vb, stride);
  log(fmt("setStreamSource(%u, %s, %u)", stream, vb ? "vb" : "null", stride));
  return r;
}

int32_t RecordingDevice::setIndices(IndexBuffer* ib, uint32_t baseVertex) {
  int32_t r = DeviceCommon::setIndices(ib, baseVertex);
  log(fmt("setIndices(%s, %u)", ib ? "ib" : "null", baseVertex));
  return r;
}

int32_t RecordingDevice::setVertexShader(uint32_t handleOrFvf) {
  int32_t r = DeviceCommon::setVertexShader(handleOrFvf);
  if (isShaderHandle(handleOrFvf))
    log("setVertexShader(shader)");
  else
    log(fmt("setVertexShader(0x%x)", handleOrFvf));
  return r;
}

int32_t RecordingDevice::setPixelShader(uint32_t handle) {
  int32_t r = DeviceCommon::setPixelShader(handle);
  log(handle ? "setPixelShader(shader)" : "setPixelShader(0)");
  return r;
}

int32_t RecordingDevice::createVertexShader(const std::vector<DeclElement>& declaration,
                                            const ShaderCode& code, uint32_t* handle,
                                            uint32_t usage) {
  int32_t r = DeviceCommon::createVertexShader(declaration, code, handle, usage);
  log(fmt("createVertexShader(%zu elements, usage 0x%x) = %s", declaration.size(), usage,
          resultName(r)));
  return r;
}

int32_t RecordingDevice::createPixelShader(const ShaderCode& code, uint32_t* handle) {
  int32_t r = DeviceCommon::createPixelShader(code, handle);
  log(fmt("createPixelShader() = %s", resultName(r)));
  return r;
}

int32_t RecordingDevice::deleteVertexShader(uint32_t handle) {
  int32_t r = DeviceCommon::deleteVertexShader(handle);
  log(fmt("deleteVertexShader() = %s", resultName(r)));
  return r;
}

int32_t RecordingDevice::deletePixelShader(uint32_t handle) {
  int32_t r = DeviceCommon::deletePixelShader(handle);
  log(fmt("deletePixelShader() = %s", resultName(r)));
  return r;
}

int32_t RecordingDevice::setVertexShaderConstant(uint32_t reg, const float* data, uint32_t count) {
  int32_t r = DeviceCommon::setVertexShaderConstant(reg, data, count);
  log(fmt("setVertexShaderConstant(%u, %u)", reg, count));
  return r;
}

int32_t RecordingDevice::setPixelShaderConstant(uint32_t reg, const float* data, uint32_t count) {
  int32_t r = DeviceCommon::setPixelShaderConstant(reg, data, count);
  log(fmt("setPixelShaderConstant(%u, %u)", reg, count));
  return r;
}

int32_t RecordingDevice::setRenderState(RenderState state, uint32_t value) {
  int32_t r = DeviceCommon::setRenderState(state, value);
  log(fmt("setRenderState(%s, %u)", renderStateName(state), value));
  return r;
}

int32_t RecordingDevice::setTextureStageState(uint32_t stage, StageState state, uint32_t value) {
  int32_t r = DeviceCommon::setTextureStageState(stage, state, value);
  log(fmt("setTextureStageState(%u, %s, %u)", stage, stageStateName(state), value));
  return r;
}

int32_t RecordingDevice::setTexture(uint32_t stage, Texture* texture) {
  int32_t r = DeviceCommon::setTexture(stage, texture);
  log(fmt("setTexture(%u, %s)", stage, textureName(texture).c_str()));
  return r;
}

int32_t RecordingDevice::setTransform(TransformKind kind, const Matrix& m) {
  int32_t r = DeviceCommon::setTransform(kind, m);
  const char* n = kind == TransformKind::Projection ? "Projection"
                  : kind == TransformKind::View     ? "View"
                                                    : "World";
  log(fmt("setTransform(%s)", n));
  return r;
}

int32_t RecordingDevice::clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) {
  int32_t r = DeviceCommon::clear(flags, argb, z, stencil);
  std::string f;
  if (flags & ClearFlag::Target) f += "Target";
  if (flags & ClearFlag::ZBuffer) f += f.empty() ? "ZBuffer" : "|ZBuffer";
  if (flags & ClearFlag::Stencil) f += f.empty() ? "Stencil" : "|Stencil";
  log(fmt("clear(%s, 0x%08X, %g, %u) = %s", f.c_str(), argb, z, stencil, resultName(r)));
  return r;
}

int32_t RecordingDevice::copySurface(Surface* source, Surface* dest) {
  int32_t r = DeviceCommon::copySurface(source, dest);
  log(fmt("copySurface(%s, %s) = %s", surfaceName(source).c_str(), surfaceName(dest).c_str(), resultName(r)));
  return r;
}

bool RecordingDevice::dropWaitingClear() {
  const bool dropped = DeviceCommon::dropWaitingClear();
  log(fmt("dropWaitingClear() = %s", dropped ? "true" : "false"));
  return dropped;
}

int32_t RecordingDevice::beginScene() {
  int32_t r = DeviceCommon::beginScene();
  log(fmt("beginScene() = %s", resultName(r)));
  return r;
}

int32_t RecordingDevice::endScene() {
  int32_t r = DeviceCommon::endScene();
  log(fmt("endScene() = %s", resultName(r)));
  return r;
}

int32_t RecordingDevice::drawIndexedPrimitive(Primitive type, uint32_t minIndex,
                                              uint32_t numVertices, uint32_t startIndex,
                                              uint32_t primCount) {
  int32_t r = DeviceCommon::drawIndexedPrimitive(type, minIndex, numVertices, startIndex, primCount);
  log(fmt("drawIndexedPrimitive(%s, %u, %u, %u, %u) = %s",
          type == Primitive::TriangleList ? "TriangleList" : "LineList", minIndex, numVertices,
          startIndex, primCount, resultName(r)));
  if (r == Ok) {
    auto* vb = static_cast<CommonVertexBuffer*>(mStream);
    const uint8_t* p = vb->data() + size_t(mBaseVertex + minIndex) * mStride;
    mDraws.push_back({type, numVertices, std::vector<uint8_t>(p, p + size_t(numVertices) * mStride),
                      mTextures[0]});
  }
  return r;
}

int32_t RecordingDevice::drawPrimitive(Primitive type, uint32_t startVertex, uint32_t primCount) {
  int32_t r = DeviceCommon::drawPrimitive(type, startVertex, primCount);
  log(fmt("drawPrimitive(%s, %u, %u) = %s",
          type == Primitive::TriangleList ? "TriangleList" : "LineList", startVertex, primCount,
          resultName(r)));
  if (r == Ok) {
    uint32_t n = primCount * (type == Primitive::TriangleList ? 3 : 2);
    auto* vb = static_cast<CommonVertexBuffer*>(mStream);
    const uint8_t* p = vb->data() + size_t(startVertex) * mStride;
    mDraws.push_back({type, n, std::vector<uint8_t>(p, p + size_t(n) * mStride), mTextures[0]});
  }
  return r;
}

// ---- driver ------------------------------------------------------------------------------------

namespace {

class RecordingDriver final : public Driver {
 public:
  int32_t getAdapterDisplayMode(uint32_t adapter, DisplayMode* mode) override {
    if (!mode || adapter != 0 || recordingConfig().displayModeFails) return ErrInvalidCall;
    *mode = DisplayMode{1920, 1080, 60, Format::X8R8G8B8};
    return Ok;
  }
  int32_t getDeviceCaps(uint32_t adapter, DeviceType, Caps* caps) override {
    if (!caps || adapter != 0) return ErrInvalidCall;
    *caps = recordingConfig().caps;
    return Ok;
  }
  int32_t checkDeviceFormat(uint32_t, DeviceType, Format, uint32_t, ResourceType,
                            Format) override {
    return recordingConfig().depthStencilFormatSupported ? Ok : ErrNotAvailable;
  }
  int32_t createDevice(uint32_t adapter, DeviceType, WindowHandle, uint32_t flags,
                       PresentParameters* params, std::unique_ptr<Device>* out) override {
    const RecordingConfig& c = recordingConfig();
    if (!out || !params || adapter != 0) return ErrInvalidCall;
    if ((flags & CreateFlag::HardwareVertexProcessing) && c.refuseHardware) return ErrNotAvailable;
    if ((flags & CreateFlag::MixedVertexProcessing) && c.refuseMixed) return ErrNotAvailable;
    if ((flags & CreateFlag::SoftwareVertexProcessing) && c.refuseSoftware) return ErrNotAvailable;
    *out = std::make_unique<RecordingDevice>(*params, c.caps, flags);
    return Ok;
  }
};

}  // namespace

std::unique_ptr<Driver> createRecordingDriver() { return std::make_unique<RecordingDriver>(); }

}  // namespace VX::gfx
