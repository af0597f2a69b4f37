#pragma once
// Values and records of the graphics device layer. The layer is shaped like the classic
// fixed-function 3D device API the renderer was written against, under our own names, so the
// renderer's code reads call by call like its design. Numeric values of states, blend factors,
// comparison functions and vertex-format bits follow that API, because data (vertex-format words)
// and game code pass them through unchanged.
//
// Nothing here depends on the engine core: this layer sits below it.

#include <cstdint>

namespace VX::gfx {

// Result of every device call. Ok is 0; failures are negative, as callers log them as signed numbers.
enum Result : int32_t {
  Ok = 0,
  ErrFail = -2147467259,              // 0x80004005
  ErrOutOfMemory = -2147024882,       // 0x8007000E
  ErrInvalidCall = -2005530516,       // 0x8876086C
  ErrNotAvailable = -2005530518,      // 0x8876086A
  ErrOutOfVideoMemory = -2005532292,  // 0x8876017C
  ErrDeviceLost = -2005530520,        // 0x88760868
  ErrDeviceNotReset = -2005530519,    // 0x88760869
};
inline bool failed(int32_t r) { return r < 0; }

enum class Format : uint32_t {
  Unknown = 0,
  A8R8G8B8 = 21,
  X8R8G8B8 = 22,
  L8 = 50,
  A8L8 = 51,
  D16 = 80,
  D24S8 = 75,
  Index16 = 101,
  DXT1 = 0x31545844,
  DXT3 = 0x33545844,
  DXT5 = 0x35545844,
};
bool isCompressed(Format f);
// Bytes per texel of uncompressed colour formats, 0 for compressed and depth formats.
uint32_t bytesPerPixel(Format f);
// Bytes of one row of blocks (compressed) or texels (uncompressed) for a level of width w.
uint32_t rowPitch(Format f, uint32_t width);
// Number of rows of blocks or texels for a level of height h.
uint32_t rowCount(Format f, uint32_t height);

enum class Pool : uint32_t { Default = 0, Managed = 1, SystemMem = 2 };

namespace Usage {
constexpr uint32_t RenderTarget = 0x1;
constexpr uint32_t DepthStencil = 0x2;
constexpr uint32_t WriteOnly = 0x8;
constexpr uint32_t SoftwareProcessing = 0x10;
constexpr uint32_t Dynamic = 0x200;
}  // namespace Usage

namespace LockFlag {
constexpr uint32_t Discard = 0x2000;
constexpr uint32_t ReadOnly = 0x10;
}  // namespace LockFlag

namespace ClearFlag {
constexpr uint32_t Target = 0x1;
constexpr uint32_t ZBuffer = 0x2;
constexpr uint32_t Stencil = 0x4;
}  // namespace ClearFlag

// Flexible vertex format bits.
namespace Fvf {
constexpr uint32_t Xyz = 0x002;
constexpr uint32_t Normal = 0x010;
constexpr uint32_t Diffuse = 0x040;
constexpr uint32_t Specular = 0x080;
constexpr uint32_t TexCountMask = 0xF00;
constexpr uint32_t TexCountShift = 8;
constexpr uint32_t Tex1 = 0x100;
}  // namespace Fvf

enum class RenderState : uint32_t {
  ZEnable = 7,
  FillMode = 8,
  ShadeMode = 9,
  ZWriteEnable = 14,
  AlphaTestEnable = 15,
  SrcBlend = 19,
  DestBlend = 20,
  CullMode = 22,
  ZFunc = 23,
  AlphaRef = 24,
  AlphaFunc = 25,
  DitherEnable = 26,
  AlphaBlendEnable = 27,
  FogEnable = 28,
  SpecularEnable = 29,
  StencilEnable = 52,
  StencilFail = 53,
  StencilZFail = 54,
  StencilPass = 55,
  StencilFunc = 56,
  StencilRef = 57,
  StencilMask = 58,
  StencilWriteMask = 59,
  Clipping = 136,
  Lighting = 137,
  ColorWriteEnable = 168,
};
constexpr uint32_t kRenderStateCount = 256;

namespace Blend {
constexpr uint32_t Zero = 1, One = 2, SrcColor = 3, InvSrcColor = 4, SrcAlpha = 5, InvSrcAlpha = 6,
                   DestAlpha = 7, InvDestAlpha = 8, DestColor = 9, InvDestColor = 10;
}
namespace Cmp {
constexpr uint32_t Never = 1, Less = 2, Equal = 3, LessEqual = 4, Greater = 5, NotEqual = 6,
                   GreaterEqual = 7, Always = 8;
}
namespace StencilOp {
constexpr uint32_t Keep = 1, Zero = 2, Replace = 3, IncrSat = 4, DecrSat = 5, Invert = 6, Incr = 7,
                   Decr = 8;
}
namespace Cull {
constexpr uint32_t None = 1, CW = 2, CCW = 3;
}
namespace Fill {
constexpr uint32_t Point = 1, Wireframe = 2, Solid = 3;
}
namespace Shade {
constexpr uint32_t Flat = 1, Gouraud = 2;
}
namespace ColorWrite {
constexpr uint32_t Red = 1, Green = 2, Blue = 4, Alpha = 8;
}

enum class StageState : uint32_t {
  ColorOp = 1,
  ColorArg1 = 2,
  ColorArg2 = 3,
  AlphaOp = 4,
  AlphaArg1 = 5,
  AlphaArg2 = 6,
  AddressU = 13,
  AddressV = 14,
  MagFilter = 16,
  MinFilter = 17,
  MipFilter = 18,
  AddressW = 25,
};
constexpr uint32_t kStageStateCount = 32;
constexpr uint32_t kStageCount = 8;

namespace TexOp {
constexpr uint32_t Disable = 1, SelectArg1 = 2, SelectArg2 = 3, Modulate = 4, Modulate2x = 5,
                   Modulate4x = 6, Add = 7;
}
namespace TexArg {
constexpr uint32_t Diffuse = 0, Current = 1, Texture = 2;
}
namespace TexAddress {
constexpr uint32_t Wrap = 1, Mirror = 2, Clamp = 3;
}
namespace TexFilter {
constexpr uint32_t None = 0, Point = 1, Linear = 2;
}

enum class TransformKind : uint32_t { View = 2, Projection = 3, World = 256 };

enum class Primitive : uint32_t { LineList = 2, TriangleList = 4 };

enum class DeviceType : uint32_t { Hal = 1 };
namespace CreateFlag {
constexpr uint32_t SoftwareVertexProcessing = 0x20;
constexpr uint32_t HardwareVertexProcessing = 0x40;
constexpr uint32_t MixedVertexProcessing = 0x80;
}  // namespace CreateFlag

enum class SwapEffect : uint32_t { Discard = 1, Flip = 2, Copy = 3, CopyVSync = 4 };
namespace PresentInterval {
constexpr uint32_t Default = 0;
constexpr uint32_t One = 1;
constexpr uint32_t Immediate = 0x80000000u;
}  // namespace PresentInterval

enum class ResourceType : uint32_t { Surface = 1, Texture = 3 };

// A row-major 4 x 4 matrix in the row-vector convention: a point is a row vector multiplied on the
// left, so the translation is the last row.
struct Matrix {
  float m[4][4];
};

// a x b: a's transform first. The one product of the device and the renderer.
Matrix multiply(const Matrix& a, const Matrix& b);

struct DisplayMode {
  uint32_t width = 0, height = 0, refreshRate = 0;
  Format format = Format::Unknown;
};

// What the window code hands the device: the SDL window it created and still owns.
struct WindowHandle {
  void* sdlWindow = nullptr;
};

struct PresentParameters {
  uint32_t backBufferWidth = 0, backBufferHeight = 0;
  Format backBufferFormat = Format::Unknown;
  uint32_t backBufferCount = 0;
  uint32_t multiSampleType = 0;
  SwapEffect swapEffect = SwapEffect::Discard;
  WindowHandle deviceWindow;
  bool windowed = false;
  bool enableAutoDepthStencil = false;
  Format autoDepthStencilFormat = Format::Unknown;
  uint32_t flags = 0;
  uint32_t fullScreenRefreshRate = 0;
  uint32_t presentationInterval = PresentInterval::Default;
};

struct Caps {
  uint32_t vertexShaderVersion = 0;  // 0xFFFE0101 for vs.1.1
  uint32_t pixelShaderVersion = 0;   // 0xFFFF0104 for ps.1.4
  uint32_t maxTextureWidth = 0, maxTextureHeight = 0;
};
constexpr uint32_t vertexShaderVersion(uint32_t major, uint32_t minor) {
  return 0xFFFE0000u | (major << 8) | minor;
}
constexpr uint32_t pixelShaderVersion(uint32_t major, uint32_t minor) {
  return 0xFFFF0000u | (major << 8) | minor;
}

struct SurfaceDesc {
  Format format = Format::Unknown;
  ResourceType type = ResourceType::Surface;
  uint32_t usage = 0;
  Pool pool = Pool::Default;
  uint32_t width = 0, height = 0;
};

struct LockedRect {
  int32_t pitch = 0;
  void* bits = nullptr;
};

struct Viewport {
  uint32_t x = 0, y = 0, width = 0, height = 0;
  float minZ = 0.0f, maxZ = 1.0f;
};

// Vertex-shader declaration: stream-0 elements in memory order, each bound to an input register.
enum class DeclType : uint32_t { Float1 = 0, Float2 = 1, Float3 = 2, Float4 = 3, Color = 4 };
struct DeclElement {
  uint32_t reg;
  DeclType type;
};
uint32_t declTypeSize(DeclType t);

}  // namespace VX::gfx
