/*
 * Builds a pugixml tree in memory and turns it into a save file at the end. appendRoot has to come
 * first, since it sets the current node that the later calls append to. Single values add a child
 * and set its attributes; containers also make that child current while their entries are written,
 * then restore the parent. save prints the finished tree, wraps the text and hands it to the
 * atomic file write.
 */
#include "game/save_game/save_game_output_serializer.h"

#include "game/save_game/save_game_container.h"
#include "game/save_game/save_game_files.h"
#include "game/save_game/unusable_save_files.h"

#include <charconv>

namespace {

// pugixml may deliver the output in several pieces, none of them null-terminated, so each is
// appended by its given size.
struct StringWriter : pugi::xml_writer {
    std::string text;
    void write(const void* data, std::size_t size) override { text.append(static_cast<const char*>(data), size); }
};

// The fewest digits ("%g" style, C locale) that read back as the same float: a value cut to six
// digits comes back a little off, and an easing display or a timer loaded from it crosses its
// thresholds a frame away from the game that was never saved.
std::string formatG(float value)
{
    // The shortest form of a float has at most nine significant digits plus sign, point and
    // exponent, as in "-1.17549435e-38", so 32 characters are enough and the error code needs no
    // check. to_chars writes no terminator, which is why the string is built from the range up to
    // result.ptr.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general);
    return std::string(buffer, result.ptr);
}

} // namespace

// A function of the base class, defined here. The index is not padded, so as text "_10" sorts
// before "_2"; entry order comes from the index, not from sorting names.
std::string SaveGameSerializer::entryName(const char* containerName, std::size_t index)
{
    return std::string(containerName) + '_' + std::to_string(index);
}

// Call it once per document: a second call would add another top element and send later members
// there.
void SaveGameOutputSerializer::appendRoot()
{
    mCurrentNode = mDocument.append_child("root");
}

std::string SaveGameOutputSerializer::printText() const
{
    StringWriter writer;
    // The document holds no declaration node and the flags do not switch it off, so pugixml prints
    // the XML declaration itself.
    mDocument.save(writer, "\t", pugi::format_indent, pugi::encoding_utf8);
    return writer.text;
}

int SaveGameOutputSerializer::save(const std::string& fileName)
{
    std::string path;
    // The order matters: clearing needs the resolved path, and a noted file must be moved away
    // before the write below replaces whatever has that name. If either step fails, nothing is
    // printed or written.
    if (!getSaveGamePath(fileName, path) || !clearUnusableSaveFile(fileName, path)) {
        noteFailedSave();
        return 1;
    }
    return writeFileAtomically(path, encodeSaveGameContainer(printText()));
}

pugi::xml_node SaveGameOutputSerializer::appendElement(const char* name)
{
    // On a null current node pugixml returns a null node, and setting attributes on that does
    // nothing, so callers chain without checks.
    return mCurrentNode.append_child(name);
}

void SaveGameOutputSerializer::setUnsignedAttribute(pugi::xml_node element, const char* attribute, std::uint32_t value)
{
    // set_value copies the text, so the temporary string may end with this statement.
    element.append_attribute(attribute).set_value(std::to_string(value).c_str());
}

void SaveGameOutputSerializer::setIntAttribute(pugi::xml_node element, const char* attribute, std::int32_t value)
{
    element.append_attribute(attribute).set_value(std::to_string(value).c_str());
}

void SaveGameOutputSerializer::setFloatAttribute(pugi::xml_node element, const char* attribute, float value)
{
    element.append_attribute(attribute).set_value(formatG(value).c_str());
}

int SaveGameOutputSerializer::saveString(const char* name, const std::string& value)
{
    // The value goes in raw; pugixml escapes characters such as & and < when it prints.
    appendElement(name).append_attribute("v").set_value(value.c_str());
    return 0;
}

int SaveGameOutputSerializer::saveUnsigned(const char* name, std::uint32_t value)
{
    setUnsignedAttribute(appendElement(name), "v", value);
    return 0;
}

int SaveGameOutputSerializer::saveInt(const char* name, std::int32_t value)
{
    setIntAttribute(appendElement(name), "v", value);
    return 0;
}

int SaveGameOutputSerializer::saveByte(const char* name, std::uint8_t value)
{
    // The byte widens to an int and is printed as a number, so 65 gives "65" and not "A".
    setIntAttribute(appendElement(name), "v", value);
    return 0;
}

int SaveGameOutputSerializer::saveWChar(const char* name, char16_t value)
{
    setIntAttribute(appendElement(name), "v", static_cast<std::int32_t>(value));
    return 0;
}

int SaveGameOutputSerializer::saveBool(const char* name, bool value)
{
    appendElement(name).append_attribute("v").set_value(value ? "true" : "false");
    return 0;
}

int SaveGameOutputSerializer::saveFloat(const char* name, float value)
{
    setFloatAttribute(appendElement(name), "v", value);
    return 0;
}

int SaveGameOutputSerializer::saveInt64(const char* name, std::uint64_t value)
{
    pugi::xml_node element = appendElement(name);
    // The shift keeps the high 32 bits and the cast on the next line the low 32: 4294967298 is 1 *
    // 2^32 + 2, so v0="1" and v1="2".
    setUnsignedAttribute(element, "v0", static_cast<std::uint32_t>(value >> 32));
    setUnsignedAttribute(element, "v1", static_cast<std::uint32_t>(value));
    return 0;
}

int SaveGameOutputSerializer::saveVector2(const char* name, const VX::Vector2<float>& value)
{
    pugi::xml_node element = appendElement(name);
    setFloatAttribute(element, "v0", value.x);
    setFloatAttribute(element, "v1", value.y);
    return 0;
}

int SaveGameOutputSerializer::saveVector2Int(const char* name, const VX::Vector2<int>& value)
{
    pugi::xml_node element = appendElement(name);
    setIntAttribute(element, "v0", value.x);
    setIntAttribute(element, "v1", value.y);
    return 0;
}

int SaveGameOutputSerializer::saveColor(const char* /*name*/, VX::Color value)
{
    // The element name is fixed, so a record holds at most one colour member.
    pugi::xml_node element = appendElement("mColor");
    // Dividing by a float avoids integer division, which would turn every channel below 255 into
    // 0. A channel of 51 is written as "0.2".
    setFloatAttribute(element, "v0", value.r() / 255.0f);
    setFloatAttribute(element, "v1", value.g() / 255.0f);
    setFloatAttribute(element, "v2", value.b() / 255.0f);
    setFloatAttribute(element, "v3", value.a() / 255.0f);
    return 0;
}

int SaveGameOutputSerializer::saveWString(const char* name, const VX::WString& value)
{
    return saveEntries(name, value.size(),
                       [&](std::size_t i, const std::string& entry) { saveWChar(entry.c_str(), value[i]); });
}

// Shared by saveBoolArray and saveIntArray. The body can stay in this source file because its
// callers are here; a call from another file would need it in the header.
template <class Save>
int SaveGameOutputSerializer::saveArray(const char* name, int count, Save&& save)
{
    pugi::xml_node element = appendElement(name);
    setIntAttribute(element, "size", count);
    // Entries must be written inside within, or they would become siblings of the container. The
    // entry name is a temporary that lives for the one save call, so save must not keep the
    // pointer.
    within(element, [&] {
        for (int i = 0; i < count; ++i)
            save(i, entryName(name, static_cast<std::size_t>(i)).c_str());
    });
    return 0;
}

int SaveGameOutputSerializer::saveBoolArray(const char* name, const bool* values, int count)
{
    return saveArray(name, count, [&](int i, const char* entry) { saveBool(entry, values[i]); });
}

int SaveGameOutputSerializer::saveUnsignedVector(const char* name, const std::vector<std::uint32_t>& values)
{
    return saveEntries(name, values.size(),
                       [&](std::size_t i, const std::string& entry) { saveUnsigned(entry.c_str(), values[i]); });
}

int SaveGameOutputSerializer::saveIntArray(const char* name, const std::int32_t* values, int count)
{
    // The cast wraps modulo 2^32, so -1 is written as "4294967295", while saveInt writes a single
    // -1 as "-1". A reader has to convert it back to the signed type.
    return saveArray(name, count,
                     [&](int i, const char* entry) { saveUnsigned(entry, static_cast<std::uint32_t>(values[i])); });
}
