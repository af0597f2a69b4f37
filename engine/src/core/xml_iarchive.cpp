/*
 * Parses an archive document and reads named values out of it. The constructor opens the file,
 * parses it and pushes the first entry of mNodes, which is a null node when there is no file or no
 * "root". Each load method looks its element up by the value's name and writes into the variable
 * behind the nvp. For lists and objects, vectorLength bounds how many entries are read and
 * createFor makes an object from its class name.
 */
#include "core/xml_iarchive.h"

#include <algorithm>

#include "core/file.h"
#include "core/file_system.h"
#include "core/log_system.h"
#include "core/raise_error.h"
#include "core/string_utils.h"
#include "core/xml_values.h"

#include <cstring>
#include <memory>

namespace VX {

XmlIArchive::XmlIArchive(const std::string& package, const std::string& name, bool fatalIfMissing)
{
    std::unique_ptr<File> file(FileSystem::getSingleton()->openFile(package, name));
    if (!file)
    {
        const std::string message = formatString("Failed to open file to load xml_iarchive: %s", name.c_str());
        logText(message);
        if (fatalIfMissing)
            raiseError("VX", message, "xml_iarchive", 21);
        // The null node gives mNodes a first entry on this path too; mOpened is not set here.
        mNodes.push_back(pugi::xml_node());
        return;
    }
    mOpened = true;
    const std::int32_t size = std::max(file->size(), 0);
    std::vector<char> buffer(static_cast<std::size_t>(size));
    const std::int32_t done = readFully(*file, buffer.data(), size);
    file.reset();
    // load_buffer parses a copy of its own, so the local buffer may go when the constructor
    // returns.
    const pugi::xml_parse_result result = mDocument.load_buffer(buffer.data(), static_cast<std::size_t>(done));
    // A document without any element reads as an empty root.
    if (!result && result.status != pugi::status_no_document_element)
        raiseError("VX", "Failed to parse xml", "xml_iarchive", 34);
    mNodes.push_back(mDocument.child("root"));
}

XmlIArchive::~XmlIArchive() = default;

// A missing element or attribute yields pugixml's empty string, so the variable is overwritten
// with the parse of that text and does not keep its earlier value.
void XmlIArchive::loadInt(const nvp<std::int32_t>& value)
{
    value.value() = xml::parseLong(child(value.name()).attribute("v").value());
}

void XmlIArchive::loadFloat(const nvp<float>& value)
{
    value.value() = static_cast<float>(xml::parseDouble(child(value.name()).attribute("v").value()));
}

void XmlIArchive::loadString(const nvp<std::string>& value)
{
    value.value() = child(value.name()).attribute("v").value();
}

void XmlIArchive::loadBool(const nvp<bool>& value)
{
    value.value() = xml::parseBool(child(value.name()).attribute("v").value());
}

void XmlIArchive::loadVector2(const nvp<Vector2<float>>& value)
{
    const pugi::xml_node node = child(value.name());
    // Here a missing element leaves the variable as it was, unlike in the other load methods.
    if (!node)
        return;
    value.value().x = static_cast<float>(xml::parseDouble(node.attribute("x").value()));
    value.value().y = static_cast<float>(xml::parseDouble(node.attribute("y").value()));
}

void XmlIArchive::loadRect(const nvp<Rect>& value)
{
    const pugi::xml_node node = child(value.name());
    Rect& r = value.value();
    // The sides are named attributes here, not the numbered ones XmlDataReader::getRect reads.
    r.left = static_cast<float>(xml::parseDouble(node.attribute("left").value()));
    r.top = static_cast<float>(xml::parseDouble(node.attribute("top").value()));
    r.right = static_cast<float>(xml::parseDouble(node.attribute("right").value()));
    r.bottom = static_cast<float>(xml::parseDouble(node.attribute("bottom").value()));
}

void XmlIArchive::loadColor(const nvp<Color>& value)
{
    const pugi::xml_node node = child(value.name());
    auto channel = [&](const char* name) {
        return static_cast<std::uint8_t>(xml::parseUnsignedLong(node.attribute(name).value()) & 0xFF);
    };
    // A missing element gets no special colour here; its four channels are parsed from empty text,
    // whereas XmlDataReader::getColor gives white.
    value.value() = Color::fromBytes(channel("r"), channel("g"), channel("b"), channel("a"));
}

namespace {
// With the count held to 2 * present + 8, gaps can number at most present + 8.
constexpr std::int64_t kMissingEntrySlack = 8;
}

// Returns how many list entries to read, from the declared "sz" and the "eN" children found. With
// sz 3 and children e0, e1 and e7, e7 is ignored, the highest is 1 and the result is 2.
std::int32_t XmlIArchive::vectorLength(pugi::xml_node node, const std::string& name) const
{
    const std::int32_t declared = xml::parseLong(node.attribute("sz").value());
    if (declared <= 0)
        return 0;
    // The highest "eN" present bounds the count: a damaged "sz" must not create millions of
    // default entries.
    std::int64_t highest = -1;
    std::int64_t present = 0;
    for (pugi::xml_node element = node.first_child(); element; element = element.next_sibling())
    {
        const char* elementName = element.name();
        // Skips text, comments, other elements and a bare "e", which has no number.
        if (elementName[0] != 'e' || elementName[1] == '\0')
            continue;
        std::int64_t index = 0;
        bool digits = true;
        for (const char* p = elementName + 1; *p != '\0'; ++p)
        {
            // The size test runs before the next digit is added, so index stays below about 2.2e10
            // and cannot overflow 64 bits however long the name is.
            if (*p < '0' || *p > '9' || index > 0x7fffffff)
            {
                digits = false;
                break;
            }
            index = index * 10 + (*p - '0');
        }
        // Indexes at or past "sz" do not count, which keeps the result at or below declared and
        // makes the final cast fit.
        if (digits && index < declared) {
            ++present;
            if (index > highest)
                highest = index;
        }
    }
    // Missing entries become default objects; a lone far index ("e1999999999") must not make
    // billions of them, so the missing may outnumber the present by a few at most.
    const std::int64_t count = std::min<std::int64_t>(highest + 1, 2 * present + kMissingEntrySlack);
    // For sz 2000000000 with only e1999999999 present, the count is min(2000000000, 2 * 1 + 8) =
    // 10. With no entries highest stays -1 and the count is 0.
    if (count != declared)
        logMessage("WARNING: xml_iarchive: '%s' declares %i elements but holds elements up to e%lli; reading %lli.",
                   name.c_str(), declared, static_cast<long long>(highest), static_cast<long long>(count));
    return static_cast<std::int32_t>(count);
}

Serializable* XmlIArchive::createFor(pugi::xml_node node, bool& unknownClass) const
{
    const char* className = node.attribute("class_name").value();
    Serializable* object = nullptr;
    // Without a factory object stays null, so the class is treated as unknown too.
    if (ObjectFactory* factory = ObjectFactory::getSingletonPtr())
        object = factory->create(className);
    // The flag is true exactly when null is returned, and it is written on every call.
    unknownClass = object == nullptr;
    if (unknownClass)
        logMessage("WARNING: xml_iarchive: unknown class '%s' in '%s'; the entry is left out.", className, node.name());
    return object;
}

}  // namespace VX
