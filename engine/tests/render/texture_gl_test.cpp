// Every image kind uploaded through the texture manager to the OpenGL device and drawn for real
// (off-screen), texel for pixel, then compared with another decoder's pixels.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "image_test_util.h"
#include "offscreen_gl.h"
#include "pixel_projection.h"
#include "platform/device/device.h"
#include "texture_fixture.h"

namespace VX {
namespace {

// One corner as copied into the vertex buffer: 12 bytes of position, 4 of colour and 8 of texture
// coordinates. Field order and size must agree with the 0x142 given to the device and with the
// stride sizeof(Vertex), so a changed field needs both changed.
struct Vertex {
    float x, y, z;
    uint32_t color;
    float u, v;
};

// One image to draw: its resource name in package "default", the fixture with the expected RGBA
// bytes and the largest difference allowed per channel. The stream operator lets a failing test
// print the resource name.
struct ImageCase {
    const char* resource;
    const char* expected;
    int tolerance;  // block compression decoders may round differently
    friend std::ostream& operator<<(std::ostream& out, const ImageCase& c) { return out << c.resource; }
};

class DrawnImages : public ::testing::TestWithParam<ImageCase> {
protected:
    // Width and height of the render target. It has to hold the largest image, 128 x 64 after
    // padding, and still leave the bottom right pixel uncovered for the last check.
    static constexpr uint32_t kSize = 128;

    void SetUp() override {
        // A failed assertion here skips the test body, but TearDown still runs, which is why it
        // tests window for null.
        window = test::OffscreenWindow::create(64, 64);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        driver = gfx::createDriver(gfx::Backend::OpenGL);
        params.backBufferWidth = 64;
        params.backBufferHeight = 64;
        params.backBufferFormat = gfx::Format::X8R8G8B8;
        params.windowed = true;
        params.deviceWindow.sdlWindow = window;
        ASSERT_EQ(driver->createDevice(0, gfx::DeviceType::Hal, params.deviceWindow,
                                       gfx::CreateFlag::HardwareVertexProcessing, &params, &device),
                  gfx::Ok);
        // Replaces the recording device that the environment set up, so the uploads go to OpenGL.
        env.manager->setDevice(device.get(), 1024, 768);
    }
    void TearDown() override {
        // The order matters: env outlives this function, so its manager must drop the device
        // pointer before the device is destroyed, and the device goes before the window it was
        // created on.
        env.manager->setDevice(nullptr, 0, 0);
        device.reset();
        if (window) {
            SDL_DestroyWindow(window);
        }
    }

    // Draws the texture at its own size into an A8R8G8B8 target, unblended, and reads it back.
    std::vector<uint32_t> drawTexelForPixel(Texture& texture) {
        gfx::Texture* target = nullptr;
        EXPECT_EQ(device->createTexture(kSize, kSize, 1, gfx::Usage::RenderTarget, gfx::Format::A8R8G8B8,
                                        gfx::Pool::Default, &target),
                  gfx::Ok);
        gfx::Surface* surface = nullptr;
        target->getSurfaceLevel(0, &surface);
        device->setRenderTarget(surface, nullptr);
        gfx::VertexBuffer* vb = nullptr;
        gfx::IndexBuffer* ib = nullptr;
        device->createVertexBuffer(4 * sizeof(Vertex), gfx::Usage::Dynamic, 0x142, gfx::Pool::Default, &vb);
        device->createIndexBuffer(6 * 2, gfx::Usage::WriteOnly, gfx::Format::Index16, gfx::Pool::Default, &ib);
        uint8_t* p = nullptr;
        ib->lock(0, 0, &p, 0);
        // Two triangles that share the diagonal from corner 0 to corner 2.
        const uint16_t idx[6] = {0, 1, 2, 2, 3, 0};
        std::memcpy(p, idx, sizeof idx);
        ib->unlock();
        const float w = float(texture.getWidth());
        const float h = float(texture.getHeight());
        // The quad is as large as the texture and its coordinates run from 0 to 1, so each texel
        // lands on one pixel. White vertices leave the texture's colours unchanged if the two are
        // multiplied.
        const Vertex quad[4] = {{0, 0, 0, 0xFFFFFFFF, 0, 0},
                                {w, 0, 0, 0xFFFFFFFF, 1, 0},
                                {w, h, 0, 0xFFFFFFFF, 1, 1},
                                {0, h, 0, 0xFFFFFFFF, 0, 1}};
        vb->lock(0, 0, &p, gfx::LockFlag::Discard);
        std::memcpy(p, quad, sizeof quad);
        vb->unlock();
        device->setVertexShader(0x142);
        device->setStreamSource(0, vb, sizeof(Vertex));
        device->setIndices(ib, 0);
        device->setRenderState(gfx::RenderState::CullMode, gfx::Cull::None);
        device->setRenderState(gfx::RenderState::ZEnable, 0);
        device->setRenderState(gfx::RenderState::Lighting, 0);
        // Without blending the target stores the source alpha and unweighted colours, which the
        // comparison needs.
        device->setRenderState(gfx::RenderState::AlphaBlendEnable, 0);
        device->setTextureStageState(0, gfx::StageState::AlphaOp, gfx::TexOp::SelectArg1);
        device->setTextureStageState(0, gfx::StageState::AlphaArg1, gfx::TexArg::Texture);
        // Point sampling keeps neighbouring texels from mixing, so exact cases can demand a
        // difference of 0.
        device->setTextureStageState(0, gfx::StageState::MinFilter, gfx::TexFilter::Point);
        device->setTextureStageState(0, gfx::StageState::MagFilter, gfx::TexFilter::Point);
        device->setTexture(0, texture.getHandle());
        // The projection uses the target's 128 x 128 size, not the 64 x 64 of the back buffer.
        device->setTransform(gfx::TransformKind::Projection, test::pixelProjection(float(kSize), float(kSize)));
        // Clearing to 0 gives uncovered pixels a known value, which the test checks in the far
        // corner.
        device->clear(gfx::ClearFlag::Target, 0, 1.0f, 0);
        device->beginScene();
        EXPECT_EQ(device->drawIndexedPrimitive(gfx::Primitive::TriangleList, 0, 4, 0, 2), gfx::Ok);
        device->endScene();
        std::vector<uint32_t> argb;
        EXPECT_EQ(device->readPixels(surface, &argb, nullptr, nullptr), gfx::Ok);
        // Everything is unbound and the back buffer made the target again before the objects are
        // released, so that the device does not go on using them. The back buffer obtained for
        // this carries a reference of its own to give back.
        device->setTexture(0, nullptr);
        device->setStreamSource(0, nullptr, 0);
        device->setIndices(nullptr, 0);
        gfx::Surface* back = nullptr;
        device->getBackBuffer(0, &back);
        device->setRenderTarget(back, nullptr);
        back->release();
        surface->release();
        target->release();
        vb->release();
        ib->release();
        return argb;
    }

    test::TextureEnvironment env;
    SDL_Window* window = nullptr;
    std::unique_ptr<gfx::Driver> driver;
    gfx::PresentParameters params;
    std::unique_ptr<gfx::Device> device;
};

TEST_P(DrawnImages, ShowTheSamePixelsAsAnotherDecoder) {
    const ImageCase& c = GetParam();
    Texture* texture = env.manager->getTexture(c.resource, "default");
    // getTexture decodes the file; the device texture is made in this pass.
    env.manager->processPendingUploads();
    ASSERT_TRUE(texture->isReady());
    const std::vector<uint32_t> drawn = drawTexelForPixel(*texture);
    ASSERT_EQ(drawn.size(), size_t(kSize) * kSize);
    const std::vector<uint8_t> expected = test::readFixture(c.expected);
    const uint32_t w = texture->getWidth();
    const uint32_t h = texture->getHeight();
    ASSERT_EQ(expected.size(), size_t(w) * h * 4);
    int worst = 0;
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            // The two buffers have different row lengths: the drawn one always kSize pixels, the
            // expected one the texture's width.
            const uint32_t got = drawn[y * kSize + x];
            const uint8_t* want = &expected[(size_t(y) * w + x) * 4];
            // Unpacks ARGB into the RGBA order of the fixture: 0x80FF0000 becomes 255, 0, 0, 128.
            const int channels[4] = {int(got >> 16 & 255), int(got >> 8 & 255), int(got & 255), int(got >> 24)};
            for (int k = 0; k < 4; ++k) {
                worst = std::max(worst, std::abs(channels[k] - int(want[k])));
                EXPECT_LE(std::abs(channels[k] - int(want[k])), c.tolerance)
                    << "pixel " << x << "," << y << " channel " << k;
            }
        }
    }
    // Goes into the test report even when the difference stays within the tolerance.
    RecordProperty("worst_channel_difference", worst);
    // Outside the image nothing was drawn.
    EXPECT_EQ(drawn[(kSize - 1) * kSize + kSize - 1], 0u);
}

// The DXT images may differ by up to 8 per channel, the others must match exactly. Resource names
// serve as test names, which works because they hold underscores where the file names have dots.
INSTANTIATE_TEST_SUITE_P(EachKind, DrawnImages,
                         ::testing::Values(ImageCase{"rgb8_png", "rgb8.rgba", 0},
                                           ImageCase{"rgba16_png", "rgba16.rgba", 0},
                                           ImageCase{"palette_trns_png", "palette_trns.rgba", 0},
                                           ImageCase{"grey1_png", "grey1.rgba", 0},
                                           ImageCase{"grey_alpha8_png", "grey_alpha8.rgba", 0},
                                           ImageCase{"rgba_100x60_png", "rgba_100x60.rgba", 0},
                                           ImageCase{"tiled_8x16_vxt", "tiled_8x16.rgba", 0},
                                           ImageCase{"palette_32x16_vxt", "palette_32x16.rgba", 0},
                                           ImageCase{"p8_dds", "p8.rgba", 0},
                                           ImageCase{"dxt1_dds", "dxt1.rgba", 8},
                                           ImageCase{"dxt3_dds", "dxt3.rgba", 8},
                                           ImageCase{"dxt5_dds", "dxt5.rgba", 8},
                                           ImageCase{"dxt5_6x6_dds", "dxt5_6x6.rgba", 8}),
                         [](const auto& info) { return std::string(info.param.resource); });

}  // namespace
}  // namespace VX
