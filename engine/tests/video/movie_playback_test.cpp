// The shipped title movie played by the video player in an off-screen window: the picture, the
// subtitles at their times, the skip label and the click that ends the movie.
#include "video/video_player.h"

#include "core/config_manager.h"
#include "core/data_root.h"
#include "core/engine_allocators.h"
#include "core/file_system.h"
#include "render/fast_sprite.h"
#include "render/sprite_manager.h"
#include "sound_system/sound_manager.h"
#include "ui/text_manager.h"
#include "ui/ui_font_manager.h"
#include "video/video_surface.h"
#include "video/video_surface_streamer.h"

#include "../render/render_fixture.h"
#include "../support/offscreen_gl.h"
#include "../support/scene_pixels.h"

#include <gtest/gtest.h>

#include <functional>

namespace VX::test {
namespace {

constexpr int kWindowW = 512, kWindowH = 384;
PointerState gPointer;

class MoviePlayback : public ::testing::Test {
protected:
    void SetUp() override
    {
        mWindow = OffscreenWindow::create(kWindowW, kWindowH);
        ASSERT_NE(mWindow, nullptr) << SDL_GetError();
        mOldRoot = gDataRoot;
        gDataRoot = VX_BINARY_DIR "/bin/media/";
        mAllocators.init();
        mFiles = std::make_unique<FileSystem>();
        mEnv = std::make_unique<RenderEnvironment>(1024, 768, kWindowW, kWindowH, 23, mWindow);
        mEnv->config->load();
        mEnv->config->mVertexFormat = 23;
        mFiles->loadFileLocations();
        mEnv->render->init();
        ASSERT_NE(mEnv->render->getDevice(), nullptr);
        mFastSprites = std::make_unique<SpriteManager<FastSprite>>();
        mTexts = std::make_unique<TextManager>();
        mTexts->loadLocalization();
        mFonts = std::make_unique<UIFontManager>();
        mSounds = std::make_unique<SoundManager>();
        VideoSurfaceStreamer::setActivityQuery(nullptr);  // the test moves the video time itself
        mStreamer = std::make_unique<VideoSurfaceStreamer>();
        mPlayer = std::make_unique<VideoPlayer>();
        gPointer = PointerState{};
        VideoPlayer::setPointerQuery([](PointerState& state) { state = gPointer; return true; }, nullptr);
    }
    void TearDown() override
    {
        VideoPlayer::setPointerQuery(nullptr, nullptr);
        mPlayer.reset();
        mStreamer.reset();
        mSounds.reset();
        mFonts.reset();
        mTexts.reset();
        mFastSprites.reset();
        mEnv.reset();
        mFiles.reset();
        gDataRoot = mOldRoot;
        if (mWindow)
            SDL_DestroyWindow(mWindow);
    }

    // Decodes up to the video time, renders two movie frames (new frames and textures reach the
    // device at the end of a frame, so the second shows them) and reads the scene drawn last.
    void renderAt(float time)
    {
        VideoSurface* surface = mPlayer->getSlot(0).surface;
        ASSERT_NE(surface, nullptr);
        for (int i = 0; i < 200 && surface->isPlaying(); ++i)
            surface->advanceTo(time);
        for (int pass = 0; pass < 2; ++pass) {
            mPlayer->update();
            mPlayer->renderFrame();
        }
        mPixels = test::readScene(*mEnv->render, &mSceneW, &mSceneH);
    }

    // Pixels of the last scene inside a rectangle of the virtual screen that pass the test.
    int count(const Rect& box, const std::function<bool(int r, int g, int b)>& test) const
    {
        const float sx = float(mSceneW) / 1024.0f, sy = float(mSceneH) / 768.0f;
        int n = 0;
        for (int y = int(box.top * sy); y < int(box.bottom * sy); ++y)
            for (int x = int(box.left * sx); x < int(box.right * sx); ++x) {
                const uint32_t p = mPixels[std::size_t(y) * mSceneW + x];
                n += test(int(p >> 16 & 255), int(p >> 8 & 255), int(p & 255));
            }
        return n;
    }
    int whiteInSubtitleBox() const
    {
        return count(Rect(170, 672, 853, 768), [](int r, int g, int b) { return r > 200 && g > 200 && b > 200; });
    }

    SDL_Window* mWindow = nullptr;
    std::string mOldRoot;
    EngineAllocators mAllocators;
    std::unique_ptr<RenderEnvironment> mEnv;
    std::unique_ptr<FileSystem> mFiles;
    std::unique_ptr<SpriteManager<FastSprite>> mFastSprites;
    std::unique_ptr<TextManager> mTexts;
    std::unique_ptr<UIFontManager> mFonts;
    std::unique_ptr<SoundManager> mSounds;
    std::unique_ptr<VideoSurfaceStreamer> mStreamer;
    std::unique_ptr<VideoPlayer> mPlayer;
    std::vector<uint32_t> mPixels;
    uint32_t mSceneW = 0, mSceneH = 0;
};

TEST_F(MoviePlayback, TheTitleMoviePlaysWithSubtitlesAndASkipLabel)
{
    ASSERT_EQ(mPlayer->play("intro_movie_xml"), 0);
    mPlayer->update();
    ASSERT_EQ(mPlayer->getCurrent(), 0);
    MovieSlot& slot = mPlayer->getSlot(0);
    ASSERT_NE(slot.surface, nullptr);
    EXPECT_TRUE(slot.surface->isShaderPath());
    EXPECT_EQ(slot.surface->getSize(), (Vector2<float>(1024.0f, 768.0f))) << "320 x 240 fills 4:3";
    if (mSounds->isDeviceReady()) {
        ASSERT_NE(slot.soundHandle, 0);
        EXPECT_TRUE(mSounds->isSoundPlaying(slot.soundHandle));
    }
    EXPECT_EQ(*slot.labelText, u"Skip");
    ASSERT_GT(slot.labelSize.x, 20.0f);

    renderAt(0.2f);
    const std::vector<uint32_t> early = mPixels;
    const Rect label(slot.labelPosition.x, slot.labelPosition.y, slot.labelPosition.x + slot.labelSize.x,
                     slot.labelPosition.y + slot.labelSize.y);
    EXPECT_GT(count(label, [](int r, int g, int b) { return r > 200 && g > 180 && b > 120; }), 20);
    EXPECT_EQ(whiteInSubtitleBox(), 0) << "no subtitle before 0.5 s";

    renderAt(1.0f);
    EXPECT_GT(whiteInSubtitleBox(), 40) << "the first subtitle";
    std::size_t changed = 0;
    for (std::size_t i = 0; i < early.size(); ++i)
        changed += early[i] != mPixels[i];
    EXPECT_GT(changed, early.size() / 50) << "the picture moved on with the video time";

    renderAt(2.1f);
    EXPECT_EQ(whiteInSubtitleBox(), 0) << "between the subtitles";
    renderAt(3.0f);
    EXPECT_GT(whiteInSubtitleBox(), 40) << "the second subtitle";
    // By now the centre of the picture is the first hexagon's gold (236, 180, 64).
    EXPECT_GT(count(Rect(500, 370, 524, 398), [](int r, int g, int b) {
                  return std::abs(r - 236) < 16 && std::abs(g - 180) < 16 && std::abs(b - 64) < 16;
              }),
              100);

    // A click on the label ends the movie at the next update.
    gPointer.x = int((label.left + label.right) * 0.5f * kWindowW / 1024.0f);
    gPointer.y = int((label.top + label.bottom) * 0.5f * kWindowH / 768.0f);
    gPointer.leftDown = true;
    mPlayer->update();
    EXPECT_EQ(mPlayer->getCount(), 0u);
    EXPECT_EQ(mStreamer->getSurfaceCount(), 0);
}

} // namespace
} // namespace VX::test
