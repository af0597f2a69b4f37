#pragma once
// The writing archive. Every save operation appends one element named by the member (or, for a
// colour, always "mColor") to the current node and returns 0; values are attributes:
//   "v": texts as they are, "%u" unsigned, "%d" int and bytes (0..255) and characters (0..65535),
//        "true"/"false", "%g" floats in the fewest digits that read back as the same float;
//   "v0"/"v1": 64-bit values (high and low word, "%u"), float pairs (as floats), int pairs ("%d");
//   "v0".."v3": colour channels as byte / 255 ("%g");
//   "size": wide texts, arrays, vectors and maps, with one child entry per item named by
//           entryName (a null pointer slot counts in "size" but writes no child).
// Numbers are printed in the C locale.
//
// save(fileName) prints the document (declaration line, one element per line, tab indents),
// wraps it in the save-file container and writes it atomically into the per-user folder
// (save_game_files.h): 0 when the file is on disk, 1 when it could not be written (the old file is
// then unchanged and an "ERROR:" line names the cause). A file of that name this run found damaged
// or unreadable is kept aside first (unusable_save_files.h); when it cannot be, nothing is written.
#include "game/save_game/save_game_serializer.h"

#include "core/color.h"
#include "core/string_utils.h"
#include "core/vector2.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class SaveGameOutputSerializer final : public SaveGameSerializer
{
public:
    SaveGameOutputSerializer() = default;

    bool isOutput() const override { return true; }

    // Appends the document's top element "root" and makes it current.
    void appendRoot();
    // The document as the save file stores it, before the container wraps it.
    std::string printText() const;
    int save(const std::string& fileName);

    int saveString(const char* name, const std::string& value);
    int saveUnsigned(const char* name, std::uint32_t value);
    int saveInt(const char* name, std::int32_t value);
    int saveByte(const char* name, std::uint8_t value);
    int saveWChar(const char* name, char16_t value);
    int saveBool(const char* name, bool value);
    int saveFloat(const char* name, float value);
    int saveInt64(const char* name, std::uint64_t value);
    int saveVector2(const char* name, const VX::Vector2<float>& value);
    int saveVector2Int(const char* name, const VX::Vector2<int>& value);
    int saveColor(const char* name, VX::Color value);
    int saveWString(const char* name, const VX::WString& value);
    int saveBoolArray(const char* name, const bool* values, int count);
    int saveUnsignedVector(const char* name, const std::vector<std::uint32_t>& values);
    // Each entry an unsigned value; "size" is the count given.
    int saveIntArray(const char* name, const std::int32_t* values, int count);

    // A child element holding whatever the record's save writes.
    template <SaveGameRecord R>
    int saveObject(const char* name, R& record)
    {
        within(appendElement(name), [&] {
            if (mCurrentNode)
                record.save(*this);
        });
        return 0;
    }

    // A container element with "size" = count; body(index, entryName) writes entry index.
    template <class Body>
    int saveEntries(const char* name, std::size_t count, Body&& body)
    {
        pugi::xml_node element = appendElement(name);
        setUnsignedAttribute(element, "size", static_cast<std::uint32_t>(count));
        within(element, [&] {
            for (std::size_t i = 0; i < count; ++i)
                body(i, entryName(name, i));
        });
        return 0;
    }

    template <SaveGameRecord R>
    int saveVector(const char* name, std::vector<R>& values)
    {
        return saveEntries(name, values.size(),
                           [&](std::size_t i, const std::string& entry) { saveObject(entry.c_str(), values[i]); });
    }

    template <SaveGameRecord R>
    int saveVector(const char* name, std::vector<R*>& values)
    {
        return saveEntries(name, values.size(), [&](std::size_t i, const std::string& entry) {
            if (values[i])
                saveObject(entry.c_str(), *values[i]);
        });
    }

    template <SaveGameRecord R>
    int saveVector(const char* name, std::vector<std::unique_ptr<R>>& values)
    {
        return saveEntries(name, values.size(), [&](std::size_t i, const std::string& entry) {
            if (values[i])
                saveObject(entry.c_str(), *values[i]);
        });
    }

    // Entries in key order: "first" holds the key, "second" the record (absent for a null one).
    template <SaveGameRecord R>
    int saveMap(const char* name, std::map<std::string, std::unique_ptr<R>>& values)
    {
        auto it = values.begin();
        return saveEntries(name, values.size(), [&](std::size_t, const std::string& entry) {
            within(appendElement(entry.c_str()), [&] {
                saveString("first", it->first);
                if (it->second)
                    saveObject("second", *it->second);
            });
            ++it;
        });
    }

    // Appends a child of the current node (a null node when there is no current node).
    pugi::xml_node appendElement(const char* name);

private:
    // A container element with "size" = count ("%d"); save(index, entryName) writes each entry.
    template <class Save>
    int saveArray(const char* name, int count, Save&& save);
    static void setUnsignedAttribute(pugi::xml_node element, const char* attribute, std::uint32_t value);
    static void setIntAttribute(pugi::xml_node element, const char* attribute, std::int32_t value);
    static void setFloatAttribute(pugi::xml_node element, const char* attribute, float value);
};
