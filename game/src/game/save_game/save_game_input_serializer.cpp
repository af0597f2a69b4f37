#include "game/save_game/save_game_input_serializer.h"

#include "core/log_system.h"
#include "game/save_game/save_game_container.h"
#include "game/save_game/save_game_files.h"
#include "game/save_game/unusable_save_files.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace {

void printError(const char* format, const std::string& argument)
{
    std::printf(format, argument.c_str());
    std::fflush(stdout);
}

std::uint32_t parseUnsigned(const char* text)
{
    return static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10));
}

std::int32_t parseInt(const char* text)
{
    return static_cast<std::int32_t>(std::strtol(text, nullptr, 10));
}

// strtof in the C locale whatever the process locale is (out of range: infinity).
float parseFloat(const char* text)
{
    static const locale_t cLocale = ::newlocale(LC_ALL_MASK, "C", locale_t{});
    // Read as a float at once: through a double, a value written in its fewest digits may round
    // twice and come back a step off.
    return ::strtof_l(text, nullptr, cLocale);
}

std::uint32_t unsignedAttribute(pugi::xml_node element, const char* name)
{
    const pugi::xml_attribute attribute = element.attribute(name);
    return attribute ? parseUnsigned(attribute.value()) : 0;
}

std::int32_t intAttribute(pugi::xml_node element, const char* name)
{
    const pugi::xml_attribute attribute = element.attribute(name);
    return attribute ? parseInt(attribute.value()) : 0;
}

float floatAttribute(pugi::xml_node element, const char* name)
{
    const pugi::xml_attribute attribute = element.attribute(name);
    return attribute ? parseFloat(attribute.value()) : 0.0f;
}

std::size_t childElementCount(pugi::xml_node element)
{
    std::size_t count = 0;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling())
        count += child.type() == pugi::node_element ? 1 : 0;
    return count;
}

} // namespace

int SaveGameInputSerializer::load(const std::string& fileName, const char* topElement)
{
    mDocument.reset();
    mCurrentNode = pugi::xml_node();
    mFileName = fileName;
    mPath.clear();
    if (!getSaveGamePath(fileName, mPath)) {
        printError("[SAVEGAME ERROR] Failed to open file %s \n", fileName);
        return 2;
    }
    // Told once already, and still the same file.
    if (const int noted = unusableSaveFileResult(mPath); noted != kSaveGameRead)
        return noted;
    const int result = readFile(topElement);
    if (result == kSaveGameRejected || result == kSaveGameUnreadable)
        noteUnusableSaveFile(fileName, mPath, result);
    else
        forgetUnusableSaveFile(mPath);
    return result;
}

int SaveGameInputSerializer::readFile(const char* topElement)
{
    std::string bytes;
    switch (readWholeFile(mPath, bytes)) {
    case FileReadStatus::Read:
        break;
    case FileReadStatus::Absent:
        // Not written yet (a new player's first start): nothing is wrong.
        return kSaveGameAbsent;
    case FileReadStatus::Failed:
        // There is a file, and it may hold a player's data: not the same as no file at all.
        printError("[SAVEGAME ERROR] Failed to open file %s \n", mPath);
        return kSaveGameUnreadable;
    case FileReadStatus::TooLarge:
        printError("[SAVEGAME ERROR] Wrong file size %s \n", mPath);
        return kSaveGameRejected;
    }
    const int result = loadFromBytes(bytes, mPath);
    if (result != kSaveGameRead || topElement == nullptr || mDocument.child("root").child(topElement))
        return result;
    printError("[SAVEGAME ERROR] Failed to open node %s \n", topElement);
    mDocument.reset();
    mCurrentNode = pugi::xml_node();
    return kSaveGameRejected;
}

int SaveGameInputSerializer::rejectContent(const char* what)
{
    VX::logMessage("ERROR: Save file %s passes its checksum but %s", mFileName.c_str(), what);
    mDocument.reset();
    mCurrentNode = pugi::xml_node();
    if (!mPath.empty())
        noteUnusableSaveFile(mFileName, mPath, kSaveGameRejected);
    return kSaveGameRejected;
}

int SaveGameInputSerializer::loadFromBytes(std::string_view bytes, const std::string& path)
{
    mDocument.reset();
    mCurrentNode = pugi::xml_node();
    std::string text;
    switch (decodeSaveGameContainer(bytes, text)) {
    case SaveGameContainerStatus::TooShort:
        printError("[SAVEGAME ERROR] Wrong file size %s \n", path);
        return 1;
    case SaveGameContainerStatus::WrongVersion:
        printError("[SAVEGAME ERROR] Wrong file version %s \n", path);
        return 1;
    case SaveGameContainerStatus::WrongChecksum:
        printError("[SAVEGAME ERROR] Wrong checksumm %s \n", path);
        return 1;
    case SaveGameContainerStatus::Ok:
        break;
    }
    const pugi::xml_parse_result result = mDocument.load_buffer(text.data(), text.size());
    // A text without any element (an empty one above all) is an empty document, not a damaged one.
    if (result.status != pugi::status_ok && result.status != pugi::status_no_document_element) {
        printError("[SAVEGAME ERROR] Failed to parse xml data: %s \n", result.description());
        mDocument.reset();
        return 1;
    }
    mCurrentNode = mDocument.child("root");
    return 0;
}

pugi::xml_node SaveGameInputSerializer::findElement(const char* name) const
{
    return mCurrentNode.child(name);
}

void SaveGameInputSerializer::reportMissingNode(const char* name)
{
    printError("[SAVEGAME ERROR] Failed to open node %s \n", name);
}

std::size_t SaveGameInputSerializer::checkedSize(pugi::xml_node element, const char* name, std::size_t limit)
{
    const long size = std::strtol(element.attribute("size").value(), nullptr, 10);
    const std::size_t bound = limit == kEntriesHeld ? childElementCount(element) : limit;
    if (size >= 0 && static_cast<unsigned long>(size) <= bound)
        return static_cast<std::size_t>(size);
    VX::logMessage("ERROR: Save file element %s claims %ld entries; only %zu are read", name, size, bound);
    return bound;
}

template <class Read>
int SaveGameInputSerializer::loadValue(const char* name, bool reportMissing, Read&& read)
{
    const pugi::xml_node element = findElement(name);
    if (!element) {
        if (reportMissing)
            reportMissingNode(name);
        return 1;
    }
    read(element);
    return 0;
}

int SaveGameInputSerializer::loadString(const char* name, std::string& value)
{
    return loadValue(name, false, [&](pugi::xml_node e) { value = e.attribute("v").value(); });
}

int SaveGameInputSerializer::loadUnsigned(const char* name, std::uint32_t& value)
{
    return loadValue(name, true, [&](pugi::xml_node e) { value = unsignedAttribute(e, "v"); });
}

int SaveGameInputSerializer::loadInt(const char* name, std::int32_t& value)
{
    return loadValue(name, true, [&](pugi::xml_node e) { value = intAttribute(e, "v"); });
}

int SaveGameInputSerializer::loadByte(const char* name, std::uint8_t& value)
{
    return loadValue(name, true,
                     [&](pugi::xml_node e) { value = static_cast<std::uint8_t>(unsignedAttribute(e, "v")); });
}

int SaveGameInputSerializer::loadWChar(const char* name, char16_t& value)
{
    return loadValue(name, true,
                     [&](pugi::xml_node e) { value = static_cast<char16_t>(unsignedAttribute(e, "v")); });
}

int SaveGameInputSerializer::loadBool(const char* name, bool& value)
{
    return loadValue(name, true, [&](pugi::xml_node e) {
        const char first = e.attribute("v").value()[0];
        value = first == '1' || first == 't' || first == 'T' || first == 'y' || first == 'Y';
    });
}

int SaveGameInputSerializer::loadFloat(const char* name, float& value)
{
    return loadValue(name, true, [&](pugi::xml_node e) { value = floatAttribute(e, "v"); });
}

int SaveGameInputSerializer::loadInt64(const char* name, std::uint64_t& value)
{
    return loadValue(name, false, [&](pugi::xml_node e) {
        value = static_cast<std::uint64_t>(unsignedAttribute(e, "v0")) << 32 | unsignedAttribute(e, "v1");
    });
}

int SaveGameInputSerializer::loadVector2(const char* name, VX::Vector2<float>& value)
{
    return loadValue(name, false, [&](pugi::xml_node e) {
        value = VX::Vector2<float>(floatAttribute(e, "v0"), floatAttribute(e, "v1"));
    });
}

int SaveGameInputSerializer::loadVector2Int(const char* name, VX::Vector2<int>& value)
{
    return loadValue(name, false, [&](pugi::xml_node e) {
        value = VX::Vector2<int>(intAttribute(e, "v0"), intAttribute(e, "v1"));
    });
}

int SaveGameInputSerializer::loadColor(const char* /*name*/, VX::Color& value)
{
    // The element name is fixed, whatever the member is called.
    return loadValue("mColor", false, [&](pugi::xml_node e) {
        value = VX::Color(floatAttribute(e, "v0"), floatAttribute(e, "v1"), floatAttribute(e, "v2"),
                          floatAttribute(e, "v3"));
    });
}

int SaveGameInputSerializer::loadWString(const char* name, VX::WString& value)
{
    return loadEntries(
        name, kEntriesHeld, [&](std::size_t size) { value.resize(size, u'\0'); },
        [&](std::size_t i, const std::string& entry) { loadWChar(entry.c_str(), value[i]); });
}

template <class Read>
int SaveGameInputSerializer::loadArray(const char* name, int capacity, Read&& read)
{
    std::size_t size = 0;
    const int result = loadEntries(
        name, kEntriesHeld, [&](std::size_t held) { size = held; },
        [&](std::size_t i, const std::string& entry) {
            if (i < static_cast<std::size_t>(std::max(capacity, 0)))
                read(i, entry.c_str());
        });
    return result != 0 || size < 1 ? 1 : 0;
}

int SaveGameInputSerializer::loadBoolArray(const char* name, bool* values, int count)
{
    return loadArray(name, count, [&](std::size_t i, const char* entry) { loadBool(entry, values[i]); });
}

int SaveGameInputSerializer::loadUnsignedVector(const char* name, std::vector<std::uint32_t>& values)
{
    return loadEntries(
        name, kEntriesHeld, [&](std::size_t size) { values.resize(size); },
        [&](std::size_t i, const std::string& entry) { loadUnsigned(entry.c_str(), values[i]); });
}

int SaveGameInputSerializer::loadIntArray(const char* name, std::int32_t* values, int capacity)
{
    return loadArray(name, capacity, [&](std::size_t i, const char* entry) {
        std::uint32_t value = 0;
        if (loadUnsigned(entry, value) == 0)
            values[i] = static_cast<std::int32_t>(value);
    });
}
