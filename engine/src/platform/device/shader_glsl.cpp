/*
 * Builds GLSL 3.30 source text for fixed stages, described by a vertex format or a FragmentState,
 * and for programs that the shader assembler has parsed. For programs, Writer turns the
 * instructions into statements one by one, while PixelRanges follows the possible register values
 * beside it and tells which range clamps can be left out. The builder functions at the end join
 * version line, common text, declarations and body in that order. Vertex and fragment text meet in
 * the varyings vD0, vD1 and vT, so both halves of a linked program need the same choice of linear
 * interpolation.
 */
#include "platform/device/shader_glsl.h"

#include <cstdarg>
#include <cstdio>
#include <set>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace VX::gfx::glsl {

using namespace shader;

namespace {

// Preceded by the version and VARYING, the varyings' interpolation (see varyingsHead).
const char* kVertexCommon = R"(
// x: half a pixel to the right in clip units per w; y: row-order sign; z: half a pixel down.
uniform vec4 uTargetFix;
VARYING out vec4 vD0;
VARYING out vec4 vD1;
VARYING out vec4 vT[8];
vec4 fixPosition(vec4 p) {
  // Pixel centres sit on integers in the engine's convention and on half-integers in GL's;
  // render targets are stored top row first; the depth range is 0..1 in the engine's convention.
  return vec4(p.x + p.w * uTargetFix.x, p.y * uTargetFix.y + p.w * uTargetFix.z, 2.0 * p.z - p.w, p.w);
}
)";

// Preceded by the alpha test's comparison, "const int uAlphaFunc = N;" (0: no test), and whether
// the colour is clamped, "const bool kClamp = B;".
const char* kFragmentCommon = R"(
VARYING in vec4 vD0;
VARYING in vec4 vD1;
VARYING in vec4 vT[8];
uniform sampler2D uS[8];
uniform float uAlphaRef;  // 0..255
out vec4 fragColor;
void writeColor(vec4 c) {
  if (kClamp) c = clamp(c, 0.0, 1.0);
  if (uAlphaFunc != 0) {
    // Compared at the 8-bit precision the target stores.
    float a = floor(c.a * 255.0 + 0.5);
    bool pass = true;
    if (uAlphaFunc == 1) pass = false;
    else if (uAlphaFunc == 2) pass = a < uAlphaRef;
    else if (uAlphaFunc == 3) pass = a == uAlphaRef;
    else if (uAlphaFunc == 4) pass = a <= uAlphaRef;
    else if (uAlphaFunc == 5) pass = a > uAlphaRef;
    else if (uAlphaFunc == 6) pass = a != uAlphaRef;
    else if (uAlphaFunc == 7) pass = a >= uAlphaRef;
    if (!pass) discard;
  }
  fragColor = c;
}
)";

// The attribute lets the compiler check the arguments against the format string.
std::string fmt(const char* f, ...) __attribute__((format(printf, 1, 2)));
// The result is cut at 511 characters, so only short lines go through here; the common texts and
// nested expressions are joined with + instead.
std::string fmt(const char* f, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, f);
  vsnprintf(buf, sizeof buf, f, ap);
  va_end(ap);
  return buf;
}

// The version line and the varyings' interpolation. A draw whose every vertex has w = 1 exactly
// interpolates the same values without the perspective divide (by exactly 1), which the
// rasteriser otherwise computes at every pixel.
std::string varyingsHead(bool linear) {
  // #version has to come first in a GLSL source, so the callers put this text in front of
  // everything else.
  return linear ? "#version 330 core\n#define VARYING noperspective\n" : "#version 330 core\n#define VARYING\n";
}

// clamp false leaves the colour's clamp to 0..1 out: every target is unsigned normalised and
// clamps what it stores, so only the alpha test needs the clamped value itself.
std::string fragmentCommon(uint32_t alphaFunc, bool clamp, bool linear) {
  // The two constants have to stand before kFragmentCommon, whose writeColor uses them. As they
  // are constants and not uniforms, the GLSL compiler can drop the branches not taken, at the
  // price of one shader text per alpha function.
  return varyingsHead(linear) +
         fmt("const int uAlphaFunc = %u;\nconst bool kClamp = %s;\n", alphaFunc, clamp ? "true" : "false") +
         kFragmentCommon;
}

// Operations of the fixed stage whose result can leave 0..1 (modulate 2x and 4x, add).
bool leavesUnitRange(uint32_t op) { return op == 5 || op == 6 || op == 7; }

// The order matches both the bits of a write mask and the values 0..3 of a swizzle.
const char kComp[] = "xyzw";

// Bit 0 is x: the mask 0x5 gives ".xz" and 0xF gives ".xyzw".
std::string maskText(uint8_t mask) {
  std::string s = ".";
  for (int i = 0; i < 4; ++i)
    if (mask & (1 << i)) s += kComp[i];
  return s;
}

// Bounds of each register component a pixel program reads, followed through its code, so that a
// range clamp no value can reach is left out: the rasteriser pays for every clamp at every pixel.
// Textures hold 0..1 (every format is unsigned normalised), colours 0..1, constants -1..1 (defs
// exactly); anything not followed is unbounded.
class PixelRanges {
 public:
  // Inclusive bounds of one component. They may be wider than the values that really occur but
  // must not be narrower, or a clamp that matters would be dropped.
  struct Range {
    float lo, hi;
  };
  using Ranges = std::array<Range, 4>;
  static constexpr Range kAny = {-std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};

  // Temporaries and t registers start at exactly 0, because fragmentShader declares them as
  // vec4(0.0).
  explicit PixelRanges(const Program& p) : mP(p) {
    for (auto& r : mTemp) r = all({0.0f, 0.0f});
    for (auto& r : mTex) r = all({0.0f, 0.0f});
    for (auto& r : mConst) r = all({-1.0f, 1.0f});
    // Writer::body builds this object for vertex programs too, whose defs can name registers up to
    // c95; the index check keeps those out of the eight entries.
    for (const auto& d : p.defs)
      if (d.reg < std::size(mConst))
        for (int i = 0; i < 4; ++i) {
          // The same clamp as fragmentShader applies to a def: a value of 2.5 is followed as
          // exactly 1.
          const float v = std::clamp(d.value[i], -1.0f, 1.0f);
          mConst[d.reg][i] = {v, v};
        }
  }

  // Whether the instruction's range clamp to +-limit can change its result; then follows the
  // instruction (with the clamp when it is kept).
  bool needsClamp(const Instruction& in, float limit) {
    // Scale, saturate, then clamp is the order in which Writer::assign writes the steps; the two
    // have to stay in line. Two colours multiplied in ps.1.4 give 0..1 and need no clamp to 8;
    // with _x4 the bound is 4 and still needs none, but with _x8 it is 8, which is above 7.992, so
    // the clamp stays.
    Ranges r = result(in);
    for (auto& c : r) {
      if (in.shift > 0) c = {c.lo * float(1 << in.shift), c.hi * float(1 << in.shift)};
      if (in.shift < 0) c = {c.lo / float(1 << -in.shift), c.hi / float(1 << -in.shift)};
      if (in.saturate) c = {std::clamp(c.lo, 0.0f, 1.0f), std::clamp(c.hi, 0.0f, 1.0f)};
    }
    // A margin for rounding: a bound met exactly in real numbers may be passed by an ulp.
    const float inner = limit * 0.999f;
    bool needed = false;
    // Components outside the write mask are not stored, so their ranges do not count.
    for (int i = 0; i < 4; ++i)
      if (in.dst.mask & (1 << i)) needed = needed || r[i].lo < -inner || r[i].hi > inner;
    if (needed)
      for (auto& c : r) c = {std::clamp(c.lo, -limit, limit), std::clamp(c.hi, -limit, limit)};
    write(in.dst, r);
    return needed;
  }

  // Follows an instruction that has no range clamp.
  void follow(const Instruction& in) {
    // tex and texcoord bypass Writer::assign and so never reach needsClamp. The first reads a
    // texture and the second is clamped to 0..1 in the generated text.
    if (in.op == Op::Tex || in.op == Op::TexCoord) mTex[in.dst.index % std::size(mTex)] = all({0.0f, 1.0f});
  }

 private:
  static Ranges all(Range r) { return {r, r, r, r}; }
  static Range add(Range a, Range b) { return {a.lo + b.lo, a.hi + b.hi}; }
  // The extremes of a product lie at the ends of the two ranges, so four products are enough:
  // -1..2 times -3..1 gives 3, -1, -6 and 2, hence -6..3.
  static Range mul(Range a, Range b) {
    const float p[4] = {a.lo * b.lo, a.lo * b.hi, a.hi * b.lo, a.hi * b.hi};
    // 0 times infinity: unbounded.
    for (float v : p)
      if (std::isnan(v)) return kAny;
    return {*std::min_element(p, p + 4), *std::max_element(p, p + 4)};
  }
  // A negative k swaps the ends, so they are sorted again: 0..1 with k = -1 and offset 1 gives 1
  // and 0, which becomes 0..1.
  static Range scale(Range a, float k, float offset) {
    const float x = a.lo * k + offset, y = a.hi * k + offset;
    return {std::min(x, y), std::max(x, y)};
  }

  // Range of a register before swizzle and modifier. An r or t index outside the arrays counts as
  // unbounded, which at worst keeps a clamp.
  Ranges base(const Src& s) const {
    switch (s.reg) {
      case Reg::Temp: return s.index < std::size(mTemp) ? mTemp[s.index] : all(kAny);
      case Reg::Input: return all({0.0f, 1.0f});
      case Reg::Const: return s.index < std::size(mConst) ? mConst[s.index] : all({-1.0f, 1.0f});
      case Reg::Texture:
        // Before ps.1.4 the register holds what tex or texcoord put there; from it on, coordinates.
        return mP.minor() < 4 && s.index < std::size(mTex) ? mTex[s.index] : all(kAny);
      default: return all(kAny);
    }
  }

  Ranges src(const Src& s) const {
    const Ranges b = base(s);
    Ranges out;
    for (int i = 0; i < 4; ++i) {
      // The swizzle picks the component first and the modifier is applied to that, as in the text
      // of Writer::src. For _bx2 a range of 0..1 becomes -1..1.
      const Range c = b[s.swizzle[i] & 3];
      switch (s.mod) {
        case SrcMod::None: out[i] = c; break;
        case SrcMod::Negate: out[i] = scale(c, -1.0f, 0.0f); break;
        case SrcMod::Bias: out[i] = scale(c, 1.0f, -0.5f); break;
        case SrcMod::BiasNegate: out[i] = scale(c, -1.0f, 0.5f); break;
        case SrcMod::Bx2: out[i] = scale(c, 2.0f, -1.0f); break;
        case SrcMod::Bx2Negate: out[i] = scale(c, -2.0f, 1.0f); break;
        case SrcMod::Complement: out[i] = scale(c, -1.0f, 1.0f); break;
        case SrcMod::X2: out[i] = scale(c, 2.0f, 0.0f); break;
        case SrcMod::X2Negate: out[i] = scale(c, -2.0f, 0.0f); break;
        default: out[i] = kAny; break;
      }
    }
    return out;
  }

  // Operands are treated as independent, even when they name the same register: sub r0, r1, r1
  // with r1 in 0..1 is followed as -1..1 and not as 0. Results get too wide that way, never too
  // narrow.
  Ranges result(const Instruction& in) const {
    Ranges a{}, b{}, c{};
    if (in.srcCount > 0) a = src(in.src[0]);
    if (in.srcCount > 1) b = src(in.src[1]);
    if (in.srcCount > 2) c = src(in.src[2]);
    Ranges r;
    const auto dot = [&](int n) {
      // Sums the products of the first n components. dp3 of two vectors in -1..1 gives -3..3, so
      // ps.1.4 can drop its clamp to 8 while ps.1.1 keeps its clamp to 1.
      Range sum = {0.0f, 0.0f};
      for (int i = 0; i < n; ++i) sum = add(sum, mul(a[i], b[i]));
      return all(sum);
    };
    for (int i = 0; i < 4; ++i) {
      switch (in.op) {
        case Op::Mov: r[i] = a[i]; break;
        case Op::Add: r[i] = add(a[i], b[i]); break;
        case Op::Sub: r[i] = add(a[i], scale(b[i], -1.0f, 0.0f)); break;
        case Op::Mul: r[i] = mul(a[i], b[i]); break;
        case Op::Mad: r[i] = add(mul(a[i], b[i]), c[i]); break;
        // mix(c, b, a) = c * (1 - a) + b * a
        case Op::Lrp: r[i] = add(mul(c[i], scale(a[i], -1.0f, 1.0f)), mul(b[i], a[i])); break;
        // Either source can be chosen, so the range has to cover both; the condition itself is not
        // followed.
        case Op::Cnd: case Op::Cmp: r[i] = {std::min(b[i].lo, c[i].lo), std::max(b[i].hi, c[i].hi)}; break;
        case Op::Texld: r[i] = {0.0f, 1.0f}; break;
        default: r[i] = kAny; break;
      }
    }
    if (in.op == Op::Dp3) r = dot(3);
    if (in.op == Op::Dp4) r = dot(4);
    return r;
  }

  // Only r and t registers are followed. Components outside the mask keep their earlier range, as
  // the register keeps their value.
  void write(const Dst& d, const Ranges& r) {
    Ranges* to = nullptr;
    if (d.reg == Reg::Temp && d.index < std::size(mTemp)) to = &mTemp[d.index];
    if (d.reg == Reg::Texture && d.index < std::size(mTex)) to = &mTex[d.index];
    if (!to) return;
    for (int i = 0; i < 4; ++i)
      if (d.mask & (1 << i)) (*to)[i] = r[i];
  }

  const Program& mP;
  Ranges mTemp[6];
  Ranges mTex[4];
  Ranges mConst[8];
};

// Turns the instructions of one Program into GLSL statements. It keeps a reference to the program,
// which has to outlive it, and adds no declarations: the names it uses (r0, t0, c0, k0, uVC and so
// on) must match those that vertexShader and fragmentShader declare.
class Writer {
 public:
  explicit Writer(const Program& p) : mP(p) {
    // Vertex programs read these registers from the constants k0, k1 and so on, which vertexShader
    // declares, and not from uVC.
    for (const auto& d : p.defs) mDefs.insert(d.reg);
  }

  // rowOffset is added to constant registers only; the matrix instructions use it to step through
  // consecutive rows.
  std::string reg(Reg r, uint32_t index, bool relative, int rowOffset) const {
    switch (r) {
      case Reg::Temp: return fmt("r%u", index);
      case Reg::Input: return mP.pixel() ? fmt("vD%u", index) : fmt("v%u", index);
      case Reg::Const:
        if (mP.pixel()) return fmt("c%u", index + rowOffset);
        // The computed index is clamped into the array, because a0 is known only when the shader
        // runs: with a0.x = 100, c[a0.x + 4] reads uVC[95].
        if (relative) return fmt("uVC[clamp(a0.x + %u, 0, 95)]", index + rowOffset);
        if (mDefs.count(index + rowOffset)) return fmt("k%u", index + rowOffset);
        return fmt("uVC[%u]", index + rowOffset);
      case Reg::Texture:
        // Before ps.1.4 a t register is a local that tex or texcoord fills; in ps.1.4 it is the
        // interpolated coordinate itself.
        return (mP.pixel() && mP.minor() < 4) ? fmt("t%u", index) : fmt("vT[%u]", index);
      case Reg::Address: return "a0";
      case Reg::OutPos: return "oPos";
      case Reg::OutFog: return "oFog";
      case Reg::OutPts: return "oPts";
      case Reg::OutColor: return fmt("oD%u", index);
      case Reg::OutTex: return fmt("oT%u", index);
    }
    return "vec4(0.0)";
  }

  // All four components are written out even for the identity, so the result is a vec4 in every
  // case. Modifiers come in parentheses, so expr can join sources with operators: "1-r0.a" becomes
  // "(1.0 - r0.wwww)".
  std::string src(const Src& s, int rowOffset = 0) const {
    std::string base = reg(s.reg, s.index, s.relative, rowOffset) + ".";
    for (int i = 0; i < 4; ++i) base += kComp[s.swizzle[i]];
    switch (s.mod) {
      case SrcMod::None: case SrcMod::Dz: case SrcMod::Dw: return base;
      case SrcMod::Negate: return "(-" + base + ")";
      case SrcMod::Bias: return "(" + base + " - 0.5)";
      case SrcMod::BiasNegate: return "(0.5 - " + base + ")";
      case SrcMod::Bx2: return "(2.0 * " + base + " - 1.0)";
      case SrcMod::Bx2Negate: return "(1.0 - 2.0 * " + base + ")";
      case SrcMod::Complement: return "(1.0 - " + base + ")";
      case SrcMod::X2: return "(2.0 * " + base + ")";
      case SrcMod::X2Negate: return "(-2.0 * " + base + ")";
    }
    return base;
  }

  // The component a scalar operation reads: the last of the swizzle (w unless replicated).
  std::string scalar(const Src& s) const {
    std::string e = src(s);
    return "(" + e + ").w";
  }

  // Two-component texture coordinate for texld. _dz and _dw divide by a component of the same
  // register: t0_dz in ps.1.4 gives "(vT[0].xy / vT[0].z)".
  std::string coord(const Src& s) const {
    std::string base = reg(s.reg, s.index, false, 0);
    if (s.mod == SrcMod::Dz) return "(" + base + ".xy / " + base + ".z)";
    if (s.mod == SrcMod::Dw) return "(" + base + ".xy / " + base + ".w)";
    return base + ".xy";
  }

  // Each result is a vec4 expression that assign stores whole, so a sum such as "a + b" needs no
  // outer parentheses. The scalar operations repeat their one value in all four components.
  std::string expr(const Instruction& in) const {
    auto s = [&](int i) { return src(in.src[i]); };
    switch (in.op) {
      case Op::Mov: return s(0);
      case Op::Add: return s(0) + " + " + s(1);
      case Op::Sub: return s(0) + " - " + s(1);
      case Op::Mul: return s(0) + " * " + s(1);
      case Op::Mad: return s(0) + " * " + s(1) + " + " + s(2);
      case Op::Lrp: return "mix(" + s(2) + ", " + s(1) + ", " + s(0) + ")";
      case Op::Dp3: return "vec4(dot((" + s(0) + ").xyz, (" + s(1) + ").xyz))";
      case Op::Dp4: return "vec4(dot(" + s(0) + ", " + s(1) + "))";
      // Chosen per component: above 0.5 takes the second source, anything else, 0.5 included, the
      // third. cmp below does the same for values of at least 0.
      case Op::Cnd: return "mix(" + s(2) + ", " + s(1) + ", vec4(greaterThan(" + s(0) + ", vec4(0.5))))";
      case Op::Cmp: return "mix(" + s(2) + ", " + s(1) + ", vec4(greaterThanEqual(" + s(0) + ", vec4(0.0))))";
      case Op::Min: return "min(" + s(0) + ", " + s(1) + ")";
      case Op::Max: return "max(" + s(0) + ", " + s(1) + ")";
      case Op::Sge: return "vec4(greaterThanEqual(" + s(0) + ", " + s(1) + "))";
      case Op::Slt: return "vec4(lessThan(" + s(0) + ", " + s(1) + "))";
      case Op::Rcp: return "vec4(1.0 / " + scalar(in.src[0]) + ")";
      case Op::Rsq: return "vec4(inversesqrt(abs(" + scalar(in.src[0]) + ")))";
      case Op::Frc: return "fract(" + s(0) + ")";
      case Op::Exp: return "vec4(exp2(" + scalar(in.src[0]) + "))";
      case Op::Expp: {
        std::string x = scalar(in.src[0]);
        // For x = 2.5 this gives 4.0, 0.5, about 5.657 and 1.0: the power of the whole part, the
        // fraction, the full power and a constant.
        return "vec4(exp2(floor(" + x + ")), fract(" + x + "), exp2(" + x + "), 1.0)";
      }
      case Op::Log: return "vec4(log2(abs(" + scalar(in.src[0]) + ")))";
      case Op::Logp: {
        std::string x = "abs(" + scalar(in.src[0]) + ")";
        // Splits x into exponent and mantissa: 10 gives 3.0, 10 / 8 = 1.25, about 3.32 and 1.0.
        // abs keeps log2 away from negative input.
        return "vec4(floor(log2(" + x + ")), " + x + " / exp2(floor(log2(" + x + "))), log2(" + x + "), 1.0)";
      }
      case Op::Lit: {
        // Reads x and y as the two light terms and w as the exponent: (0.5, 0.5, any, 2) gives (1,
        // 0.5, 0.25, 1). The third component is 0 when x is not positive.
        std::string x = s(0);
        return "vec4(1.0, max(" + x + ".x, 0.0), (" + x + ".x > 0.0) ? pow(max(" + x +
               ".y, 0.0), clamp(" + x + ".w, -128.0, 128.0)) : 0.0, 1.0)";
      }
      case Op::Dst: return "vec4(1.0, " + s(0) + ".y * " + s(1) + ".y, " + s(0) + ".z, " + s(1) + ".w)";
      case Op::M4x4: case Op::M4x3: case Op::M3x4: case Op::M3x3: case Op::M3x2: {
        // The first digit of the name is the length of the dot products, the second the number of
        // rows. m4x3 with c4 takes four-component dot products with c4, c5 and c6 and leaves 0.0
        // in the fourth component.
        int rows = (in.op == Op::M4x4 || in.op == Op::M3x4) ? 4 : (in.op == Op::M3x2 ? 2 : 3);
        bool four = in.op == Op::M4x4 || in.op == Op::M4x3;
        std::string r = "vec4(";
        for (int k = 0; k < 4; ++k) {
          if (k) r += ", ";
          if (k >= rows) {
            r += "0.0";
            continue;
          }
          std::string a = s(0), b = src(in.src[1], k);
          r += four ? "dot(" + a + ", " + b + ")" : "dot((" + a + ").xyz, (" + b + ").xyz)";
        }
        return r + ")";
      }
      default: return "vec4(0.0)";
    }
  }

  // rangeClamp: the pixel program's range limit can change the value.
  std::string assign(const Instruction& in, const std::string& value, bool rangeClamp = true) const {
    // The braces give each instruction its own res. The value is complete before the destination
    // is written, so the destination may also be one of the sources.
    std::string out = "  { vec4 res = " + value + ";\n";
    if (in.shift > 0) out += fmt("    res *= %.1f;\n", double(1 << in.shift));
    // Four decimals are exact for the divisors in use: d2, d4 and d8 give 0.5000, 0.2500 and
    // 0.1250.
    if (in.shift < 0) out += fmt("    res *= %.4f;\n", 1.0 / double(1 << -in.shift));
    if (in.saturate) out += "    res = clamp(res, 0.0, 1.0);\n";
    // Comes last, after scale and saturate: ps.1.4 registers are held to -8..8, earlier ones to
    // -1..1. Vertex programs get no clamp.
    if (mP.pixel() && rangeClamp)
      out += mP.minor() == 4 ? "    res = clamp(res, -8.0, 8.0);\n" : "    res = clamp(res, -1.0, 1.0);\n";
    if (in.dst.reg == Reg::Address) {
      // int() cuts towards zero, so floor has to come first for negative values: -0.5 selects -1,
      // not 0.
      out += "    a0.x = int(floor(res.x)); }\n";
    } else {
      std::string m = maskText(in.dst.mask);
      out += "    " + reg(in.dst.reg, in.dst.index, false, 0) + m + " = res" + m + "; }\n";
    }
    return out;
  }

  // everyClamp keeps the pixel program's range clamps that no value can reach.
  std::string body(bool everyClamp = true) const {
    std::string b;
    // Created anew for each call, so the ranges start from the program's initial state.
    PixelRanges ranges(mP);
    const float limit = mP.minor() == 4 ? 8.0f : 1.0f;
    const auto assign = [&](const Instruction& in, const std::string& value) {
      // needsClamp has to run for each pixel instruction, as it also moves the ranges on;
      // everyClamp is therefore looked at only afterwards.
      const bool needed = !mP.pixel() || ranges.needsClamp(in, limit);
      return this->assign(in, value, needed || everyClamp);
    };
    for (const Instruction& in : mP.code) {
      ranges.follow(in);
      switch (in.op) {
        case Op::Nop: case Op::Phase: break;
        case Op::Texld:
          // The destination number also selects the sampler: texld r2, t0 reads uS[2] at vT[0].xy.
          b += assign(in, fmt("texture(uS[%u], %s)", in.dst.index, coord(in.src[0]).c_str()));
          break;
        case Op::Texcrd: {
          const Src& c = in.src[0];
          std::string base = reg(c.reg, c.index, false, 0);
          std::string v = c.mod == SrcMod::Dz ? "vec4(" + base + ".xy / " + base + ".z, 1.0, 1.0)"
                          : c.mod == SrcMod::Dw ? "vec4(" + base + ".xy / " + base + ".w, 1.0, 1.0)"
                                                : "vec4(" + base + ".xyz, 1.0)";
          b += assign(in, v);
          break;
        }
        case Op::Tex:
          // One number serves as register, sampler and coordinate: tex t1 reads uS[1] at vT[1].xy
          // and stores the result in t1.
          b += fmt("  t%u = texture(uS[%u], vT[%u].xy);\n", in.dst.index, in.dst.index, in.dst.index);
          break;
        case Op::TexCoord:
          b += fmt("  t%u = vec4(clamp(vT[%u].xyz, 0.0, 1.0), 1.0);\n", in.dst.index, in.dst.index);
          break;
        case Op::Texkill: {
          // A t operand is tested as the interpolated coordinate vT, because before ps.1.4 the
          // local t register may hold a sampled colour. The pixel goes when x, y or z is below 0;
          // exactly 0 stays.
          std::string r = in.dst.reg == Reg::Texture ? fmt("vT[%u]", in.dst.index)
                                                     : reg(in.dst.reg, in.dst.index, false, 0);
          b += "  if (any(lessThan(" + r + ".xyz, vec3(0.0)))) discard;\n";
          break;
        }
        default:
          b += assign(in, expr(in));
          break;
      }
    }
    return b;
  }

  const Program& mP;
  std::set<uint32_t> mDefs;
};

// Nine significant digits are enough to give back the same float. A value such as 1 is printed
// without a decimal point, which the vec4 constructor accepts.
std::string floats(const float v[4]) {
  return fmt("vec4(%.9g, %.9g, %.9g, %.9g)", double(v[0]), double(v[1]), double(v[2]), double(v[3]));
}

}  // namespace

// fvf supplies only the number of texture coordinate sets; the position is transformed by uMatrix
// and the colours are passed on unchanged.
std::string fixedVertexShader(uint32_t fvf, bool linear) {
  std::string s = varyingsHead(linear) + kVertexCommon;
  s += "uniform mat4 uMatrix;\n";
  s += fmt("layout(location = %d) in vec3 aPosition;\n", kLocPosition);
  s += fmt("layout(location = %d) in vec4 aDiffuse;\n", kLocDiffuse);
  s += fmt("layout(location = %d) in vec4 aSpecular;\n", kLocSpecular);
  uint32_t sets = (fvf & Fvf::TexCountMask) >> Fvf::TexCountShift;
  for (uint32_t i = 0; i < sets && i < 8; ++i)
    s += fmt("layout(location = %d) in vec2 aTex%u;\n", texLocation(int(i)), i);
  s += "void main() {\n";
  s += "  gl_Position = fixPosition(uMatrix * vec4(aPosition, 1.0));\n";
  // Without a diffuse element the colour is opaque white (the device sets that constant).
  s += "  vD0 = aDiffuse;\n  vD1 = aSpecular;\n";
  // All eight varyings are written, since an output left unset would be undefined in the fragment
  // shader. Sets the format lacks become (0, 0, 0, 1).
  for (uint32_t i = 0; i < 8; ++i) {
    if (i < sets)
      s += fmt("  vT[%u] = vec4(aTex%u, 0.0, 1.0);\n", i, i);
    else
      s += fmt("  vT[%u] = vec4(0.0, 0.0, 0.0, 1.0);\n", i);
  }
  s += "}\n";
  return s;
}

std::string fixedFragmentShader(const FragmentState& state) {
  // Texture and diffuse lie in 0..1; selected or multiplied they stay there, and a clamp the
  // program leaves out is one the rasteriser's simple paths would refuse.
  const bool clamp = leavesUnitRange(state.colorStage[0]) || leavesUnitRange(state.alphaStage[0]);
  // Only operations 5, 6 and 7 can pass 1: 2.0 * 0.8 * 0.8 is 1.28, for example, and the alpha
  // test needs such a value clamped.
  std::string s = fragmentCommon(state.alphaFunc, clamp, state.linearVaryings);
  // The draw's one diffuse colour as a constant: a colour interpolated per fragment keeps the
  // rasteriser off its simple paths.
  if (state.uniformDiffuse && state.whiteDiffuse)
    s += "#define DIFFUSE vec4(1.0)\n";
  else
    s += state.uniformDiffuse ? "uniform vec4 uDiffuse;\n#define DIFFUSE uDiffuse\n" : "#define DIFFUSE vD0\n";
  // Stage 0 of the fixed texture stages: colour and alpha operations on texture and diffuse.
  s += fmt("const ivec4 uColorStage = ivec4(%u, %u, %u, 0);\n", state.colorStage[0], state.colorStage[1],
           state.colorStage[2]);
  // Alpha has its own operation and arguments; main takes rgb from the colour result and a from
  // this one.
  s += fmt("const ivec4 uAlphaStage = ivec4(%u, %u, %u, 0);\n", state.alphaStage[0], state.alphaStage[1],
           state.alphaStage[2]);
  // DIFFUSE and both stage constants have to be defined before this text. Argument 2 means the
  // texture, any other the diffuse colour, and an operation outside 2..7 gives the diffuse colour.
  // The numbers 5, 6 and 7 must agree with leavesUnitRange.
  s += R"(vec4 stageArg(int a, vec4 tex) { return a == 2 ? tex : DIFFUSE; }
vec4 stageOp(ivec4 st, vec4 tex) {
  vec4 a1 = stageArg(st.y, tex);
  vec4 a2 = stageArg(st.z, tex);
  if (st.x == 2) return a1;
  if (st.x == 3) return a2;
  if (st.x == 4) return a1 * a2;
  if (st.x == 5) return 2.0 * a1 * a2;
  if (st.x == 6) return 4.0 * a1 * a2;
  if (st.x == 7) return a1 + a2;
  return DIFFUSE;
}
void main() {
  vec4 tex = texture(uS[0], vT[0].xy);
  vec4 c = vec4(stageOp(uColorStage, tex).rgb, stageOp(uAlphaStage, tex).a);
  writeColor(c);
}
)";
  return s;
}

std::string vertexShader(const Program& p) {
  Writer w(p);
  // Perspective interpolation is fixed here, so a fragment shader linked with this text has to be
  // built with linear false.
  std::string s = varyingsHead(false) + kVertexCommon;
  s += "uniform vec4 uVC[96];\n";
  // Only the v registers that the code reads are declared, each at the location with its own
  // number; the set removes repeats.
  std::set<uint32_t> inputs;
  for (const Instruction& in : p.code)
    for (int i = 0; i < in.srcCount; ++i)
      if (in.src[i].reg == Reg::Input) inputs.insert(in.src[i].index);
  for (uint32_t i : inputs) s += fmt("layout(location = %u) in vec4 v%u;\n", i, i);
  s += "void main() {\n";
  // Registers are locals that start at 0, so reading one before it is written gives a defined
  // value.
  for (int i = 0; i < 12; ++i) s += fmt("  vec4 r%d = vec4(0.0);\n", i);
  s += "  ivec4 a0 = ivec4(0);\n  vec4 oPos = vec4(0.0, 0.0, 0.0, 1.0);\n  vec4 oFog = vec4(0.0);\n  vec4 oPts = vec4(0.0);\n";
  s += "  vec4 oD0 = vec4(1.0);\n  vec4 oD1 = vec4(0.0);\n";
  for (int i = 0; i < 8; ++i) s += fmt("  vec4 oT%d = vec4(0.0, 0.0, 0.0, 1.0);\n", i);
  // These are the names Writer::reg uses for registers with a def, so they have to stand before
  // the body.
  for (const auto& d : p.defs) s += fmt("  const vec4 k%u = %s;\n", d.reg, floats(d.value).c_str());
  s += w.body();
  // The clamp here is what lets PixelRanges take colour inputs as 0..1.
  s += "  gl_Position = fixPosition(oPos);\n  vD0 = clamp(oD0, 0.0, 1.0);\n  vD1 = clamp(oD1, 0.0, 1.0);\n";
  for (int i = 0; i < 8; ++i) s += fmt("  vT[%d] = oT%d;\n", i, i);
  s += "}\n";
  return s;
}

// Expects a program the assembler accepted, since r0 becomes the output colour. With everyClamp
// false, clamps that PixelRanges finds without effect are left out.
std::string fragmentShader(const Program& p, uint32_t alphaFunc, bool everyClamp, bool linear) {
  Writer w(p);
  // The alpha test compares the clamped alpha, so the final clamp stays whenever a test is on,
  // even with everyClamp false.
  std::string s = fragmentCommon(alphaFunc, alphaFunc != 0 || everyClamp, linear);
  s += "uniform vec4 uPC[8];\n";
  s += "void main() {\n";
  for (int i = 0; i < 6; ++i) s += fmt("  vec4 r%d = vec4(0.0);\n", i);
  // In ps.1.4 Writer::reg reads t registers straight from vT, so these locals are not needed
  // there.
  if (p.minor() < 4)
    for (int i = 0; i < 4; ++i) s += fmt("  vec4 t%d = vec4(0.0);\n", i);
  // Uniforms cannot be assigned, so the constants are copied to locals, which the defs below then
  // overwrite. The order matters: a def has to win over the uniform.
  for (int i = 0; i < 8; ++i) s += fmt("  vec4 c%d = uPC[%d];\n", i, i);
  for (const auto& d : p.defs) {
    float v[4];
    // Holds defs to the -1..1 that PixelRanges assumes; a def of 2.0 ends up as 1.0. Both places
    // have to use the same limits.
    for (int i = 0; i < 4; ++i) v[i] = d.value[i] < -1.0f ? -1.0f : (d.value[i] > 1.0f ? 1.0f : d.value[i]);
    s += fmt("  c%u = %s;\n", d.reg, floats(v).c_str());
  }
  s += w.body(everyClamp);
  s += "  writeColor(r0);\n}\n";
  return s;
}

}  // namespace VX::gfx::glsl
