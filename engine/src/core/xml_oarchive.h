// The engine's XML archive, writing side: the format that VX::XmlIArchive reads. For each member
// an element named after it is appended to the current element: int "%i" and float "%f" in "v",
// text in "v", bool "true"/"false" in "v", Vector2 "%f" in "x", "y", Rect "%f" in "left", "top",
// "right", "bottom", Color "%i" in "r", "g", "b", "a"; objects as nested elements, polymorphic
// ones with "class_name" from VX::ObjectFactory; vectors with "sz" and "e0", "e1", ...
// A null pointer member writes no element.
// Threads: an archive is used by one thread and shares nothing.
#pragma once

#include "core/color.h"
#include "core/nvp.h"
#include "core/object_factory.h"
#include "core/rect.h"
#include "core/serializable.h"
#include "core/vector2.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <pugixml.hpp>

namespace VX {

class XmlOArchive;

template <class T>
concept ArchiveSavable = requires(T& object, XmlOArchive& archive) { object.save(archive); };

class XmlOArchive
{
public:
    XmlOArchive();
    virtual ~XmlOArchive() = default;
    XmlOArchive(const XmlOArchive&) = delete;
    XmlOArchive& operator=(const XmlOArchive&) = delete;

    void saveInt(const nvp<std::int32_t>& value);
    void saveFloat(const nvp<float>& value);
    void saveString(const nvp<std::string>& value);
    void saveBool(const nvp<bool>& value);
    void saveVector2(const nvp<Vector2<float>>& value);
    void saveRect(const nvp<Rect>& value);
    void saveColor(const nvp<Color>& value);

    template <class T>
    void save(const nvp<T>& value);

    template <class T>
    XmlOArchive& operator<<(const nvp<T>& value)
    {
        save(value);
        return *this;
    }

    // The document with the declaration '<?xml version="1.0"?>'.
    void write(std::ostream& out) const;
    std::string toString() const;

private:
    pugi::xml_node append(const std::string& name) { return mNodes.back().append_child(name.c_str()); }

    pugi::xml_document mDocument;
    std::vector<pugi::xml_node> mNodes;
};

template <class T>
void XmlOArchive::save(const nvp<T>& value)
{
    if constexpr (std::is_same_v<T, std::int32_t>)
        saveInt(value);
    else if constexpr (std::is_same_v<T, float>)
        saveFloat(value);
    else if constexpr (std::is_same_v<T, std::string>)
        saveString(value);
    else if constexpr (std::is_same_v<T, bool>)
        saveBool(value);
    else if constexpr (std::is_same_v<T, Vector2<float>>)
        saveVector2(value);
    else if constexpr (std::is_same_v<T, Rect>)
        saveRect(value);
    else if constexpr (std::is_same_v<T, Color>)
        saveColor(value);
    else if constexpr (std::is_pointer_v<T>)
    {
        auto* object = value.value();
        if (object == nullptr)
            return;
        pugi::xml_node node = append(value.name());
        std::string className;
        if (ObjectFactory* factory = ObjectFactory::getSingletonPtr())
            className = factory->getClassName(typeid(*object).name());
        node.append_attribute("class_name") = className.c_str();
        mNodes.push_back(node);
        object->save(*this);
        mNodes.pop_back();
    }
    else if constexpr (requires { typename T::value_type; typename T::allocator_type; })
    {
        using E = typename T::value_type;
        pugi::xml_node node = append(value.name());
        node.append_attribute("sz") = static_cast<int>(value.value().size());
        mNodes.push_back(node);
        for (std::size_t i = 0; i < value.value().size(); ++i)
        {
            E& element = value.value()[i];
            save(nvp<E>("e" + std::to_string(i), element));
        }
        mNodes.pop_back();
    }
    else
    {
        static_assert(ArchiveSavable<T>, "a member type the archive cannot write");
        mNodes.push_back(append(value.name()));
        value.value().save(*this);
        mNodes.pop_back();
    }
}

}  // namespace VX
