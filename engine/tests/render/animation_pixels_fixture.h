#pragma once
// Sprites, animated sprites and ribbons drawn for real: the render system on the GL device in an
// off-screen window, textures made from generated images, and sprite scripts in a temporary data root.
// The game's mesh tests stand on the same stage, with its vertex format and optionally headless.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../core/data_fixture.h"
#include "offscreen_render.h"
#include "reference_image.h"
#include "render/image.h"
#include "render/sprite.h"
#include "render/sprite_manager.h"
#include "scene_pixels.h"

namespace VX::test {

// An RGBA image whose texel (x, y) is pattern(x, y) as 0xAARRGGBB.
class PatternImage : public Image {
public:
    PatternImage(uint32_t w, uint32_t h, const std::function<uint32_t(uint32_t, uint32_t)>& pattern) {
        mWidth = w;
        mHeight = h;
        mFormat = IMAGE_FORMAT_RGBA;
        mPixels.resize(size_t(w) * h * 4);
        for (uint32_t y = 0; y < h; ++y) {
            for (uint32_t x = 0; x < w; ++x) {
                const uint32_t c = pattern(x, y);
                uint8_t* p = &mPixels[(size_t(y) * w + x) * 4];
                p[0] = uint8_t(c >> 16);
                p[1] = uint8_t(c >> 8);
                p[2] = uint8_t(c);
                p[3] = uint8_t(c >> 24);
            }
        }
    }
    int load(const std::string&, const std::string&) override { return 0; }
    uint32_t getPitch() const override { return mWidth * 4; }
};

// Generated textures and loose sprite scripts over the render system with a virtual screen of
// kW x kH: the recording device (vertices checked in memory) or GL in an off-screen window of that
// size (pixels, read back as the frame left them).
class PatternStage : public ::testing::Test, public OffscreenRender {
protected:
    static constexpr int kW = 128, kH = 96;

    // Vertex format `word`; fails the test (call it under ASSERT_NO_FATAL_FAILURE) without a device.
    void startStage(uint32_t word, bool windowed) {
        if (windowed) {
            ASSERT_NO_FATAL_FAILURE(openOffscreen(kW, kH, kW, kH, word));
            return;
        }
        env = std::make_unique<RenderEnvironment>(kW, kH, kW, kH, word, nullptr);
        env->render->init();
        ASSERT_NE(env->render->getDevice(), nullptr);
    }
    void TearDown() override {
        for (Texture* t : textures) env->textures->releaseTexture(t);
        textures.clear();
        closeOffscreen();
    }

    // A texture of the pattern under `name` (package "default"), uploaded by one empty frame.
    Texture* makeTexture(const std::string& name, uint32_t w, uint32_t h,
                         const std::function<uint32_t(uint32_t, uint32_t)>& pattern) {
        Texture* t = env->textures->createTextureFromImage(std::make_unique<PatternImage>(w, h, pattern), name,
                                                           "default");
        env->render->beginFrame();
        env->render->renderFrame();
        EXPECT_TRUE(t->isReady());
        textures.push_back(t);
        return t;
    }

    // Loose scripts of package "default", each listed as (resource name, text).
    void installScripts(const std::vector<std::pair<std::string, std::string>>& scripts) {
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

    // Runs `draw` inside a frame on a black scene and returns the scene's pixels.
    std::vector<uint32_t> frame(const std::function<void()>& draw) {
        return drawFrame(*env->render, draw);
    }

    static uint32_t at(const std::vector<uint32_t>& px, int x, int y) { return test::colourAt(px, kW, x, y); }

    DataEnvironment data;
    std::vector<Texture*> textures;
};

// The engine's sprites, animated sprites and ribbons on GL in the off-screen window.
class AnimationPixels : public PatternStage {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(startStage(21, true));
        sprites = std::make_unique<SpriteManager<Sprite>>();
    }
    void TearDown() override {
        sprites.reset();
        PatternStage::TearDown();
    }

    // Every colour channel within `tolerance`.
    static bool near(uint32_t a, uint32_t b, int tolerance = 2) {
        for (int s = 0; s < 24; s += 8)
            if (std::abs(int(a >> s & 255) - int(b >> s & 255)) > tolerance) return false;
        return true;
    }

    std::unique_ptr<SpriteManager<Sprite>> sprites;
};

} // namespace VX::test
