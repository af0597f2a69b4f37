/*
 * Keeps a queue of movies in an array where slot 0 is the one that plays. The play call fills the
 * slot just past the count, and update starts slot 0, watches it for its end or a skip click, and
 * shifts the later slots down when it goes. The current index is therefore 0 while a movie runs
 * and -1 between movies, and it is this -1 that makes update start the next one. Position and
 * hover state of the skip label are worked out during update and only read while drawing.
 */
#include "video/video_player.h"

#include "core/config_manager.h"
#include "core/xml_data_reader.h"
#include "platform/system_services.h"
#include "render/render_system.h"
#include "sound_system/sound_manager.h"
#include "text/text_manager.h"
#include "text/ui_font.h"
#include "text/ui_font_manager.h"
#include "video/video_surface.h"
#include "video/video_surface_streamer.h"

#include <utility>

namespace VX {

namespace {

Vector2<float> virtualSize()
{
    const ConfigManager* config = ConfigManager::getSingletonPtr();
    const PlatformConfig* platform = config ? config->mCurrentPlatform : nullptr;
    return platform ? Vector2<float>(float(platform->width), float(platform->height)) : Vector2<float>();
}

// The pointer is cleared even when the font manager is gone, so a second call on the same preset
// does nothing. Both a failed play and stopMovie count on that.
void releasePresetFont(FontPreset& preset)
{
    if (preset.font)
        if (UIFontManager* fonts = UIFontManager::getSingletonPtr())
            fonts->releaseFont(preset.font);
    preset.font = nullptr;
}

} // namespace

VideoPlayer::~VideoPlayer()
{
    ScopedLock lock(mMutex);
    for (std::uint32_t i = 0; i < getCount(); ++i)
        stopMovie(mSlots[i]);
    mCount.store(0, std::memory_order_release);
}

void VideoPlayer::setHost(VideoHost* host)
{
    sHost.store(host, std::memory_order_release);
}

std::int32_t VideoPlayer::play(const std::string& name)
{
    ScopedLock lock(mMutex);
    const std::uint32_t count = getCount();
    // Valid slots are 0 to 7, so with 8 movies queued there is no slot at index count to fill.
    if (count >= kMaxMovies)
        return 1;
    XmlDataReader reader;
    if (!reader.load("default", name))
        return 1;
    if (!reader.getCurrentNode().child("Movie"))
        return 1;
    reader.enterNode("Movie");

    MovieSlot& slot = mSlots[count];
    reader.getString("VideoFilename", &slot.videoFile);
    reader.getString("SoundTrackFilename", &slot.soundTrackFile);
    // Names are cut, not refused: a name of 70 characters keeps its first 63 and is looked up in
    // that form.
    if (slot.videoFile.size() > MovieSlot::kMaxName)
        slot.videoFile.resize(MovieSlot::kMaxName);
    if (slot.soundTrackFile.size() > MovieSlot::kMaxName)
        slot.soundTrackFile.resize(MovieSlot::kMaxName);
    loadSkipLabel(reader, slot);
    if (slot.videoFile.empty()) {
        releasePresetFont(slot.labelStyle);  // the slot stays free and must own nothing
        return 1;
    }
    // The reader must still stand on the Movie node here, because the subtitles are read from the
    // same document.
    slot.subtitles.load(reader);
    // The count goes up last, so a reader of the atomic count never sees a slot that is still
    // being filled. On the earlier error returns it stays as it was and the next play uses the
    // same slot.
    mCount.store(count + 1, std::memory_order_release);
    return 0;
}

// Expects the reader inside the Movie node. The label is measured once here, and that size later
// serves both for placing it and for the pointer test, so text, font or xcoeff must not change
// afterwards without a new measurement.
void VideoPlayer::loadSkipLabel(XmlDataReader& reader, MovieSlot& slot)
{
    std::string file, table;
    reader.getString("fontPresetFile", &file);
    reader.getString("fontPresetTable", &table);
    // The slot may have been used before, so its font reference is given back before the preset is
    // overwritten and the pointer lost.
    releasePresetFont(slot.labelStyle);
    slot.labelStyle = FontPreset{};
    if (UIFontManager::getSingletonPtr())
        loadFontPreset(file, table, &slot.labelStyle);
    slot.labelStyle.halign = 0;
    slot.labelStyle.valign = 0;
    // Only the address is kept, so the localized string has to stay alive for as long as the slot
    // is queued.
    slot.labelText = &localizedText("SKIP");
    if (UIFont* font = slot.labelStyle.font) {
        const WString& text = *slot.labelText;
        slot.labelSize = Vector2<float>(font->measureString(text.data(), text.data() + text.size(),
                                                            slot.labelStyle.xcoeff),
                                        font->getReferenceHeight());
    } else {
        slot.labelSize = Vector2<float>();
    }
}

void VideoPlayer::update()
{
    // The click is handled first because it may remove slot 0. With two movies queued, a click
    // takes the count from 2 to 1 and the current index from 0 to -1, and the code below then
    // starts the second movie in the same call. A movie that ends by itself is removed at the
    // bottom, so its successor starts one update later.
    ScopedLock lock(mMutex);
    if (mCurrent >= 0)
        handleSkipClick();
    if (getCount() == 0)
        return;
    if (mCurrent < 0) {
        mCurrent = 0;
        startMovie(mSlots[0]);
    }
    // A null surface means the movie could not be opened. It is dropped in the same call that
    // tried to start it, so an unplayable movie does not block the queue.
    VideoSurface* surface = mSlots[0].surface;
    if (!surface || surface->isFinished())
        removeCurrent();
}

void VideoPlayer::startMovie(MovieSlot& slot)
{
    // This has to come before the sound track starts, or it would silence the track as well.
    if (SoundManager* sounds = SoundManager::getSingletonPtr())
        sounds->stopAllSounds();
    VideoSurfaceStreamer* streamer = VideoSurfaceStreamer::getSingletonPtr();
    slot.surface = streamer ? streamer->createSurface(slot.videoFile) : nullptr;
    if (slot.surface) {
        Vector2<float> size, offset;
        float scale = 1.0f;
        // The frame size must be read before setSize, because getFrameSize reports the sprite's
        // size and setSize overwrites that.
        computeScreenFit(slot.surface->getFrameSize(), virtualSize(), 0, 1.33f, size, offset, scale);
        slot.surface->setSize(size);
        slot.surface->setPosition(offset);
    }
    SoundManager* sounds = SoundManager::getSingletonPtr();
    if (!slot.soundTrackFile.empty() && sounds) {
        std::int32_t index = sounds->getSoundIndex(slot.soundTrackFile);
        // Index 0 stands for "no such sound": it triggers the load, and if it is still 0
        // afterwards the movie plays without a track.
        if (index == 0)
            index = sounds->loadSound(SoundDesc{slot.soundTrackFile, kSoundGroupEffects, 1.0f, false, 0});
        slot.soundIndex = index;
        if (index != 0)
            slot.soundHandle = sounds->playSoundByIndex(index);
    }
}

// Also works on a slot that was queued but never started, since its surface is null and its handle
// 0. The sound is stopped but not unloaded, and the file names stay in the slot.
void VideoPlayer::stopMovie(MovieSlot& slot)
{
    slot.subtitles.release();
    releasePresetFont(slot.labelStyle);
    if (slot.surface)
        if (VideoSurfaceStreamer* streamer = VideoSurfaceStreamer::getSingletonPtr())
            streamer->destroySurface(slot.surface);
    slot.surface = nullptr;
    if (slot.soundHandle != 0)
        if (SoundManager* sounds = SoundManager::getSingletonPtr())
            sounds->stopSound(slot.soundHandle);
    slot.soundHandle = 0;
}

// The caller must hold the mutex and at least one movie must be queued, because count - 1 would
// wrap around at 0. With three movies, slots 1 and 2 move to 0 and 1, slot 2 is cleared and the
// count becomes 2.
void VideoPlayer::removeCurrent()
{
    const std::uint32_t count = getCount();
    stopMovie(mSlots[0]);
    for (std::uint32_t i = 1; i < count; ++i)
        mSlots[i - 1] = std::move(mSlots[i]);
    // The vacated slot owns nothing: its subtitles and font were moved on.
    mSlots[count - 1].subtitles.release();
    mSlots[count - 1].labelStyle.font = nullptr;
    // Moving a raw pointer or a handle only copies it, so these are cleared rather than released.
    // Releasing them would destroy what the neighbouring slot now holds.
    mSlots[count - 1].surface = nullptr;
    mSlots[count - 1].soundHandle = 0;
    mCount.store(count - 1, std::memory_order_release);
    mCurrent = -1;
    mHovered = false;
}

// Runs under the mutex and only while a movie is current. If there is no host or no pointer, the
// label keeps the position and hover state of the last call.
void VideoPlayer::handleSkipClick()
{
    PointerState pointer;
    VideoHost* host = sHost.load(std::memory_order_acquire);
    if (!host || !host->getPointer(pointer))
        return;
    std::int32_t mouseX = 0, mouseY = 0;
    screenToVirtual(pointer.x, pointer.y, mouseX, mouseY);
    host->storeVirtualMouse(mouseX, mouseY);
    // The viewport offset is in window pixels and is divided by the scale to get virtual units.
    // With a virtual width of 1024, a label 100 wide, an offset of 200 and a scale of 2, the label
    // starts at 1024 - 64 - 100 + 100 = 960.
    Vector2<float> size, offset;
    float scale = 1.0f;
    getScreenViewport(size, offset, scale);

    MovieSlot& slot = mSlots[std::size_t(mCurrent)];
    // 64 units from the window's right edge, also when the screen is letterboxed in a wider window.
    slot.labelPosition = Vector2<float>(virtualSize().x - 64.0f - slot.labelSize.x + offset.x / scale, 64.0f);
    const float x = float(mouseX), y = float(mouseY);
    const Vector2<float>& at = slot.labelPosition;
    // The comparisons are strict, so a label of zero size, as when no font was loaded, can never
    // be hovered or clicked.
    mHovered = at.x < x && x < at.x + slot.labelSize.x && at.y < y && y < at.y + slot.labelSize.y;
    // Only the change from up to down counts. A button held across the end of one movie does not
    // skip the next one too.
    const bool pressed = (pointer.leftDown && !pointer.leftWasDown) || (pointer.rightDown && !pointer.rightWasDown);
    if (mHovered && pressed)
        removeCurrent();
}

void VideoPlayer::renderFrame()
{
    if (mCurrent < 0)
        return;
    RenderSystem* renderer = RenderSystem::getSingletonPtr();
    if (renderer)
        renderer->beginFrame();
    {
        // The lock covers the drawing alone, so presenting and sleeping do not hold up other users
        // of the player. The current index was tested without the lock, which is why drawMovie
        // tests it again.
        ScopedLock lock(mMutex);
        drawMovie();
    }
    if (renderer) {
        renderer->renderFrame();
        renderer->present();  // a lost device raises the renderer's flag for the next frame
    }
    // Limits movie playback to roughly 60 frames a second, as 1000 / 16 is 62.5 before the drawing
    // time is added.
    sleepMilliseconds(16);
}

void VideoPlayer::drawMovie()
{
    if (mCurrent < 0)
        return;
    MovieSlot& slot = mSlots[std::size_t(mCurrent)];
    if (slot.surface) {
        slot.surface->draw();
        // The subtitles take their time from the video, not from a clock of their own, so they
        // stop with it when it pauses. It must be set before they are drawn.
        slot.subtitles.mVideoTime = slot.surface->getTime();
    }
    slot.subtitles.draw();
    drawSkipLabel(slot);
}

void VideoPlayer::drawSkipLabel(MovieSlot& slot)
{
    UIFont* font = slot.labelStyle.font;
    if (!font || !slot.labelText)
        return;
    Color color = slot.labelStyle.color;
    // Hovering scales every channel, alpha included, to 216/255, about 0.85 of its value.
    if (mHovered)
        color = color * Color::fromBytes(216, 216, 216, 216);
    font->mColor = color;
    font->drawText(Rect(), slot.labelPosition, *slot.labelText, slot.labelStyle.wordWrap, 0, 0,
                   slot.labelStyle.xcoeff, slot.labelStyle.ycoeff, false, true, 0.0f, 0.0f);
}

} // namespace VX
