/*
 * Turns the text of XML attributes into numbers, flags, strings, colours and shear matrices,
 * giving a fallback value in place of an error. The number readers share one path: numberStart
 * steps over what std::from_chars does not accept, from_chars converts, and its error code selects
 * the result. Colours and shear are built from the float reader and so inherit its fallbacks. No
 * state is kept between calls.
 */
#include "animationeditor/scene_xml_values.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

namespace AE::xml {

namespace {

// pugixml returns an empty string for a missing attribute, so the scan stops at once at the
// terminator.
const char* numberStart(pugi::xml_node node, const char* name)
{
    const char* text = node.attribute(name).value();
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r' || *text == '\f' || *text == '\v')
        ++text;
    // from_chars rejects a leading plus, so "+5" is read from the 5. In "+-5" the plus stays,
    // which makes the conversion fail and the result 0.
    if (*text == '+' && text[1] != '-')
        ++text;
    return text;
}

} // namespace

bool has(pugi::xml_node node, const char* name) { return bool(node.attribute(name)); }

float readFloat(pugi::xml_node node, const char* name)
{
    const char* text = numberStart(node, name);
    double value = 0.0;
    const auto result = std::from_chars(text, text + std::strlen(text), value, std::chars_format::general);
    // Text beyond the range of double, such as 1e999, gives 0 and not a limit as in the integer
    // readers.
    if (result.ec == std::errc::result_out_of_range)
        return 0.0f;
    return result.ec == std::errc() ? float(value) : 0.0f;
}

std::int32_t readInt(pugi::xml_node node, const char* name)
{
    const char* text = numberStart(node, name);
    // Parsing in 64 bits lets 3000000000 be read and then held at 2147483647. Longer numbers fail
    // with out of range, and the sign picks the limit.
    std::int64_t value = 0;
    const auto result = std::from_chars(text, text + std::strlen(text), value, 10);
    if (result.ec == std::errc::result_out_of_range)
        return *text == '-' ? std::numeric_limits<std::int32_t>::min() : std::numeric_limits<std::int32_t>::max();
    if (result.ec != std::errc())
        return 0;
    return std::int32_t(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}

std::uint32_t readUnsigned(pugi::xml_node node, const char* name)
{
    const char* text = numberStart(node, name);
    std::uint64_t value = 0;
    const auto result = std::from_chars(text, text + std::strlen(text), value, 10);
    if (result.ec == std::errc::result_out_of_range)
        return std::numeric_limits<std::uint32_t>::max();
    // from_chars takes no minus sign for an unsigned type, so "-5" ends here as 0.
    if (result.ec != std::errc())
        return 0;
    return std::uint32_t(std::min<std::uint64_t>(value, std::numeric_limits<std::uint32_t>::max()));
}

bool readBool(pugi::xml_node node, const char* name)
{
    const char first = node.attribute(name).value()[0];
    return first == '1' || first == 't' || first == 'T' || first == 'y' || first == 'Y';
}

std::string readText(pugi::xml_node node, const char* name) { return node.attribute(name).value(); }

VX::Color readColor(pugi::xml_node node)
{
    return VX::Color(readFloat(node, "R"), readFloat(node, "G"), readFloat(node, "B"), readFloat(node, "A"));
}

VX::Matrix3 readShear(pugi::xml_node node)
{
    VX::Matrix3 shear;
    shear.m00 = readFloat(node, "shear00");
    shear.m01 = readFloat(node, "shear01");
    shear.m10 = readFloat(node, "shear10");
    shear.m11 = readFloat(node, "shear11");
    return shear;
}

} // namespace AE::xml
