#pragma once
// The recording back-end: keeps the full device state like the GL back-end, draws nothing, and
// logs every call as one line ("setRenderState(DestBlend, 6)"), so tests can check call order and
// state without a GPU. Main thread only, like every device.

#include <string>
#include <vector>

#include "platform/device/device_common.h"

namespace VX::gfx {

// How the recording driver behaves; tests change it before creating a device.
struct RecordingConfig {
  bool displayModeFails = false;
  // createDevice refuses these behaviour flags.
  bool refuseHardware = false, refuseMixed = false, refuseSoftware = false;
  Caps caps{vertexShaderVersion(1, 1), pixelShaderVersion(1, 4), 4096, 4096};
  bool depthStencilFormatSupported = true;
};
RecordingConfig& recordingConfig();

class RecordingDevice final : public DeviceCommon {
 public:
  RecordingDevice(const PresentParameters& params, const Caps& caps, uint32_t behaviourFlags);

  const std::vector<std::string>& calls() const { return mCalls; }
  void clearCalls() { mCalls.clear(); }
  uint32_t behaviourFlags() const { return mBehaviourFlags; }
  // Lines that start with the given prefix, in order.
  std::vector<std::string> callsStartingWith(const std::string& prefix) const;

  int32_t testCooperativeLevel() override;
  int32_t reset(PresentParameters* params) override;
  int32_t present() override;
  int32_t getBackBuffer(uint32_t index, Surface** out) override;
  int32_t getRenderTarget(Surface** out) override;
  int32_t getDepthStencilSurface(Surface** out) override;
  int32_t setRenderTarget(Surface* color, Surface* depth) override;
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
  int32_t setTextureStageState(uint32_t stage, StageState state, uint32_t value) override;
  int32_t setTexture(uint32_t stage, Texture* texture) override;
  int32_t setTransform(TransformKind kind, const Matrix& m) override;
  int32_t clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) override;
  int32_t copySurface(Surface* source, Surface* dest) override;
  bool dropWaitingClear() override;
  int32_t beginScene() override;
  int32_t endScene() override;
  int32_t drawIndexedPrimitive(Primitive type, uint32_t minIndex, uint32_t numVertices,
                               uint32_t startIndex, uint32_t primCount) override;
  int32_t drawPrimitive(Primitive type, uint32_t startVertex, uint32_t primCount) override;

  // Vertex bytes of every draw, as the device saw them (for tests of batching).
  struct DrawRecord {
    Primitive type;
    uint32_t vertices;
    std::vector<uint8_t> bytes;
    const Texture* texture0;
  };
  const std::vector<DrawRecord>& draws() const { return mDraws; }

 private:
  void log(std::string line) { mCalls.push_back(std::move(line)); }
  uint32_t mBehaviourFlags;
  std::vector<std::string> mCalls;
  std::vector<DrawRecord> mDraws;
};

const char* renderStateName(RenderState s);
const char* stageStateName(StageState s);
const char* resultName(int32_t r);

}  // namespace VX::gfx
