#pragma once
// Attribute values of scene XML, read leniently: a missing attribute is 0, false or empty text.
// Numbers are read in the C locale whatever the user's locale is: leading blanks are skipped and
// anything after the number is ignored.
#include "core/color.h"
#include "core/matrix3.h"

#include <pugixml.hpp>

#include <cstdint>
#include <string>

namespace AE::xml {

bool has(pugi::xml_node node, const char* name);
// Decimal text converted in double precision and narrowed to float.
float readFloat(pugi::xml_node node, const char* name);
// Decimal integer with an optional sign; out of range values are held at the int32 limits.
std::int32_t readInt(pugi::xml_node node, const char* name);
std::uint32_t readUnsigned(pugi::xml_node node, const char* name);
// True when the text begins with 1, t, T, y or Y.
bool readBool(pugi::xml_node node, const char* name);
std::string readText(pugi::xml_node node, const char* name);
// "R", "G", "B", "A" in 0..1.
VX::Color readColor(pugi::xml_node node);
// "shear00", "shear01", "shear10", "shear11" into an identity matrix, each 0 when missing.
VX::Matrix3 readShear(pugi::xml_node node);

} // namespace AE::xml
