#pragma once
// The parsed form of a shader-assembly text: what assembleShader produces and what the GL
// back-end turns into GLSL. Validated on assembly, so the translator can trust it.

#include <cstdint>
#include <vector>

namespace VX::gfx::shader {

enum class Op : uint8_t {
  Nop, Mov, Add, Sub, Mul, Mad, Lrp, Dp3, Dp4, Cnd, Cmp,
  // Pixel-shader texture operations.
  Texld, Texcrd, Tex, TexCoord, Texkill, Phase,
  // Vertex-shader operations.
  Min, Max, Rcp, Rsq, Sge, Slt, Frc, Exp, Expp, Log, Logp, Lit, Dst, M4x4, M4x3, M3x4, M3x3, M3x2,
};

enum class Reg : uint8_t {
  Temp,      // r
  Input,     // v
  Const,     // c
  Texture,   // t
  Address,   // a0
  OutPos,    // oPos
  OutFog,    // oFog
  OutPts,    // oPts
  OutColor,  // oD
  OutTex,    // oT
};

enum class SrcMod : uint8_t { None, Negate, Bias, BiasNegate, Bx2, Bx2Negate, Complement, X2, X2Negate, Dz, Dw };

struct Src {
  Reg reg = Reg::Temp;
  uint32_t index = 0;
  bool relative = false;  // c[a0.x + index]
  uint8_t swizzle[4] = {0, 1, 2, 3};
  SrcMod mod = SrcMod::None;
};

struct Dst {
  Reg reg = Reg::Temp;
  uint32_t index = 0;
  uint8_t mask = 0xF;  // bit 0 = x
};

struct Instruction {
  Op op = Op::Nop;
  Dst dst;
  Src src[3];
  uint8_t srcCount = 0;
  int8_t shift = 0;  // result times 2^shift (_x2 = 1, _d2 = -1)
  bool saturate = false;
  bool coissue = false;
  uint32_t line = 0;
};

struct Program {
  uint32_t version = 0;  // 0xFFFF01xx pixel, 0xFFFE0101 vertex
  bool pixel() const { return (version & 0xFFFF0000u) == 0xFFFF0000u; }
  uint32_t minor() const { return version & 0xFF; }
  // def constants: register and value.
  struct Def {
    uint32_t reg;
    float value[4];
  };
  std::vector<Def> defs;
  std::vector<Instruction> code;
};

}  // namespace VX::gfx::shader
