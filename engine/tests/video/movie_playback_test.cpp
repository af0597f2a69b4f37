// The shipped title movie played by the video player in an off-screen window: the picture, the
// subtitles at their times, the skip label and the click that ends the movie.
#include "../support/movie_stage.h"
#include "../support/offscreen_gl.h"

#include <gtest/gtest.h>

#include <functional>

namespace VX::test {
namespace {

constexpr int kWindowW = 512, kWindowH = 384;

class MoviePlayback : public MovieTest {
protected:
    void SetUp() override
    {
        mWindow = OffscreenWindow::create(kWindowW, kWindowH);
        ASSERT_NE(mWindow, nullptr) << SDL_GetError();
        startStage(kWindowW, kWindowH);
        mSounds = mStage->sounds.get();
    }

    // Pixels of the last scene inside a rectangle of the virtual screen that pass the test.
    int count(const Rect& box, const std::function<bool(int r, int g, int b)>& test) const
    {
        const float sx = float(mSceneW) / MovieStage::kVirtualW, sy = float(mSceneH) / MovieStage::kVirtualH;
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
        return count(Rect(212, 840, 1067, 960), [](int r, int g, int b) { return r > 200 && g > 200 && b > 200; });
    }

    SoundManager* mSounds = nullptr;
};

TEST_F(MoviePlayback, TheTitleMoviePlaysWithSubtitlesAndASkipLabel)
{
    ASSERT_EQ(mPlayer->play("intro_movie_xml"), 0);
    mPlayer->update();
    ASSERT_EQ(mPlayer->getCurrent(), 0);
    MovieSlot& slot = mPlayer->getSlot(0);
    ASSERT_NE(slot.surface, nullptr);
    EXPECT_TRUE(slot.surface->isShaderPath());
    EXPECT_EQ(slot.surface->getSize(), (Vector2<float>(MovieStage::kVirtualW, MovieStage::kVirtualH))) << "320 x 240 fills 4:3";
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
    EXPECT_GT(changedSince(early), early.size() / 50) << "the picture moved on with the video time";

    renderAt(2.1f);
    EXPECT_EQ(whiteInSubtitleBox(), 0) << "between the subtitles";
    renderAt(3.0f);
    EXPECT_GT(whiteInSubtitleBox(), 40) << "the second subtitle";
    // By now the centre of the picture is the first hexagon's gold (236, 180, 64).
    EXPECT_GT(count(Rect(625, 462, 655, 498), [](int r, int g, int b) {
                  return std::abs(r - 236) < 16 && std::abs(g - 180) < 16 && std::abs(b - 64) < 16;
              }),
              100);

    expectTheSkipLabelEndsTheMovie();
}

} // namespace
} // namespace VX::test
