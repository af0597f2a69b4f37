#pragma once
// A movie's subtitles: timed localized texts shown one at a time in a box centred on the bottom
// edge of the virtual screen, drawn with a font preset or, without one, centred white text in
// "system_font_fnt".
//
// Ownership: holds one reference to its font (released by release() and the destructor); moving
// transfers the entries and the reference and leaves the source empty.
// Threads: main thread, under the video player's mutex.
#include "core/rect.h"
#include "core/string_utils.h"
#include "core/vector2.h"
#include "text/font_preset.h"

#include <cstdint>
#include <vector>

namespace VX {

class UIFont;
class XmlDataReader;

struct SubtitleEntry
{
    const WString* text = nullptr;  // owned by the text manager
    float begin = 0.0f;
    float end = 0.0f;
    bool laidOut = false;
    Rect measured;
    Vector2<float> drawnSize;
    Vector2<float> drawnPosition;
};

class Subtitles
{
public:
    Subtitles() = default;
    ~Subtitles();
    Subtitles(Subtitles&& other) noexcept;
    Subtitles& operator=(Subtitles&& other) noexcept;
    Subtitles(const Subtitles&) = delete;
    Subtitles& operator=(const Subtitles&) = delete;

    // Reads "FontProperties" and "Subtitles" of the reader's current element (the movie).
    void load(XmlDataReader& reader);
    // Releases the font reference and the entries.
    void release();

    // The first entry, in document order, whose time range holds the video time; null for none.
    SubtitleEntry* currentEntry();
    // Measures the entry's text and grows its box to the left and upward when the text is larger.
    void layoutEntry(SubtitleEntry& entry);
    // Draws the current entry (nothing without text or font).
    void draw();

    std::vector<SubtitleEntry> mEntries;
    float mVideoTime = 0.0f;
    float mX = 0.0f, mY = 0.0f, mWidth = 0.0f, mHeight = 0.0f;
    UIFont* mFont = nullptr;
    FontPreset mPreset;
    bool mPresetLoaded = false;
    float mHeightPercentage = 12.5f;
};

} // namespace VX
