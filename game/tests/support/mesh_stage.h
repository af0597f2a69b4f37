#pragma once
// The render layer under the game's meshes, for tests: the game's vertex format, sprite scripts in
// a temporary data root, textures made from generated images, and either the recording device
// (vertex checks) or GL in an off-screen window (pixels, read back as the frame left them).
#include <gtest/gtest.h>

#include <cstdint>

#include "../../../engine/tests/render/animation_pixels_fixture.h"
#include "core/vertex_format.h"
#include "render/render_data.h"
#include "render/sprite_vertices.h"

namespace test {

class MeshStage : public VX::test::PatternStage {
protected:
    // Recording device: no window, every vertex inspected in memory.
    void startHeadless() { ASSERT_NO_FATAL_FAILURE(startStage(VX::kGameVertexFormat, false)); }
    // GL in an off-screen window of kW x kH pixels (the virtual screen is the same size).
    void startWindowed() { ASSERT_NO_FATAL_FAILURE(startStage(VX::kGameVertexFormat, true)); }

    static VX::Vector2<float> position(VX::RenderData& data, uint32_t vertex)
    {
        const float* p = VX::vertexPosition(data, vertex);
        return {p[0], p[1]};
    }
    static VX::Vector2<float> uv(VX::RenderData& data, uint32_t vertex)
    {
        const float* t = VX::vertexUV(data, vertex);
        return {t[0], t[1]};
    }
    static VX::Color colour(const VX::RenderData& data, uint32_t vertex) { return VX::Color(*VX::vertexColor(data, vertex)); }
    static float z(VX::RenderData& data, uint32_t vertex) { return VX::vertexPosition(data, vertex)[2]; }
};

} // namespace test
