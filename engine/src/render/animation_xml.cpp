// Reading track keys from configuration XML: one child per track name under the current node.
#include "render/animation.h"

#include "core/xml_data_reader.h"

namespace VX {

namespace {

// The type of the output pointer picks the overload, and with it the reader's getter, so the
// template below is written once for all four key types.
bool readXmlValue(const XmlDataReader& reader, const std::string& name, float* out) {
    return reader.getFloat(name, out);
}
bool readXmlValue(const XmlDataReader& reader, const std::string& name, Vector2<float>* out) {
    return reader.getVector2(name, out);
}
bool readXmlValue(const XmlDataReader& reader, const std::string& name, Color* out) {
    return reader.getColor(name, out);
}
bool readXmlValue(const XmlDataReader& reader, const std::string& name, Rect* out) {
    return reader.getRect(name, out);
}

} // namespace

template <class T> void Animation::Container<T>::loadKeyFromXml(XmlDataReader& reader) {
    if (!mEnabled) return;
    T value = zeroKey();
    // acceptKey is called whether or not the key was found; value was set up beforehand so that it
    // is not read uninitialised when the getter leaves it alone.
    const bool found = readXmlValue(reader, mName, &value);
    acceptKey(found, value);
}

// The template body is visible only in this source file, so other files can link only to the types
// instantiated here.
template void Animation::Container<float>::loadKeyFromXml(XmlDataReader&);
template void Animation::Container<Vector2<float>>::loadKeyFromXml(XmlDataReader&);
template void Animation::Container<Color>::loadKeyFromXml(XmlDataReader&);
template void Animation::Container<Rect>::loadKeyFromXml(XmlDataReader&);

} // namespace VX
