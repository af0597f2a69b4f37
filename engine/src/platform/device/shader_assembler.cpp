// Assembler for the shader-assembly dialect of the renderer's shaders (ps.1.1-ps.1.4, vs.1.1).
// It parses and validates into shader::Program; the GL back-end translates that into GLSL.
// Every failure is a message, never a crash: the texts may come from data files.

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/device/device.h"

namespace VX::gfx {

using namespace shader;

namespace {

// A row of the instruction table: the mnemonic that parseStatement looks up, the operation it
// stands for, and the shader kinds that accept it. srcCount leaves out the first operand, so mad
// has 3 here and takes four operands in the text.
struct OpInfo {
  const char* name;
  Op op;
  uint8_t srcCount;
  bool pixel, vertex;
};

// Names are lower case and carry no modifiers, because parseStatement lowers the text and cuts it
// at the first '_' before comparing. Finer version limits, such as cmp from ps.1.2 on, are checked
// in parseStatement. tex, texcoord and texkill have no sources: their single operand is parsed as
// the destination, even for texkill, which only reads it.
constexpr OpInfo kOps[] = {
    {"nop", Op::Nop, 0, true, true},      {"mov", Op::Mov, 1, true, true},
    {"add", Op::Add, 2, true, true},      {"sub", Op::Sub, 2, true, false},
    {"mul", Op::Mul, 2, true, true},      {"mad", Op::Mad, 3, true, true},
    {"lrp", Op::Lrp, 3, true, false},     {"dp3", Op::Dp3, 2, true, true},
    {"dp4", Op::Dp4, 2, true, true},      {"cnd", Op::Cnd, 3, true, false},
    {"cmp", Op::Cmp, 3, true, false},     {"texld", Op::Texld, 1, true, false},
    {"texcrd", Op::Texcrd, 1, true, false}, {"tex", Op::Tex, 0, true, false},
    {"texcoord", Op::TexCoord, 0, true, false}, {"texkill", Op::Texkill, 0, true, false},
    {"phase", Op::Phase, 0, true, false}, {"min", Op::Min, 2, false, true},
    {"max", Op::Max, 2, false, true},     {"rcp", Op::Rcp, 1, false, true},
    {"rsq", Op::Rsq, 1, false, true},     {"sge", Op::Sge, 2, false, true},
    {"slt", Op::Slt, 2, false, true},     {"frc", Op::Frc, 1, false, true},
    {"exp", Op::Exp, 1, false, true},     {"expp", Op::Expp, 1, false, true},
    {"log", Op::Log, 1, false, true},     {"logp", Op::Logp, 1, false, true},
    {"lit", Op::Lit, 1, false, true},     {"dst", Op::Dst, 2, false, true},
    {"m4x4", Op::M4x4, 2, false, true},   {"m4x3", Op::M4x3, 2, false, true},
    {"m3x4", Op::M3x4, 2, false, true},   {"m3x3", Op::M3x3, 2, false, true},
    {"m3x2", Op::M3x2, 2, false, true},
};

// Line-by-line parser for one text. mPhaseSeen and mWroteR0 are set as statements go by and are
// not cleared again, so each text needs a Parser of its own. A failing statement leaves its
// message in mError through err(), and run() hands it to the caller through fail().
class Parser {
 public:
  Parser(std::string_view text) : mText(text) {}

  // The first non-empty line has to be the version, since the register limits and the set of
  // instructions depend on it; each later one is a single statement. On failure *out can hold the
  // instructions parsed so far, which is why assembleShader passes a local Program.
  bool run(Program* out, std::string* error) {
    bool haveVersion = false;
    size_t pos = 0;
    uint32_t line = 0;
    // With <= an empty text, or the empty piece after a final newline, goes through once as an
    // empty statement; pos then becomes size + 1 and ends the loop.
    while (pos <= mText.size()) {
      size_t end = mText.find('\n', pos);
      if (end == std::string_view::npos) end = mText.size();
      // Counted before empty lines are skipped, so that the number in a message matches the line
      // in the source text.
      ++line;
      std::string statement = stripComment(mText.substr(pos, end - pos));
      pos = end + 1;
      mLine = line;
      if (statement.empty()) continue;
      if (!haveVersion) {
        if (!parseVersion(statement, out)) return fail(error);
        haveVersion = true;
        continue;
      }
      if (!parseStatement(statement, out)) return fail(error);
    }
    if (!haveVersion) {
      mError = "no version token (ps.1.x or vs.1.1)";
      mLine = 0;
      return fail(error);
    }
    // r0 is the colour that the generated fragment shader passes to writeColor, so a pixel program
    // has to write at least one component of it.
    if (out->pixel() && !mWroteR0) {
      mError = "r0 is never written";
      mLine = 0;
      return fail(error);
    }
    return true;
  }

 private:
  bool fail(std::string* error) {
    if (error) *error = (mLine ? "line " + std::to_string(mLine) + ": " : std::string()) + mError;
    return false;
  }
  // Returns false in every case, so that a check can end with return err(...) and a condition can
  // be written as number(...) || err(...).
  bool err(std::string msg) {
    mError = std::move(msg);
    return false;
  }

  // Cuts at ';' or at "//" and then trims both ends; a single '/' stays in the text. '\r' is
  // trimmed as well, so lines that end in CR LF parse the same.
  static std::string stripComment(std::string_view s) {
    size_t cut = s.size();
    for (size_t i = 0; i < s.size(); ++i) {
      if (s[i] == ';' || (s[i] == '/' && i + 1 < s.size() && s[i + 1] == '/')) {
        cut = i;
        break;
      }
    }
    std::string r(s.substr(0, cut));
    size_t b = r.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    size_t e = r.find_last_not_of(" \t\r");
    return r.substr(b, e - b + 1);
  }

  static std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  }

  // Takes both spellings: "ps_1_4" becomes "ps.1.4", and v[5], the last character, gives the minor
  // version 4. mPixel and mMinor are copied from the result, and the later register and
  // instruction checks depend on them.
  bool parseVersion(const std::string& s, Program* out) {
    std::string v = lower(s);
    for (char& c : v)
      if (c == '_') c = '.';
    if (v == "ps.1.1" || v == "ps.1.2" || v == "ps.1.3" || v == "ps.1.4") {
      out->version = pixelShaderVersion(1, static_cast<uint32_t>(v[5] - '0'));
    } else if (v == "vs.1.1" || v == "vs.1.0") {
      out->version = vertexShaderVersion(1, static_cast<uint32_t>(v[5] - '0'));
    } else {
      return err("unknown version token '" + s + "'");
    }
    mPixel = out->pixel();
    mMinor = out->minor();
    return true;
  }

  // Register limits of the version being assembled.
  bool checkRegister(Reg reg, uint32_t index, bool asDst) {
    // limit is a count, so the highest valid index is limit - 1: r5 passes in ps.1.4 and r6 does
    // not, while ps.1.1 stops at r1.
    uint32_t limit = 0;
    if (mPixel) {
      bool ps14 = mMinor == 4;
      switch (reg) {
        case Reg::Temp: limit = ps14 ? 6 : 2; break;
        case Reg::Const: limit = 8; break;
        case Reg::Texture: limit = ps14 ? 6 : 4; break;
        case Reg::Input: limit = 2; break;
        default: return err("register not available in pixel shaders");
      }
      if (asDst && (reg == Reg::Const || reg == Reg::Input)) return err("cannot write this register");
      // The operand of texkill comes through parseDst although it is only read; mTexkill lifts the
      // read-only rule for it.
      if (asDst && ps14 && reg == Reg::Texture && !mTexkill)
        return err("t registers are read-only in ps.1.4");
    } else {
      switch (reg) {
        case Reg::Temp: limit = 12; break;
        case Reg::Const: limit = 96; break;
        case Reg::Input: limit = 16; break;
        case Reg::Address: limit = 1; break;
        case Reg::OutPos: case Reg::OutFog: case Reg::OutPts: limit = 1; break;
        case Reg::OutColor: limit = 2; break;
        case Reg::OutTex: limit = 8; break;
        default: return err("register not available in vertex shaders");
      }
      bool isOut = reg == Reg::OutPos || reg == Reg::OutFog || reg == Reg::OutPts ||
                   reg == Reg::OutColor || reg == Reg::OutTex;
      if (asDst && (reg == Reg::Const || reg == Reg::Input)) return err("cannot write this register");
      if (!asDst && isOut) return err("output registers cannot be read");
      // The a0 inside c[...] does not arrive here as Reg::Address, because parseRegister reports
      // such an operand as Reg::Const with the relative flag set. This refuses a bare a0 used as a
      // source.
      if (!asDst && reg == Reg::Address) return err("a0 can only be used for relative addressing");
    }
    if (index >= limit) return err("register index out of range");
    return true;
  }

  // Reads a register name after the callers have cut off mask, swizzle and modifier. It settles
  // the register file, the index and whether the index is relative to a0, but not whether the
  // version has that register; checkRegister has to be called for that afterwards.
  bool parseRegister(std::string s, Reg* reg, uint32_t* index, bool* relative) {
    *relative = false;
    std::string l = lower(s);
    // Parses the rest of l as a decimal index. More than three digits are refused, so atoi cannot
    // overflow, and a missing number fails too. l is captured by reference, which the relative
    // case relies on when it rewrites l.
    auto number = [&](size_t from, uint32_t* n) {
      if (from >= l.size() || l.size() - from > 3) return false;
      for (size_t i = from; i < l.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(l[i]))) return false;
      *n = static_cast<uint32_t>(std::atoi(l.c_str() + from));
      return true;
    };
    if (l == "opos") { *reg = Reg::OutPos; *index = 0; return true; }
    if (l == "ofog") { *reg = Reg::OutFog; *index = 0; return true; }
    if (l == "opts") { *reg = Reg::OutPts; *index = 0; return true; }
    if (l.rfind("od", 0) == 0) { *reg = Reg::OutColor; return number(2, index) || err("bad register '" + s + "'"); }
    if (l.rfind("ot", 0) == 0) { *reg = Reg::OutTex; return number(2, index) || err("bad register '" + s + "'"); }
    // Handled before the switch on the first letter, where 'c' would try to read "[a0.x" as a
    // number and fail.
    if (l.rfind("c[", 0) == 0) {
      // c[a0.x + n] or c[a0.x]
      if (l.back() != ']') return err("bad relative address '" + s + "'");
      // For "c[a0.x + 12]" inner becomes "a0.x+12" and rest "+12"; l is then rewritten to "c12",
      // and number(1) gives the offset 12. Plain "c[a0.x]" has offset 0. A negative offset is
      // refused, because only '+' may follow a0.x.
      std::string inner;
      for (char c : l.substr(2, l.size() - 3))
        if (c != ' ' && c != '\t') inner += c;
      if (inner.rfind("a0.x", 0) != 0) return err("relative address must use a0.x");
      std::string rest = inner.substr(4);
      *reg = Reg::Const;
      *relative = true;
      *index = 0;
      if (rest.empty()) return true;
      if (rest[0] != '+') return err("bad relative address '" + s + "'");
      l = "c" + rest.substr(1);
      return number(1, index) || err("bad relative address '" + s + "'");
    }
    if (l.empty()) return err("missing register");
    switch (l[0]) {
      case 'r': *reg = Reg::Temp; break;
      case 'v': *reg = Reg::Input; break;
      case 'c': *reg = Reg::Const; break;
      case 't': *reg = Reg::Texture; break;
      case 'a': *reg = Reg::Address; break;
      default: return err("unknown register '" + s + "'");
    }
    return number(1, index) || err("bad register '" + s + "'");
  }

  // Maps position and colour letters alike to 0..3, which serve as bit positions in a write mask
  // and as indices in a swizzle; -1 means an invalid letter.
  static int component(char c) {
    switch (c) {
      case 'x': case 'r': return 0;
      case 'y': case 'g': return 1;
      case 'z': case 'b': return 2;
      case 'w': case 'a': return 3;
    }
    return -1;
  }

  // Splits "r1.xyz" at the dot and fills in register, index and mask; without a mask all four
  // components are written (0xF).
  bool parseDst(std::string s, Dst* d) {
    std::string regText = s, mask;
    size_t dot = s.find('.');
    if (dot != std::string::npos) {
      regText = s.substr(0, dot);
      mask = lower(s.substr(dot + 1));
    }
    bool rel;
    if (!parseRegister(trim(regText), &d->reg, &d->index, &rel)) return false;
    if (rel) return err("relative addressing is not allowed in a destination");
    if (!checkRegister(d->reg, d->index, true)) return false;
    d->mask = 0xF;
    if (!mask.empty()) {
      if (mask == "rgb") { d->mask = 0x7; return true; }
      d->mask = 0;
      int last = -1;
      for (char c : mask) {
        int k = component(c);
        // Letters have to come in ascending order without repeats: ".xz" gives 0x1 | 0x4 = 0x5,
        // while ".zx" and ".xx" fail on k <= last.
        if (k < 0 || k <= last) return err("bad write mask '." + mask + "'");
        d->mask |= static_cast<uint8_t>(1 << k);
        last = k;
      }
    }
    // A bare a0 has the mask 0xF and fails here as well, so the .x has to be written out.
    if (d->reg == Reg::Address && d->mask != 0x1) return err("a0 takes the mask .x only");
    return true;
  }

  static std::string trim(std::string s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
  }

  // Peels a source operand from the outside in: sign, "1-", swizzle, modifier and last the
  // register. For "-r0_bx2.a" that gives negate, the swizzle text "a", the modifier "bx2" and the
  // register "r0", which end up as Bx2Negate with the swizzle 3,3,3,3.
  bool parseSrc(std::string s, Src* src) {
    s = trim(s);
    bool negate = false, complement = false;
    if (!s.empty() && s[0] == '-') {
      negate = true;
      s = trim(s.substr(1));
    }
    if (s.size() > 2 && s[0] == '1' && s[1] == '-') {
      complement = true;
      s = trim(s.substr(2));
    }
    std::string swz;
    // The swizzle follows the last '.' outside a relative address bracket.
    size_t close = s.rfind(']');
    // close stays valid while s is shortened, since only text behind the bracket is cut off. In
    // "c[a0.x + 1]" the last dot lies inside the bracket, so the operand has no swizzle.
    size_t dot = s.rfind('.');
    if (dot != std::string::npos && (close == std::string::npos || dot > close)) {
      swz = lower(s.substr(dot + 1));
      s = s.substr(0, dot);
    }
    std::string mod;
    size_t us = s.find('_');
    if (us != std::string::npos && (close == std::string::npos || us > close)) {
      mod = lower(s.substr(us + 1));
      s = s.substr(0, us);
    }
    if (!parseRegister(trim(s), &src->reg, &src->index, &src->relative)) return false;
    if (!checkRegister(src->reg, src->index, false)) return false;
    if (src->relative && mPixel) return err("relative addressing needs a vertex shader");
    SrcMod m = SrcMod::None;
    if (mod.empty()) m = negate ? SrcMod::Negate : SrcMod::None;
    else if (mod == "bias") m = negate ? SrcMod::BiasNegate : SrcMod::Bias;
    else if (mod == "bx2") m = negate ? SrcMod::Bx2Negate : SrcMod::Bx2;
    else if (mod == "x2" && mPixel && mMinor == 4) m = negate ? SrcMod::X2Negate : SrcMod::X2;
    else if ((mod == "dz" || mod == "db") && !negate) m = SrcMod::Dz;
    else if ((mod == "dw" || mod == "da") && !negate) m = SrcMod::Dw;
    else return err("unknown source modifier '_" + mod + "'");
    if (complement) {
      // A source carries a single SrcMod, so "1-" cannot be joined with a sign or a suffix:
      // "-1-r0" and "1-r0_bias" both end here.
      if (m != SrcMod::None || !mPixel) return err("'1-' cannot be combined here");
      m = SrcMod::Complement;
    }
    if ((m != SrcMod::None && m != SrcMod::Negate) && !mPixel)
      return err("source modifiers other than '-' need a pixel shader");
    src->mod = m;
    if (!swz.empty()) {
      if (swz.size() > 4) return err("bad swizzle '." + swz + "'");
      int comps[4];
      for (size_t i = 0; i < swz.size(); ++i) {
        comps[i] = component(swz[i]);
        if (comps[i] < 0) return err("bad swizzle '." + swz + "'");
      }
      // A short swizzle repeats its last letter: ".x" becomes 0,0,0,0 and ".xy" becomes 0,1,1,1.
      for (size_t i = 0; i < 4; ++i)
        src->swizzle[i] = static_cast<uint8_t>(comps[i < swz.size() ? i : swz.size() - 1]);
      // Before ps.1.4 this leaves one letter or the full identity. ps.1.4 adds three-letter forms,
      // whose last letter fills the fourth place, so ".xyw" becomes 0,1,3,3.
      if (mPixel && swz.size() != 1 && !(swz == "xyzw" || swz == "rgba") &&
          !(mMinor == 4 && (swz == "xyz" || swz == "xyw" || swz == "rgb")))
        return err("pixel shaders allow only replicate swizzles");
    }
    return true;
  }

  // Splits at commas outside brackets. Empty pieces are kept, so "r0,,r1" gives three operands and
  // a trailing comma gives an empty last one, which the operand count or parseRegister then
  // refuses. Empty text gives no operands at all.
  static std::vector<std::string> splitOperands(const std::string& s) {
    std::vector<std::string> out;
    std::string cur;
    int depth = 0;
    for (char c : s) {
      if (c == '[') ++depth;
      if (c == ']') --depth;
      if (c == ',' && depth == 0) {
        out.push_back(trim(cur));
        cur.clear();
      } else {
        cur += c;
      }
    }
    if (!trim(cur).empty() || !out.empty()) out.push_back(trim(cur));
    return out;
  }

  // Takes an optional f suffix, as in "0.5f". The number has to use up the whole remaining text,
  // so "0.5x" is refused, and so is an empty operand.
  static bool parseFloat(const std::string& text, float* v) {
    std::string t = text;
    if (!t.empty() && (t.back() == 'f' || t.back() == 'F')) t.pop_back();
    if (t.empty() || t.size() > 40) return false;
    // C-locale parsing, independent of the user's locale.
    char* end = nullptr;
    double d = std::strtod(t.c_str(), &end);
    if (end != t.c_str() + t.size()) return false;
    *v = static_cast<float>(d);
    return true;
  }

  // Handles one trimmed statement, which must not be empty because s[0] is read at once. An
  // instruction joins out->code only after its own checks have passed, so a failing one is not
  // added.
  bool parseStatement(std::string s, Program* out) {
    Instruction ins;
    ins.line = mLine;
    if (s[0] == '+') {
      if (!mPixel || mMinor == 4) return err("co-issue '+' needs ps.1.1 to ps.1.3");
      // def lines do not count as a previous instruction, since they go to out->defs and not to
      // out->code.
      if (out->code.empty()) return err("co-issue without a previous instruction");
      ins.coissue = true;
      s = trim(s.substr(1));
    }
    size_t sp = s.find_first_of(" \t");
    std::string opText = lower(sp == std::string::npos ? s : s.substr(0, sp));
    std::string rest = sp == std::string::npos ? std::string() : trim(s.substr(sp));
    std::vector<std::string> operands = splitOperands(rest);

    if (opText == "def") {
      if (operands.size() != 5) return err("def needs a register and four values");
      Reg reg;
      uint32_t idx;
      bool rel;
      // A name that does not parse and a register of the wrong kind share this message; it
      // replaces the one parseRegister stored.
      if (!parseRegister(operands[0], &reg, &idx, &rel) || reg != Reg::Const || rel)
        return err("def needs a constant register");
      if (!checkRegister(Reg::Const, idx, false)) return false;
      // nop and phase also fill out->code, so in a pixel shader a def after either of them is
      // refused. Vertex shaders may place def between instructions.
      if (!out->code.empty() && mPixel) return err("def must come before instructions");
      Program::Def d{idx, {}};
      for (int i = 0; i < 4; ++i)
        if (!parseFloat(operands[1 + i], &d.value[i])) return err("bad number '" + operands[1 + i] + "'");
      out->defs.push_back(d);
      return true;
    }

    // Instruction modifiers follow the name: mul_x2_sat.
    std::string base = opText;
    std::vector<std::string> mods;
    size_t us = base.find('_');
    if (us != std::string::npos) {
      std::string m = base.substr(us + 1);
      base = base.substr(0, us);
      size_t p = 0;
      // With <= an empty last piece is kept: "mul_x2_" yields "x2" and "", and the empty one is
      // then refused as an unknown modifier.
      while (p <= m.size()) {
        size_t q = m.find('_', p);
        if (q == std::string::npos) q = m.size();
        mods.push_back(m.substr(p, q - p));
        p = q + 1;
      }
    }
    const OpInfo* info = nullptr;
    for (const OpInfo& o : kOps)
      if (base == o.name) info = &o;
    if (!info || (mPixel ? !info->pixel : !info->vertex))
      return err("unknown or unsupported instruction '" + opText + "'");
    ins.op = info->op;
    for (const std::string& m : mods) {
      if (!mPixel) return err("instruction modifiers need a pixel shader");
      // shift is an exponent of two: x4 stores 2 and d2 stores -1, and Writer::assign scales the
      // result by that power.
      if (m == "sat") ins.saturate = true;
      else if (m == "x2") ins.shift = 1;
      else if (m == "x4") ins.shift = 2;
      else if (m == "x8" && mMinor == 4) ins.shift = 3;
      else if (m == "d2") ins.shift = -1;
      else if (m == "d4" && mMinor == 4) ins.shift = -2;
      else if (m == "d8" && mMinor == 4) ins.shift = -3;
      else return err("unknown instruction modifier '_" + m + "'");
    }

    bool ps14 = mPixel && mMinor == 4;
    switch (ins.op) {
      // phase and nop have no destination, so they are stored right here and leave before the
      // operand parsing below, which wants at least one operand.
      case Op::Phase:
        if (!ps14) return err("phase needs ps.1.4");
        if (mPhaseSeen) return err("phase given twice");
        if (!operands.empty()) return err("phase takes no operands");
        mPhaseSeen = true;
        out->code.push_back(ins);
        return true;
      case Op::Nop:
        if (!operands.empty()) return err("nop takes no operands");
        out->code.push_back(ins);
        return true;
      case Op::Tex:
      case Op::TexCoord:
        if (ps14 || !mPixel) return err("'" + base + "' needs ps.1.1 to ps.1.3");
        break;
      case Op::Texld:
      case Op::Texcrd:
        if (!ps14) return err("'" + base + "' needs ps.1.4");
        break;
      case Op::Cmp:
        if (mPixel && mMinor < 2) return err("cmp needs ps.1.2 or later");
        break;
      case Op::Dp4:
        if (mPixel && mMinor < 2) return err("dp4 needs ps.1.2 or later");
        break;
      default:
        break;
    }

    // Has to be set before parseDst, because checkRegister reads it there. Assigning it for each
    // instruction also clears what an earlier texkill left.
    mTexkill = ins.op == Op::Texkill;
    // The destination plus the sources: mad wants 4 operands, texkill 1.
    size_t want = 1 + info->srcCount;
    if (operands.size() != want)
      return err("'" + base + "' takes " + std::to_string(want) + " operands");
    if (!parseDst(operands[0], &ins.dst)) return false;
    ins.srcCount = info->srcCount;
    for (uint8_t i = 0; i < info->srcCount; ++i)
      if (!parseSrc(operands[1 + i], &ins.src[i])) return false;

    // Shape rules of the texture operations.
    switch (ins.op) {
      case Op::Texkill:
        // ps.1.4 reads an r or t register here; the older versions a t register.
        if (ins.dst.reg != Reg::Texture && !(ps14 && ins.dst.reg == Reg::Temp))
          return err("texkill needs a t register");
        break;
      case Op::Tex:
      case Op::TexCoord:
        if (ins.dst.reg != Reg::Texture) return err("'" + base + "' needs a t register");
        break;
      case Op::Texld:
      case Op::Texcrd: {
        if (ins.dst.reg != Reg::Temp) return err("'" + base + "' writes an r register");
        const Src& s0 = ins.src[0];
        // After phase, texld may also take its coordinate from an r register, so a value computed
        // earlier can steer a texture read; texcrd may not.
        if (s0.reg != Reg::Texture && !(mPhaseSeen && s0.reg == Reg::Temp && ins.op == Op::Texld))
          return err(mPhaseSeen ? "texture coordinate must be a t or r register"
                                : "texture coordinate must be a t register in phase 1");
        if (s0.mod != SrcMod::None && s0.mod != SrcMod::Dz && s0.mod != SrcMod::Dw)
          return err("only _dz and _dw apply to texture coordinates");
        if (ins.op == Op::Texcrd && ins.dst.mask != 0xF && ins.dst.mask != 0x7 && ins.dst.mask != 0x3)
          return err("texcrd writes .xyz or .xy");
        break;
      }
      default:
        if (ins.dst.reg == Reg::Texture && mPixel && mMinor == 4)
          return err("t registers are read-only in ps.1.4");
        // Writer::src leaves out the division of _dz and _dw, which is written only for texld and
        // texcrd, so these modifiers must not get into arithmetic.
        for (uint8_t i = 0; i < ins.srcCount; ++i)
          if (ins.src[i].mod == SrcMod::Dz || ins.src[i].mod == SrcMod::Dw)
            return err("_dz and _dw apply to texture coordinates only");
        if (ps14 && ins.srcCount > 0) {
          for (uint8_t i = 0; i < ins.srcCount; ++i)
            if (ins.src[i].reg == Reg::Input && !mPhaseSeen)
              return err("v registers can be read in the second phase only");
        }
        break;
    }
    // Writing any component of r0 is enough. texkill is left out because its r operand is read,
    // not written.
    if (mPixel && ins.dst.reg == Reg::Temp && ins.dst.index == 0 && ins.op != Op::Texkill)
      mWroteR0 = true;
    out->code.push_back(ins);
    return true;
  }

  // Not owned: the caller's text has to outlive the parser.
  std::string_view mText;
  std::string mError;
  // Line of the current statement, counted from 1; 0 stands for an error that belongs to no line.
  uint32_t mLine = 0;
  bool mPixel = false;
  uint32_t mMinor = 0;
  bool mPhaseSeen = false;
  bool mWroteR0 = false;
  bool mTexkill = false;
};

}  // namespace

// Parses into a local Program and moves it over only on success, so after a failure code->program
// is the empty one set at the start. errors may be null and is cleared on entry; a null code fails
// without a message.
int32_t assembleShader(const char* text, size_t length, ShaderCode* code, std::string* errors) {
  if (errors) errors->clear();
  if (!code) return ErrInvalidCall;
  code->program = Program{};
  if (!text) {
    if (errors) *errors = "no shader text";
    return ErrInvalidCall;
  }
  // A NUL ends the text early, as it would for a C string.
  std::string_view view(text, strnlen(text, length));
  Program program;
  Parser parser(view);
  if (!parser.run(&program, errors)) return ErrInvalidCall;
  code->program = std::move(program);
  return Ok;
}

}  // namespace VX::gfx
