#pragma once
// The distortion pass's pixel shader: the map's red and green, recentred and scaled, shift where
// the scene is sampled. The application assembles it once the device exists.
namespace VX {

inline constexpr char kDistortionShader[] =
    "ps.1.4;\n"
    "def c0, 0.15f, 0.15f, 1.0f, 1.0f;\n"
    "def c1, 0.498039f, 0.498039f, 0.0f, 0.0f;\n"
    "texcrd r2.xyz, t0;\n"
    "texld r1, t0;\n"
    "mov r2.w, r2.x;\n"
    "sub r1, r1, c1;\n"
    "mul r1, r1, c0;\n"
    "add r1, r1, r2;\n"
    "phase\n"
    "texld r0, r1;\n";

} // namespace VX
