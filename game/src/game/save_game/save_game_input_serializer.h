#pragma once
// The reading archive.
//
// load(fileName) reads a save file of the per-user folder: 0 when it was read, checked and parsed
// ("root" is then current); 2 when there is no such file (not written yet) or no per-user folder;
// 3 when a file is there but cannot be read (no permission, a folder, pipe or device in its place);
// 1 when it is shorter than its header, has another version, fails the checksum or does not
// parse. Each failure prints its "[SAVEGAME ERROR] ..." line to standard output, except a file that
// does not exist at all. A file whose text is empty reads as an empty document (result 0, no
// current node). Callers that write the file again must not treat 3 like 2.
// load(fileName, topElement) is the path of every file the game reads back: a file whose document
// lacks "root" or the named child under it is rejected (1) as well, a file above kMaxSaveFileSize
// is rejected unread, and a rejected or unreadable file is noted (unusable_save_files.h): reported
// once by one "ERROR:" line, answered alike without another message while it is unchanged, and kept
// aside before anything writes or removes its name. rejectContent() does the same for a document
// that loaded but holds what that file cannot hold.
//
// Every load operation reads the child element of the current node named by the member and
// answers 0 when the element exists. A missing element answers 1 and leaves the value as it was;
// the unsigned, int, byte, character, bool and float kinds and records also print
// "[SAVEGAME ERROR] Failed to open node <name> \n". An element without its attribute sets the value
// to 0, false or empty text. Values are read as the writer prints them (save_game_output_serializer.h):
// integers with strtol/strtoul (low bits kept), floats as strtod does in the C locale, bools as true
// when the text begins with 1, t, T, y or Y, colours as truncate(value x 255) per channel.
//
// Every member read is also checked against what the writer prints, and the first fault makes
// the document damaged (isDamaged, damage() says what and where): a member or container entry
// that is missing (except the members added later, listed once with their defaults in the
// source), a value attribute that is missing or is not a number as the writer prints it
// (integers: an optional '-' and digits;
// floats: all of the text is the number; bools: "true", "false", "1" or "0"), or out of its
// kind's range (32-bit kinds: -2^31..2^32-1, bytes 0..255, characters 0..65535, floats within
// float's range), and a container whose "size" is not a count its element holds. The values are
// still read as above; the caller decides what a damaged document means (rejectContent). Each
// load starts undamaged.
//
// Counts read from a file are checked before use: a container's "size" above the number of
// entries its element holds (or, for pointer vectors, whose null slots write no entry, above
// kMaxSaveGamePointerSlots) is cut down to it with an "ERROR:" line, so a damaged or edited file
// never makes the reader allocate or walk more than the file holds.
#include "game/save_game/save_game_serializer.h"

#include "core/color.h"
#include "core/string_utils.h"
#include "core/vector2.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t kMaxSaveGamePointerSlots = 4096;

inline constexpr int kSaveGameRead = 0;
inline constexpr int kSaveGameRejected = 1;
inline constexpr int kSaveGameAbsent = 2;
inline constexpr int kSaveGameUnreadable = 3;

class SaveGameInputSerializer final : public SaveGameSerializer
{
public:
    SaveGameInputSerializer() = default;

    bool isOutput() const override { return false; }

    int load(const std::string& fileName, const char* topElement = nullptr);
    // The last loaded file holds what it must not (what says what, for the log): it is noted as
    // rejected, the document emptied; answers kSaveGameRejected.
    int rejectContent(const char* what);
    // The container bytes of a file already in memory; path only names it in the messages.
    int loadFromBytes(std::string_view bytes, const std::string& path);
    // What is still legible of a save file that failed its checks: the body decoded whatever the
    // checksums say and parsed as far as it goes ("root" current when reached). Notes, reports and
    // moves nothing; for salvaging names from a damaged file. 0 when some "root" was read.
    int loadLegible(const std::string& fileName);

    // A whole file's record through the member checks, keeping what reads whole (the path of the
    // files that hold a player's results): kSaveGameRead when it read without a fault;
    // kSaveGameAbsent when there is no such file (the record untouched); kSaveGameRejected when it
    // is damaged or cannot be read: noted as such (told once by an "ERROR:" line, kept aside
    // before its name is written) while the record holds what is still legible of it.
    template <SaveGameRecord R>
    int loadRecord(const std::string& fileName, const char* topElement, R& record)
    {
        const int result = load(fileName, topElement);
        if (result == kSaveGameAbsent)
            return result;
        if (result == kSaveGameRead) {
            loadObject(topElement, record);
            return rejectIfDamaged();
        }
        if (loadLegible(fileName) == kSaveGameRead)
            loadObject(topElement, record);
        return kSaveGameRejected;
    }

    // After a record's read: a document the member reads found damaged is rejected as
    // rejectContent does (naming the first fault); kSaveGameRejected then, else kSaveGameRead.
    int rejectIfDamaged();

    // The member reads since the last load found a fault (see above).
    bool isDamaged() const { return mDamageCount > 0; }
    // The first fault, as "<path of the member> <what is wrong>"; empty while undamaged.
    const std::string& damage() const { return mDamage; }
    // How many faults the member reads found; a record compares it before and after a read.
    std::size_t damageCount() const { return mDamageCount; }

    int loadString(const char* name, std::string& value);
    int loadUnsigned(const char* name, std::uint32_t& value);
    int loadInt(const char* name, std::int32_t& value);
    int loadByte(const char* name, std::uint8_t& value);
    int loadWChar(const char* name, char16_t& value);
    int loadBool(const char* name, bool& value);
    int loadFloat(const char* name, float& value);
    int loadInt64(const char* name, std::uint64_t& value);
    int loadVector2(const char* name, VX::Vector2<float>& value);
    int loadVector2Int(const char* name, VX::Vector2<int>& value);
    int loadColor(const char* name, VX::Color& value);
    int loadWString(const char* name, VX::WString& value);
    // Reads "size" entries, at most count; a "size" below 1 answers 1.
    int loadBoolArray(const char* name, bool* values, int count);
    // The vector takes "size" entries.
    int loadUnsignedVector(const char* name, std::vector<std::uint32_t>& values);
    // Reads "size" entries, at most capacity; 1 when the element is missing or holds no values.
    int loadIntArray(const char* name, std::int32_t* values, int capacity);

    // The record's load runs with the named child current.
    template <SaveGameRecord R>
    int loadObject(const char* name, R& record)
    {
        const pugi::xml_node element = findElement(name);
        if (!element) {
            reportMissingNode(name);
            noteMissing(name);
            return 1;
        }
        within(element, [&] { record.load(*this); });
        return 0;
    }

    // A container element: prepare(size) runs once with the checked "size", then body(index,
    // entryName) for every index below it. 1 (no message) when the element is missing.
    template <class Prepare, class Body>
    int loadEntries(const char* name, std::size_t limit, Prepare&& prepare, Body&& body)
    {
        const pugi::xml_node element = findElement(name);
        if (!element) {
            noteMissing(name);
            return 1;
        }
        const std::size_t size = checkedSize(element, name, limit);
        prepare(size);
        within(element, [&] {
            for (std::size_t i = 0; i < size; ++i)
                body(i, entryName(name, i));
        });
        return 0;
    }

    // Resized to "size" (new elements default-constructed, surplus destroyed), then each loaded.
    // An entry that does not read whole is a new R again, so one bad entry costs only itself.
    template <SaveGameRecord R>
    int loadVector(const char* name, std::vector<R>& values)
    {
        return loadEntries(
            name, kEntriesHeld, [&](std::size_t size) { values.resize(size); },
            [&](std::size_t i, const std::string& entry) {
                if (!loadWhole(entry.c_str(), values[i]))
                    values[i] = R();
            });
    }

    // Only the entries that read whole, in the file's order: for lists whose entries name
    // themselves (a key in each), where a left-out entry shifts no other.
    template <SaveGameRecord R>
    int loadWholeEntries(const char* name, std::vector<R>& values)
    {
        values.clear();
        return loadEntries(name, kEntriesHeld, [](std::size_t) {}, [&](std::size_t, const std::string& entry) {
            R record;
            if (loadWhole(entry.c_str(), record))
                values.push_back(std::move(record));
        });
    }

    // As a vector of records; a null slot is first filled with a new R. A null slot writes no
    // entry, so a missing one is no damage.
    template <SaveGameRecord R>
    int loadVector(const char* name, std::vector<std::unique_ptr<R>>& values)
    {
        return loadEntries(
            name, kMaxSaveGamePointerSlots, [&](std::size_t size) { values.resize(size); },
            [&](std::size_t i, const std::string& entry) {
                if (!values[i])
                    values[i] = std::make_unique<R>();
                if (!findElement(entry.c_str())) {
                    reportMissingNode(entry.c_str());
                    return;
                }
                if (!loadWhole(entry.c_str(), *values[i]))
                    values[i] = std::make_unique<R>();
            });
    }

    // The map entry of every key read from "first" is found or created (a null record is
    // created), then "second" is loaded into its record. An entry element that is missing is
    // skipped.
    template <SaveGameRecord R>
    int loadMap(const char* name, std::map<std::string, std::unique_ptr<R>>& values)
    {
        return loadEntries(name, kEntriesHeld, [](std::size_t) {}, [&](std::size_t, const std::string& entry) {
            const pugi::xml_node element = findElement(entry.c_str());
            if (!element) {
                noteMissing(entry.c_str());
                return;
            }
            within(element, [&] {
                std::string key;
                loadString("first", key);
                std::unique_ptr<R>& record = values[key];
                if (!record)
                    record = std::make_unique<R>();
                loadObject("second", *record);
            });
        });
    }

    // As a limit: as many entries as the container element holds.
    static constexpr std::size_t kEntriesHeld = static_cast<std::size_t>(-1);

    // The child of the current node with that name, or a null node.
    pugi::xml_node findElement(const char* name) const;
    // Prints "[SAVEGAME ERROR] Failed to open node <name> \n".
    static void reportMissingNode(const char* name);
    // A member the current node must hold is missing: damage, unless it was added later.
    void noteMissing(const char* name);
    // The document holds a fault at the named member of the current node (see isDamaged).
    void noteDamage(const char* name, const char* what);

private:
    int readFile(const char* topElement);
    void resetDocument();
    // Loads the named record; false when it is missing or its reads found a fault.
    template <SaveGameRecord R>
    bool loadWhole(const char* name, R& record)
    {
        const std::size_t before = mDamageCount;
        return loadObject(name, record) == 0 && mDamageCount == before;
    }
    // The attribute of a member's element as the kinds read it, noting a missing one or a text
    // the writer would not print, or one outside low..high.
    std::uint32_t unsignedValue(pugi::xml_node element, const char* attribute, std::int64_t low, std::int64_t high);
    std::int32_t intValue(pugi::xml_node element, const char* attribute);
    float floatValue(pugi::xml_node element, const char* attribute);
    const char* textValue(pugi::xml_node element, const char* attribute);

    std::string mFileName;
    std::string mPath;
    std::string mDamage;
    std::size_t mDamageCount = 0;

    // "size" as strtol reads it, cut to limit (logged); a fault unless it is a count the element holds.
    std::size_t checkedSize(pugi::xml_node element, const char* name, std::size_t limit);
    // read(element) on the named child; 1 when it is missing (printed when reportMissing).
    template <class Read>
    int loadValue(const char* name, bool reportMissing, Read&& read);
    // read(index, entryName) for the entries below the checked "size" and capacity; 1 when the
    // element is missing or holds no entries.
    template <class Read>
    int loadArray(const char* name, int capacity, Read&& read);
};
