/*
 * Builds an XML document in memory, one element per saved value, and writes it out as text. Each
 * save function appends its element to the node on top of mNodes; the header's templates push a
 * node before saving an object's or a vector's members and pop it afterwards, so the same
 * functions serve at any depth.
 */
#include "core/xml_oarchive.h"

#include "core/string_utils.h"

#include <sstream>

namespace VX {

XmlOArchive::XmlOArchive()
{
    // Stays at the bottom of the stack, so append has a parent before any object is pushed.
    mNodes.push_back(mDocument.append_child("root"));
}

void XmlOArchive::saveInt(const nvp<std::int32_t>& value)
{
    append(value.name()).append_attribute("v") = formatString("%i", value.value()).c_str();
}

void XmlOArchive::saveFloat(const nvp<float>& value)
{
    // Six digits follow the point: 0.25 is written as 0.250000.
    append(value.name()).append_attribute("v") = formatString("%f", double(value.value())).c_str();
}

void XmlOArchive::saveString(const nvp<std::string>& value)
{
    append(value.name()).append_attribute("v") = value.value().c_str();
}

void XmlOArchive::saveBool(const nvp<bool>& value)
{
    // The reader looks at the first character only, so "t" alone decides between the two words.
    append(value.name()).append_attribute("v") = value.value() ? "true" : "false";
}

void XmlOArchive::saveVector2(const nvp<Vector2<float>>& value)
{
    pugi::xml_node node = append(value.name());
    node.append_attribute("x") = formatString("%f", double(value.value().x)).c_str();
    node.append_attribute("y") = formatString("%f", double(value.value().y)).c_str();
}

void XmlOArchive::saveRect(const nvp<Rect>& value)
{
    pugi::xml_node node = append(value.name());
    const Rect& r = value.value();
    node.append_attribute("left") = formatString("%f", double(r.left)).c_str();
    node.append_attribute("top") = formatString("%f", double(r.top)).c_str();
    node.append_attribute("right") = formatString("%f", double(r.right)).c_str();
    node.append_attribute("bottom") = formatString("%f", double(r.bottom)).c_str();
}

void XmlOArchive::saveColor(const nvp<Color>& value)
{
    pugi::xml_node node = append(value.name());
    const Color& c = value.value();
    node.append_attribute("r") = formatString("%i", int(c.r())).c_str();
    node.append_attribute("g") = formatString("%i", int(c.g())).c_str();
    node.append_attribute("b") = formatString("%i", int(c.b())).c_str();
    node.append_attribute("a") = formatString("%i", int(c.a())).c_str();
}

void XmlOArchive::write(std::ostream& out) const
{
    out << "<?xml version=\"1.0\"?>\n";
    // pugixml adds a declaration of its own to a document without one; the flag prevents a second
    // after the line above.
    mDocument.save(out, "\t", pugi::format_default | pugi::format_no_declaration);
}

std::string XmlOArchive::toString() const
{
    std::ostringstream out;
    write(out);
    return out.str();
}

}  // namespace VX
