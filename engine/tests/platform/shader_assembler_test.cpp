/*
 * Feeds shader texts to assembleShader and checks the verdict: vs.1.1, ps.1.1 and ps.1.4 sources
 * that keep the rules give Ok, while faulty ones give ErrInvalidCall, a message that names the
 * fault, and no code. The accepting and rejecting tests go through the assemble helper; the noise
 * test calls assembleShader itself because it chooses the length. kSixStages serves twice, as an
 * accepted text and as the seed for cut and corrupted ones.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/device/device.h"
#include "platform/device/shader_glsl.h"

using namespace VX::gfx;

namespace {

// ps.1.4 with six stages and modifiers.
const char kSixStages[] =
    "ps_1_4\ntexld r0, t0\ntexld r1, t1\ntexld r2, t2\ntexld r3, t3\ntexld r4, t4\ntexld r5, t5\n"
    "add r0, r0, r1\nadd r0, r0, r2\nadd_d4 r0, r0, r3\nmad_sat r0, r4, c1, r0\ncmp r0, -r5, r0, r5\n"
    "phase\ntexld r1, r1_dz\nmul_x2 r0.rgb, r0, v0\ncnd r0.a, r0.a, c0, r1_bias\n";

// The length is passed beside the pointer and leaves out the terminating zero, so the assembler
// sees just the characters of the text.
int32_t assemble(const std::string& text, ShaderCode* code, std::string* errors)
{
    return assembleShader(text.c_str(), text.size(), code, errors);
}

} // namespace

TEST(ShaderAssembler, AcceptsTheDialectsOfTheDataShaders)
{
    const char* texts[] = {
        // vs.1.1: matrix from c0-c3, offsets, colour channels as texture coordinates.
        "vs.1.1\n"
        "dp4 oPos.x, v0, c0\n dp4 oPos.y, v0, c1\n dp4 oPos.z, v0, c2\n dp4 oPos.w, v0, c3\n"
        "mov oT0, v2\nadd oT1, v2, c4\nmov oT2.xy, v1.zyxw\nmov oD0, v1 // colour\n",
        "vs.1.1\nm4x4 oPos, v0, c0\nmov a0.x, v1.x\nmov oT0, c[a0.x + 5]\nrcp r0.x, v0.w\nrsq r0, v0.x\n"
        "max r1, r0, -v0\nslt r2, r0, r1\nsge r3, r0, r1\nmad oT1, r3, c1, -r2\nexpp r4, v0.y\nlogp r5, v0.y\n",
        // ps.1.1 with modifiers and co-issue.
        "ps.1.1\ndef c2, 0.3, 0.59, 0.11, 1\ntex t0\ntexcoord t1\nmul r0, t0, v0\n"
        "dp3_sat r1, t0_bx2, c2\n+mov r0.a, 1-t0.a\nlrp r0.rgb, c0, r1, r0\n",
        kSixStages,
    };
    for (const char* t : texts) {
        // Fresh outputs for each text keep the errors of one out of the failure report of the
        // next.
        ShaderCode code;
        std::string errors;
        EXPECT_EQ(assemble(t, &code, &errors), Ok) << t << "\n" << errors;
    }
}

TEST(ShaderAssembler, RejectsBadTextsWithAMessage)
{
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"", "no version"},
        {"; only a comment\n", "no version"},
        {"ps.2.0\nmov r0, c0\n", "unknown version"},
        {"ps.1.4\nfoo r0, c0\n", "line 2: unknown"},
        {"ps.1.4\nmov r6, c0\n", "out of range"},
        {"ps.1.4\nmov r0, c8\n", "out of range"},
        {"ps.1.1\nmov r2, c0\n", "out of range"},
        {"ps.1.4\nmov r0\n", "operands"},
        {"ps.1.4\nmov r0, c0, c1\n", "operands"},
        {"ps.1.4\nmov r0.q, c0\n", "mask"},
        {"ps.1.4\nmov r0, c0.xyzwx\n", "swizzle"},
        {"ps.1.4\nmov r0, c0.yx\n", "replicate"},
        {"ps.1.4\ndef c0, 1, 2, 3\nmov r0, c0\n", "def"},
        {"ps.1.4\ndef c0, 1, 2, 3, x\nmov r0, c0\n", "bad number"},
        {"ps.1.4\ntexld r0, r1\n", "phase 1"},
        {"ps.1.4\nmov r0, v0\n", "second phase"},
        {"ps.1.4\nphase\nphase\nmov r0, c0\n", "twice"},
        {"ps.1.1\ntexld r0, t0\n", "needs ps.1.4"},
        {"ps.1.4\ntex t0\nmov r0, t0\n", "ps.1.1"},
        {"ps.1.4\nmov r1, c0\n", "r0 is never written"},
        {"ps.1.4\nmov_x9 r0, c0\n", "modifier"},
        {"ps.1.4\nmov r0, c0_foo\n", "modifier"},
        {"vs.1.1\nmov oPos, c[a1.x]\n", "a0.x"},
        {"vs.1.1\nmov r0, oPos\n", "cannot be read"},
        {"vs.1.1\nmov v0, r0\n", "cannot write"},
        {"vs.1.1\nmov oT8, r0\n", "out of range"},
        {"vs.1.1\nmov oPos, c96\n", "out of range"},
        {"vs.1.1\nsub r0, r1, r2\n", "unknown"},
        {"vs.1.1\nmov_sat oPos, v0\n", "modifiers"},
        {"ps.1.4\n+mov r0, c0\n", "co-issue"},
    };
    for (const Case& c : cases) {
        ShaderCode code;
        std::string errors;
        EXPECT_EQ(assemble(c.text, &code, &errors), ErrInvalidCall) << c.text;
        EXPECT_NE(errors.find(c.message), std::string::npos) << c.text << " gave: " << errors;
        // A rejected text must not hand back the instructions assembled before the fault.
        EXPECT_TRUE(code.empty());
    }
}

TEST(ShaderAssembler, SurvivesArbitraryBytes)
{
    // Truncations and byte noise of a valid text: every result is a clean success or a message.
    std::string base = kSixStages;
    // The bound is inclusive, so both the empty text and the whole one are tried. The buffer
    // itself is never cut: the bytes after n are still there, and n alone marks the end.
    for (size_t n = 0; n <= base.size(); ++n) {
        ShaderCode code;
        std::string errors;
        int32_t r = assembleShader(base.data(), n, &code, &errors);
        EXPECT_TRUE(r == Ok || !errors.empty());
    }
    std::string noise = base;
    for (size_t i = 0; i < noise.size(); i += 3) {
        std::string t = noise;
        // One byte is changed per round, as t is a new copy of noise each time. The values run
        // from 0x80 (i = 0) to 0xE3 (i = 99), outside ASCII and negative where char is signed.
        t[i] = static_cast<char>(0x80 + (i % 100));
        ShaderCode code;
        std::string errors;
        int32_t r = assembleShader(t.data(), t.size(), &code, &errors);
        EXPECT_TRUE(r == Ok || !errors.empty());
    }
    ShaderCode code;
    std::string errors;
    // A null text with a length of 10 has to be refused before anything is read from it.
    EXPECT_EQ(assembleShader(nullptr, 10, &code, &errors), ErrInvalidCall);
}

