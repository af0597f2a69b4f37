#pragma once
// The render layer under the game's meshes, for tests: the game's vertex format, sprite scripts in
// a temporary data root, textures made from generated images, and either the recording device
// (vertex checks) or GL in an off-screen window (pixels, read back as the frame left them).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../../../engine/tests/render/animation_pixels_fixture.h"
#include "core/vertex_format.h"
#include "render/render_data.h"
#include "render/sprite_vertices.h"

namespace test {

class MeshStage : public ::testing::Test {
protected:
    static constexpr int kW = 128, kH = 96;

    // Recording device: no window, every vertex inspected in memory.
    void startHeadless() { startRender(nullptr); }
    // GL in an off-screen window of kW x kH pixels (the virtual screen is the same size).
    void startWindowed()
    {
        window = VX::test::OffscreenWindow::create(kW, kH);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        startRender(window);
    }
    void TearDown() override
    {
        for (VX::Texture* t : textures) env->textures->releaseTexture(t);
        env.reset();
        if (window) SDL_DestroyWindow(window);
    }

    VX::Texture* makeTexture(const std::string& name, uint32_t w, uint32_t h,
                             const std::function<uint32_t(uint32_t, uint32_t)>& pattern)
    {
        VX::Texture* t = env->textures->createTextureFromImage(
            std::make_unique<VX::test::PatternImage>(w, h, pattern), name, "default");
        env->render->beginFrame();
        env->render->renderFrame();
        textures.push_back(t);
        return t;
    }
    // Loose sprite scripts of package "default": (resource name, text).
    void installScripts(const std::vector<std::pair<std::string, std::string>>& scripts)
    {
        std::string list = "name = 'default'\nfilelist = {\n";
        for (const auto& [name, text] : scripts) {
            data.root.write(name + ".lua", text);
            list += "{name = '" + name + "', filename = '/" + name + ".lua'},\n";
        }
        data.root.write("filelist.lua", "directories = { pc = { {'/list.lua'} } }");
        data.root.write("list.lua", list + "}\n");
        data.start();
        data.fs().loadDirectory("pc");
    }
    std::vector<uint32_t> frame(const std::function<void()>& draw) { return VX::test::drawFrame(*env->render, draw); }
    static uint32_t at(const std::vector<uint32_t>& px, int x, int y) { return VX::test::colourAt(px, kW, x, y); }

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

    VX::test::DataEnvironment data;
    SDL_Window* window = nullptr;
    std::unique_ptr<VX::test::RenderEnvironment> env;
    std::vector<VX::Texture*> textures;

private:
    void startRender(SDL_Window* w)
    {
        env = std::make_unique<VX::test::RenderEnvironment>(kW, kH, kW, kH, VX::kGameVertexFormat, w);
        env->render->init();
        ASSERT_NE(env->render->getDevice(), nullptr);
    }
};

} // namespace test
