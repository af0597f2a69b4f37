/*
 * Loads a movie's timed texts and draws the one that matches the video time. Loading sizes the box
 * from the virtual screen, picks a font and fills the entries. Drawing looks up the entry for
 * mVideoTime, which is only read here and has to be advanced from outside, measures it on first
 * use and keeps the result in the entry for later frames.
 */
#include "video/subtitles.h"

#include "core/config_manager.h"
#include "core/xml_data_reader.h"
#include "text/text_manager.h"
#include "text/ui_font.h"
#include "text/ui_font_manager.h"

#include <cmath>
#include <utility>

namespace VX {

namespace {

// Gives 0 by 0 when there is no config or no current platform, which collapses the subtitle box
// instead of dereferencing null.
void virtualSize(float& width, float& height)
{
    const ConfigManager* config = ConfigManager::getSingletonPtr();
    const PlatformConfig* platform = config ? config->mCurrentPlatform : nullptr;
    width = platform ? float(platform->width) : 0.0f;
    height = platform ? float(platform->height) : 0.0f;
}

} // namespace

Subtitles::~Subtitles() { release(); }

// The default member initialisers run first, so the release() inside the assignment finds no font
// and no entries.
Subtitles::Subtitles(Subtitles&& other) noexcept { *this = std::move(other); }

Subtitles& Subtitles::operator=(Subtitles&& other) noexcept
{
    if (this == &other)
        return *this;
    // Gives back this object's own font before mFont is overwritten; otherwise that reference
    // would be lost.
    release();
    mEntries = std::move(other.mEntries);
    other.mEntries.clear();
    mVideoTime = other.mVideoTime;
    mX = other.mX;
    mY = other.mY;
    mWidth = other.mWidth;
    mHeight = other.mHeight;
    mFont = std::exchange(other.mFont, nullptr);
    mPreset = other.mPreset;
    // The preset was copied with its font pointer, so the source's copy is cleared to leave one
    // owner.
    other.mPreset.font = nullptr;
    mPresetLoaded = std::exchange(other.mPresetLoaded, false);
    mHeightPercentage = other.mHeightPercentage;
    return *this;
}

void Subtitles::release()
{
    // The preset's font is the subtitle font: one reference for both.
    if (mFont)
        if (UIFontManager* fonts = UIFontManager::getSingletonPtr())
            fonts->releaseFont(mFont);
    mFont = nullptr;
    mPreset.font = nullptr;
    mPresetLoaded = false;
    mEntries.clear();
}

void Subtitles::load(XmlDataReader& reader)
{
    release();
    float w = 0.0f, h = 0.0f;
    virtualSize(w, h);
    // On a 1200 by 800 screen with 12.5 percent the box is 800 wide and 100 high, at x 200 and y
    // 700.
    mHeight = mHeightPercentage * 0.01f * h;
    mWidth = w / 1.5f;
    mX = (w - mWidth) * 0.5f;
    mY = h - mHeight;

    UIFontManager* fonts = UIFontManager::getSingletonPtr();
    const pugi::xml_node movie = reader.getCurrentNode();
    if (movie.child("FontProperties")) {
        reader.enterNode("FontProperties");
        std::string file, table;
        reader.getString("FontPresetFile", &file);
        reader.getString("FontPresetTable", &table);
        // Without a font manager the preset font stays null from release(), so mFont is null and
        // draw() shows nothing.
        if (fonts)
            loadFontPreset(file, table, &mPreset);
        mFont = mPreset.font;
        mPreset.wordWrap = true;
        reader.leaveNode();
        mPresetLoaded = true;
    } else {
        mFont = fonts ? fonts->getFont("system_font_fnt") : nullptr;
        mPresetLoaded = false;
    }

    if (movie.child("Subtitles")) {
        reader.enterNode("Subtitles");
        std::size_t count = 0;
        // Children are named v0, v1 and so on; counting stops at the first missing number.
        while (reader.getCurrentNode().child(("v" + std::to_string(count)).c_str()))
            ++count;
        mEntries.assign(count, SubtitleEntry{});
        for (XmlDataReaderCursor it(reader); it != reader.endCursor(); it.next()) {
            SubtitleEntry& entry = mEntries[std::size_t(it.index())];
            reader.getFloat("beg", &entry.begin);
            reader.getFloat("end", &entry.end);
            std::string key;
            reader.getString("text", &key);
            // Only the address is kept, so the text has to outlive the entry.
            entry.text = &localizedText(key);
        }
        reader.leaveNode();
    }
}

SubtitleEntry* Subtitles::currentEntry()
{
    // The end time is exclusive: with ranges 2 to 5 and 5 to 8, time 5 selects the second entry.
    for (SubtitleEntry& entry : mEntries)
        if (entry.begin <= mVideoTime && mVideoTime < entry.end)
            return &entry;
    return nullptr;
}

void Subtitles::layoutEntry(SubtitleEntry& entry)
{
    const Vector2<float> box(mX, mY);
    if (mPresetLoaded)
        entry.measured = mFont->measureText(box, *entry.text, mPreset.wordWrap, mPreset.halign, mPreset.valign,
                                            mPreset.xcoeff, mPreset.ycoeff, mWidth, mHeight);
    else
        entry.measured = mFont->measureText(box, *entry.text, true, 1, 1, 0.0f, 0.0f, mWidth, mHeight);
    const float measuredWidth = std::fabs(entry.measured.right - entry.measured.left);
    const float measuredHeight = std::fabs(entry.measured.bottom - entry.measured.top);
    // If the box is 100 high at y 700 and the text measures 130, the drawn box is 130 high at y
    // 670 and the bottom stays at 800.
    entry.drawnSize = Vector2<float>(std::max(mWidth, measuredWidth), std::max(mHeight, measuredHeight));
    // A larger text grows the box to the left and upward; its right and bottom edges stay.
    entry.drawnPosition = Vector2<float>(mX - (entry.drawnSize.x - mWidth), mY - (entry.drawnSize.y - mHeight));
    entry.laidOut = true;
}

void Subtitles::draw()
{
    SubtitleEntry* entry = currentEntry();
    if (!entry || !entry->text || !mFont)
        return;
    // Measured once per entry; load() builds fresh entries, so a new font or box size is measured
    // again.
    if (!entry->laidOut)
        layoutEntry(*entry);
    if (mPresetLoaded) {
        // The colour is a field of the font, not an argument of drawText, so it is set before each
        // draw.
        mFont->mColor = mPreset.color;
        mFont->drawText(Rect(), entry->drawnPosition, *entry->text, mPreset.wordWrap, mPreset.halign, mPreset.valign,
                        mPreset.xcoeff, mPreset.ycoeff, false, true, entry->drawnSize.x, entry->drawnSize.y);
    } else {
        mFont->mColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
        mFont->drawText(Rect(), entry->drawnPosition, *entry->text, true, 1, 1, 0.0f, 0.0f, false, true,
                        entry->drawnSize.x, entry->drawnSize.y);
    }
}

} // namespace VX
