/*
 * Steps the video player by hand through queued movies and checks its queue, sound track,
 * subtitles and skip label. SetUp writes fonts, presets, a movie and a tone; a test adds its own
 * documents, calls start() to list the files and build the managers, and then alternates play,
 * update and sometimes renderFrame. Pointer input reaches the player through the global gPointer,
 * which the host copies out on request. Tests do not wait for playback: finishCurrent decodes a
 * movie to its end, and subtitle times are set directly.
 */
#include "video/video_player.h"

#include "core/file_system.h"

#include "core/config_manager.h"
#include "core/engine_allocators.h"
#include "render/sprite.h"
#include "render/sprite_manager.h"
#include "render/texture_manager.h"
#include "sound_system/sound_manager.h"
#include "text/text_manager.h"
#include "text/ui_font.h"
#include "text/ui_font_manager.h"
#include "video/video_surface.h"
#include "video/video_surface_streamer.h"

#include "movie_fixture.h"
#include "../support/core_capture.h"
#include "../support/test_hosts.h"
#include "../support/test_platform.h"

#include <gtest/gtest.h>

#include <cstring>

namespace VX::test {
namespace {

// "S" 10, "k" 9, "i" 4, "p" 9 wide; "A" 22 high; glyph 0 is "A".
const char* kFont = R"(
Image = "font_image"
CharList = { {65, 0, 0, 14, 22}, {83, 0, 0, 10, 20}, {107, 0, 0, 9, 20}, {105, 0, 0, 4, 20},
             {112, 0, 0, 9, 20}, {32, 0, 0, 5, 20}, {120, 0, 0, 10, 20} }
)";

// The label colour is checked again, plain and darkened, in the hover test. The subs preset sets
// no word wrap, so the long subtitle test can see it forced on.
const char* kPresets = R"(
label = { font = "label_fnt", xcoeff = 1, color = { 200, 100, 50, 255 } }
subs = { font = "label_fnt", halign = 2, color = { 1, 2, 3, 4 } }
)";

// NOPE is used by a subtitle but has no entry here, which gives the !ERROR! text. LONG has no
// space at which a line could break.
const char* kTexts = R"(<root>
<string><text>SKIP</text><translate>Skip</translate></string>
<string><text>HELLO</text><translate>x x</translate></string>
<string><text>LONG</text><translate>xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx</translate></string>
</root>)";

// Extra is raw XML placed inside Movie after the label. An empty label leaves the movie without a
// skip label; an empty video name makes a document that play refuses.
std::string movieDocument(const std::string& video, const std::string& extra = "",
                          const std::string& label = "<fontPresetFile v=\"presets_lua\"/><fontPresetTable v=\"label\"/>")
{
    return "<root><Movie><VideoFilename v=\"" + video + "\"/>" + label + extra + "</Movie></root>";
}

PointerState gPointer;
// Hold the last stored position, also from an earlier test in the same process, so read them only
// after a click of the same test.
std::int32_t gStoredX = -1, gStoredY = -1;

// The application's pointer as the player reads it; a click's virtual position is kept.
struct PointerHost final : VideoHost
{
    bool getPointer(PointerState& state) override
    {
        state = gPointer;
        return true;
    }
    void storeVirtualMouse(std::int32_t x, std::int32_t y) override { gStoredX = x, gStoredY = y; }
} gPointerHost;

class VideoPlayerTest : public DataRootFixture {
protected:
    // Only writes files; the file system starts in start(), so that a test can still add its
    // documents.
    void SetUp() override
    {
        DataRootFixture::SetUp();
        mAllocators.init();
        useTestPlatform(mConfig, "test", 1024, 768);
        mHost = std::make_unique<ScopedApplicationHost>(1024, 768, false);
        gPointer = PointerState{};
        VideoPlayer::setHost(&gPointerHost);
        mTexts.loadStrings(kTexts, std::strlen(kTexts));
        addFile("label_fnt", kFont);
        // The font that subtitles fall back to when their document names no preset.
        addFile("system_font_fnt", kFont);
        addFile("presets_lua", kPresets);
        // Four frames at 25 per second last 0.16 s, while the tone lasts 2 s, so a sound that has
        // stopped with its movie did not simply run out.
        addFile("movie.ogv", encodeMovie({.frames = 4}));
        addFile("tone.ogg", encodeTone(2.0f));
    }
    // The player goes first because its destructor stops the queued movies, which hold surfaces,
    // sounds and fonts of the managers below. The host is static and would otherwise stay set for
    // the next test.
    void TearDown() override
    {
        mPlayer.reset();
        mStreamer.reset();
        mSounds.reset();
        mFonts.reset();
        VideoPlayer::setHost(nullptr);
        mHost.reset();
        DataRootFixture::TearDown();
    }
    // Call it after the last addFile, as the file list is written here. The player comes last
    // because it works with the other managers.
    void start()
    {
        startFileSystem();
        mFonts = std::make_unique<UIFontManager>();
        mSounds = std::make_unique<SoundManager>();
        mStreamer = std::make_unique<VideoSurfaceStreamer>();
        mPlayer = std::make_unique<VideoPlayer>();
    }
    // Decodes the current movie to its end.
    void finishCurrent()
    {
        // Expects the movie in slot 0 to have been started by an update. A failed assertion leaves
        // this helper, not the calling test.
        VideoSurface* surface = mPlayer->getSlot(0).surface;
        ASSERT_NE(surface, nullptr);
        // No yuv2rgb shaders are listed in this fixture, which leaves the surface on the CPU path
        // with its Rgba plane.
        while (surface->isPlaying()) {
            surface->decodeFrame();
            surface->takePlane(VideoPlaneKind::Rgba);  // as the upload pass would
        }
        ASSERT_TRUE(surface->isFinished());
    }
    // References held by others: getFont adds one of its own, which is subtracted and then given
    // back. If nobody holds the font, it is loaded and dropped again, so the call leaves the font
    // count as it was.
    std::int32_t labelFontReferences()
    {
        UIFont* font = mFonts->getFont("label_fnt");
        const std::int32_t count = font->mRefCount - 1;
        mFonts->releaseFont(font);
        return count;
    }
    // One update with the pointer at window pixel x, y. With left false the right button is down
    // instead; wasDown makes it a button held since the frame before rather than a new press.
    void click(float x, float y, bool left = true, bool wasDown = false)
    {
        gPointer.x = std::int32_t(x);
        gPointer.y = std::int32_t(y);
        gPointer.leftDown = left;
        gPointer.rightDown = !left;
        gPointer.leftWasDown = gPointer.rightWasDown = wasDown;
        mPlayer->update();
        // Clears the buttons so that a later plain update sees no click. The player's hover state
        // stays until that update.
        gPointer = PointerState{};
    }

    EngineAllocators mAllocators;
    TextureManager mTextures;
    SpriteManager<Sprite> mSprites;
    ConfigManager mConfig;
    TextManager mTexts;
    std::unique_ptr<UIFontManager> mFonts;
    std::unique_ptr<SoundManager> mSounds;
    std::unique_ptr<VideoSurfaceStreamer> mStreamer;
    std::unique_ptr<VideoPlayer> mPlayer;
    ScopedLogCapture mLog;
    // The window's size for the screen fit; the application counts as inactive (movies paused).
    std::unique_ptr<ScopedApplicationHost> mHost;
};

// A finished movie costs two updates: one removes it and leaves no current movie, the next starts
// the follower, which has moved up to slot 0.
TEST_F(VideoPlayerTest, QueuedMoviesPlayOneAfterAnother)
{
    addFile("first_xml", movieDocument("movie.ogv"));
    addFile("second_xml", movieDocument("movie.ogv"));
    start();
    EXPECT_EQ(mPlayer->play("first_xml"), 0);
    EXPECT_EQ(mPlayer->play("second_xml"), 0);
    EXPECT_EQ(mPlayer->getCount(), 2u);
    EXPECT_EQ(mPlayer->getCurrent(), -1) << "nothing starts before the next update";

    mPlayer->update();
    EXPECT_EQ(mPlayer->getCurrent(), 0);
    ASSERT_NE(mPlayer->getSlot(0).surface, nullptr);
    EXPECT_EQ(mStreamer->getSurfaceCount(), 1);
    EXPECT_EQ(mPlayer->getSlot(0).surface->getSize(), (Vector2<float>(1024.0f, 768.0f)))
        << "the 64 x 48 frame fills the 4:3 virtual screen";
    finishCurrent();
    mPlayer->update();
    EXPECT_EQ(mPlayer->getCount(), 1u);
    EXPECT_EQ(mPlayer->getCurrent(), -1);
    EXPECT_EQ(mStreamer->getSurfaceCount(), 0);

    mPlayer->update();
    EXPECT_EQ(mPlayer->getCurrent(), 0);
    finishCurrent();
    mPlayer->update();
    EXPECT_EQ(mPlayer->getCount(), 0u);
    EXPECT_EQ(labelFontReferences(), 0) << "every movie gave its label font back";
}

// play returns 0 for a queued document and 1 for a refused one. The three refusals are a missing
// file, a document without Movie and an empty video name.
TEST_F(VideoPlayerTest, RefusedDocumentsQueueNothingAndKeepNoFont)
{
    addFile("no_movie_xml", "<root><Other/></root>");
    addFile("no_video_xml", movieDocument(""));
    addFile("good_xml", movieDocument("movie.ogv"));
    start();
    EXPECT_EQ(mPlayer->play("missing_xml"), 1);
    EXPECT_EQ(mPlayer->play("no_movie_xml"), 1);
    EXPECT_EQ(mPlayer->play("no_video_xml"), 1);
    EXPECT_EQ(mPlayer->getCount(), 0u);
    // no_video_xml names the label preset, so a font kept after its refusal would show up here.
    EXPECT_EQ(labelFontReferences(), 0) << "the label font of a refused document is released";
    for (std::uint32_t i = 0; i < VideoPlayer::kMaxMovies; ++i)
        ASSERT_EQ(mPlayer->play("good_xml"), 0);
    // The queue holds eight movies. The ninth is refused and must leave both the count and the
    // eight font references alone.
    EXPECT_EQ(mPlayer->play("good_xml"), 1);
    EXPECT_EQ(mPlayer->getCount(), 8u);
    EXPECT_EQ(labelFontReferences(), 8);
    mPlayer.reset();
    EXPECT_EQ(labelFontReferences(), 0) << "the destructor stops every queued movie";
    EXPECT_EQ(mFonts->getFontCount(), 0u) << "the subtitle fonts went too";
}

TEST_F(VideoPlayerTest, AMovieThatCannotOpenIsRemovedAtItsFirstUpdate)
{
    // These bytes are no Ogg stream. play still accepts the document, and the failure shows when
    // the first update opens the movie; the sound track must not be left playing.
    addFile("broken.ogv", std::string(300, 'z'));
    addFile("broken_xml", movieDocument("broken.ogv", "<SoundTrackFilename v=\"tone.ogg\"/>"));
    start();
    ASSERT_EQ(mPlayer->play("broken_xml"), 0);
    mPlayer->update();
    EXPECT_EQ(mPlayer->getCount(), 0u);
    EXPECT_EQ(mPlayer->getCurrent(), -1);
    EXPECT_EQ(mPlayer->getSlot(0).soundHandle, 0);
}

TEST_F(VideoPlayerTest, TheSoundTrackPlaysWithTheMovieAndStopsWithIt)
{
    addFile("movie_xml", movieDocument("movie.ogv", "<SoundTrackFilename v=\"tone.ogg\"/>"));
    start();
    ASSERT_TRUE(mSounds->isDeviceReady());
    ASSERT_EQ(mPlayer->play("movie_xml"), 0);
    mPlayer->update();
    // Kept in a local because the slot is given up with the movie, while the handle is still
    // needed for the last check.
    const std::int32_t handle = mPlayer->getSlot(0).soundHandle;
    ASSERT_NE(handle, 0);
    EXPECT_TRUE(mSounds->isSoundPlaying(handle));
    EXPECT_NE(mSounds->getSoundIndex("tone.ogg"), 0) << "the resource stays loaded";
    finishCurrent();
    mPlayer->update();
    EXPECT_FALSE(mSounds->isSoundPlaying(handle));
}

TEST_F(VideoPlayerTest, ASoundTrackRefusedByTheEffectQueuePlaysTheMovieWithoutSound)
{
    addFile("movie_xml", movieDocument("movie.ogv", "<SoundTrackFilename v=\"tone.ogg\"/>"));
    addFile("click.ogg", encodeTone(2.0f));
    start();
    ASSERT_TRUE(mSounds->isDeviceReady());
    const std::int32_t click = mSounds->loadSound(SoundDesc{"click.ogg", kSoundGroupEffects, 1.0f, true, 0});
    ASSERT_NE(click, 0);
    // Five playing effects fill the queue, so the sound track finds no place in it.
    for (int i = 0; i < 5; ++i)
        ASSERT_NE(mSounds->playSoundByIndex(click), 0);
    ASSERT_EQ(mPlayer->play("movie_xml"), 0);
    // The stopped effect sounds stay queued until the sound manager's next update.
    mPlayer->update();
    EXPECT_EQ(mPlayer->getSlot(0).soundHandle, 0);
    EXPECT_NE(mPlayer->getSlot(0).surface, nullptr) << "the movie plays all the same";
    EXPECT_EQ(mPlayer->getCount(), 1u);
}

TEST_F(VideoPlayerTest, SubtitlesShowInTheirTimeRangeInABoxOnTheBottomEdge)
{
    addFile("movie_xml", movieDocument("movie.ogv",
                                       "<Subtitles><v0><beg v=\"1.0\"/><end v=\"3.0\"/><text v=\"HELLO\"/></v0>"
                                       "<v1><beg v=\"2.0\"/><end v=\"4.0\"/><text v=\"NOPE\"/></v1></Subtitles>"));
    start();
    ASSERT_EQ(mPlayer->play("movie_xml"), 0);
    Subtitles& subtitles = mPlayer->getSlot(0).subtitles;
    // On the 1024 x 768 screen the box starts at 1024 / 6, is two thirds of the width and 768 / 8
    // = 96 high; 672 + 96 = 768 puts it on the bottom edge.
    EXPECT_NEAR(subtitles.mX, 170.67f, 0.01f);
    EXPECT_FLOAT_EQ(subtitles.mY, 672.0f);
    EXPECT_NEAR(subtitles.mWidth, 682.67f, 0.01f);
    EXPECT_FLOAT_EQ(subtitles.mHeight, 96.0f);
    ASSERT_EQ(subtitles.mEntries.size(), 2u);
    // An unknown text keeps its entry and shows the error string.
    EXPECT_EQ(*subtitles.mEntries[1].text, u"!ERROR!");
    // The document's label preset does not count for the subtitles.
    EXPECT_FALSE(subtitles.mPresetLoaded);
    ASSERT_NE(subtitles.mFont, nullptr) << "the system font without a preset";

    // The start belongs to the range and the end does not. Both entries cover 2.5 and the first
    // wins; at 3.0 the first is over and the second shows.
    const struct { float time; int entry; } cases[] = {{0.99f, -1}, {1.0f, 0}, {2.5f, 0}, {3.0f, 1}, {4.0f, -1}};
    for (const auto& c : cases) {
        subtitles.mVideoTime = c.time;
        const SubtitleEntry* entry = subtitles.currentEntry();
        EXPECT_EQ(entry ? int(entry - subtitles.mEntries.data()) : -1, c.entry) << c.time;
    }
    subtitles.mVideoTime = 1.0f;
    // Drawing lays the entry out, so the drawn size is valid only from here on.
    subtitles.draw();
    EXPECT_TRUE(subtitles.mEntries[0].laidOut);
    EXPECT_EQ(subtitles.mEntries[0].drawnSize, (Vector2<float>(subtitles.mWidth, 96.0f)))
        << "a short text keeps the box";
    EXPECT_EQ(subtitles.mFont->mColor, Color::fromBytes(255, 255, 255, 255));
}

TEST_F(VideoPlayerTest, ALongSubtitleGrowsItsBoxToTheLeftAndUp)
{
    addFile("movie_xml", movieDocument("movie.ogv",
                                       "<FontProperties><FontPresetFile v=\"presets_lua\"/>"
                                       "<FontPresetTable v=\"subs\"/></FontProperties>"
                                       "<Subtitles><v0><beg v=\"0\"/><end v=\"9\"/><text v=\"LONG\"/></v0></Subtitles>"));
    start();
    ASSERT_EQ(mPlayer->play("movie_xml"), 0);
    Subtitles& subtitles = mPlayer->getSlot(0).subtitles;
    ASSERT_TRUE(subtitles.mPresetLoaded);
    EXPECT_TRUE(subtitles.mPreset.wordWrap) << "forced on";
    EXPECT_EQ(subtitles.mFont, subtitles.mPreset.font);
    subtitles.draw();
    const SubtitleEntry& entry = subtitles.mEntries[0];
    EXPECT_FLOAT_EQ(entry.drawnSize.x, 800.0f) << "80 glyphs of 10: one word stays on its line";
    EXPECT_FLOAT_EQ(entry.drawnSize.y, 96.0f);
    // The right edge stays at 853.33 while the width grows from 682.67 to 800, so the left edge
    // moves to 53.33. The single line is lower than 96, so height and top do not change.
    EXPECT_NEAR(entry.drawnPosition.x + entry.drawnSize.x, subtitles.mX + subtitles.mWidth, 0.01f);
    EXPECT_FLOAT_EQ(entry.drawnPosition.y, 672.0f);
    EXPECT_EQ(subtitles.mFont->mColor, Color::fromBytes(1, 2, 3, 4));
    mPlayer.reset();
    EXPECT_EQ(mFonts->getFontCount(), 0u);
}

TEST_F(VideoPlayerTest, TheSkipLabelEndsTheMovieWhenClickedInside)
{
    addFile("movie_xml", movieDocument("movie.ogv"));
    addFile("plain_xml", movieDocument("movie.ogv", "", ""));
    start();
    ASSERT_EQ(mPlayer->play("movie_xml"), 0);
    MovieSlot& slot = mPlayer->getSlot(0);
    EXPECT_EQ(*slot.labelText, u"Skip");
    // Advances of 1 x 5 + glyph: 15 + 14 + 9 + 14.
    EXPECT_FLOAT_EQ(slot.labelSize.x, 52.0f);
    EXPECT_FLOAT_EQ(slot.labelSize.y, 22.0f) << "the height of A";
    mPlayer->update();
    mPlayer->update();  // the label is placed by the updates of a current movie
    ASSERT_EQ(mPlayer->getCurrent(), 0);
    EXPECT_EQ(slot.labelPosition, (Vector2<float>(1024.0f - 64.0f - 52.0f, 64.0f)));

    // The label's corner: 1024 - 64 - 52 = 908, and 64 from the top.
    const float left = 908.0f, top = 64.0f;
    click(left, top + 5.0f);  // on the border: strict comparisons
    EXPECT_EQ(mPlayer->getCount(), 1u);
    EXPECT_FALSE(mPlayer->isHovered());
    click(left + 10.0f, top + 5.0f, true, true);  // held, not pressed this frame
    EXPECT_EQ(mPlayer->getCount(), 1u);
    EXPECT_TRUE(mPlayer->isHovered());
    // The window is as large as the virtual screen here, so 908 + 10 and 64 + 5 come back
    // unchanged.
    EXPECT_EQ(gStoredX, 918);
    EXPECT_EQ(gStoredY, 69);
    click(left + 10.0f, top + 5.0f, false);  // the right button skips as well
    EXPECT_EQ(mPlayer->getCount(), 0u);
    EXPECT_EQ(mStreamer->getSurfaceCount(), 0);

    ASSERT_EQ(mPlayer->play("plain_xml"), 0);
    mPlayer->update();
    EXPECT_EQ(mPlayer->getSlot(0).labelSize, (Vector2<float>())) << "no preset, no label";
    // The point where a label of zero size would sit, 64 in from the right edge; the movie must go
    // on.
    click(1024.0f - 64.0f, 64.0f);
    EXPECT_EQ(mPlayer->getCount(), 1u);
}

TEST_F(VideoPlayerTest, TheSkipLabelFollowsTheRightEdgeOfAWiderWindow)
{
    addFile("movie_xml", movieDocument("movie.ogv"));
    start();
    // Set before the movie starts. At equal height the scale stays 1 and (1600 - 1024) / 2 = 288
    // is left over on either side, so the label moves to virtual x 908 + 288 = 1196, beyond the
    // movie's own right edge.
    mHost->width = 1600;  // letterboxed: 288 pixels on either side
    ASSERT_EQ(mPlayer->play("movie_xml"), 0);
    mPlayer->update();
    mPlayer->update();
    EXPECT_EQ(mPlayer->getSlot(0).labelPosition, (Vector2<float>(1024.0f - 64.0f - 52.0f + 288.0f, 64.0f)));
    click(288.0f + 1196.0f + 10.0f, 70.0f);  // window pixels: virtual x 1206
    EXPECT_EQ(mPlayer->getCount(), 0u);
}

TEST_F(VideoPlayerTest, TheHoveredLabelIsDrawnDarker)
{
    addFile("movie_xml", movieDocument("movie.ogv"));
    start();
    ASSERT_EQ(mPlayer->play("movie_xml"), 0);
    mPlayer->update();
    UIFont* font = mPlayer->getSlot(0).labelStyle.font;
    mPlayer->renderFrame();
    EXPECT_EQ(font->mColor, Color::fromBytes(200, 100, 50, 255));
    // A held button hovers without skipping, so the movie is still there to be drawn.
    click(918.0f, 70.0f, true, true);
    mPlayer->renderFrame();
    // All four channels, alpha included, fall to about 85 percent: 200 becomes 169 and 255 becomes
    // 216.
    EXPECT_EQ(font->mColor, Color::fromBytes(169, 84, 42, 216));
}

} // namespace
} // namespace VX::test
