// Decoded frames drawn for real: the render system on the GL device in an off-screen window, the
// shipped yuv2rgb shaders on the shader path, RGBA textures on the CPU path.
#include "video/video_plane.h"
#include "video/video_surface.h"

#include "core/file_system.h"
#include "movie_fixture.h"
#include "../render/reference_image.h"
#include "../render/offscreen_render.h"
#include "../support/scene_pixels.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace VX::test {
namespace {

constexpr int kW = 128, kH = 96;

std::string readSource(const std::string& path)
{
    std::ifstream in(std::string(VX_SOURCE_DIR) + "/" + path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class VideoPixels : public DataRootFixture, public OffscreenRender {
protected:
    void SetUp() override
    {
        DataRootFixture::SetUp();
        // The game's vertex format: position, normal, colour, texture coordinates.
        ASSERT_NO_FATAL_FAILURE(openOffscreen(kW, kH, kW, kH, 23));
        addFile("yuv2rgb_vs", readSource("data/media/shaders/yuv2rgb.vsh"));
        addFile("yuv2rgb_ps", readSource("data/media/shaders/yuv2rgb.psh"));
        addFile("movie.ogv", encodeMovie(mOptions));
        startFileSystem();
    }
    void TearDown() override
    {
        closeOffscreen();
        DataRootFixture::TearDown();
    }

    // Opens the movie, decodes its first frame, lets a frame end create and fill the textures,
    // then draws the surface over the whole scene and returns the scene's pixels.
    std::vector<uint32_t> drawFirstFrame(VideoSurface& surface)
    {
        EXPECT_EQ(surface.open(mFileSystem->openFile("default", "movie.ogv")), 0);
        EXPECT_TRUE(surface.decodeFrame());
        env->render->beginFrame();
        env->render->renderFrame();
        surface.uploadTextures();
        surface.setPosition({0.0f, 0.0f});
        surface.setSize({float(kW), float(kH)});
        return test::drawFrame(*env->render, [&] { surface.draw(); });
    }

    // Every pixel away from the chroma quadrant edges within `tolerance` of the source frame
    // converted on the CPU.
    ::testing::AssertionResult matchesSource(const std::vector<uint32_t>& px, int tolerance)
    {
        std::vector<std::uint8_t> y, u, v;
        paintFrame(mOptions, 0, y, u, v);
        VideoPlane expected;
        expected.allocate(VideoPlaneKind::Rgba, kW, kH);
        convertYuvToRgba(YuvFrame{y.data(), u.data(), v.data(), kW, kH, kW, kW / 2, kH / 2, kW / 2}, expected);
        if (px.size() != std::size_t(kW) * kH)
            return ::testing::AssertionFailure() << "read " << px.size() << " pixels";
        int worst = 0;
        for (int row = 0; row < kH; ++row)
            for (int col = 0; col < kW; ++col) {
                if (std::abs(col - kW / 2) < 4 || std::abs(row - kH / 2) < 4 || col < 2 || row < 2 ||
                    col >= kW - 2 || row >= kH - 2)
                    continue;
                const std::uint8_t* e = &expected.buffer[(std::size_t(row) * kW + col) * 4];
                const uint32_t p = px[std::size_t(row) * kW + col];
                const int diff[3] = {std::abs(int(p >> 16 & 255) - e[0]), std::abs(int(p >> 8 & 255) - e[1]),
                                     std::abs(int(p & 255) - e[2])};
                for (int d : diff)
                    if (d > worst) {
                        worst = d;
                        if (worst > tolerance)
                            return ::testing::AssertionFailure()
                                   << "pixel (" << col << ", " << row << ") 0x" << std::hex << p << std::dec
                                   << ", source " << int(e[0]) << " " << int(e[1]) << " " << int(e[2]);
                    }
            }
        return ::testing::AssertionSuccess() << "worst channel difference " << worst;
    }

    MovieOptions mOptions{.width = kW, .height = kH, .frames = 2, .colourBlocks = true};
};

TEST_F(VideoPixels, ShaderPathMatchesTheSourceFrame)
{
    VideoSurface surface;
    ASSERT_TRUE(surface.isShaderPath()) << "the shipped shaders load";
    const std::vector<uint32_t> px = drawFirstFrame(surface);
    EXPECT_TRUE(matchesSource(px, 12));
    EXPECT_TRUE(matchesReference("video_shader_path", px, kW, kH, 3));
}

TEST_F(VideoPixels, CpuPathMatchesTheSourceFrame)
{
    VideoSurface surface(false);
    const std::vector<uint32_t> px = drawFirstFrame(surface);
    EXPECT_TRUE(matchesSource(px, 12));
    EXPECT_TRUE(matchesReference("video_cpu_path", px, kW, kH, 3));
}

TEST_F(VideoPixels, WithoutShadersTheSurfaceConvertsOnTheCpu)
{
    mFiles.erase("yuv2rgb_ps");
    startFileSystem();
    VideoSurface surface;
    EXPECT_FALSE(surface.isShaderPath());
}

} // namespace
} // namespace VX::test
