// The engine's XML archive, reading side: serializable objects read their members from a
// document as named values (VX::nvp). Under "root" each member is an element named after it:
//   int, float, text, bool   attribute "v" (strtol, strtod, the text, first character 1/t/T/y/Y)
//   Vector2<float>           "x", "y"            (element missing: the member keeps its value)
//   Rect                     "left", "top", "right", "bottom"
//   Color                    "r", "g", "b", "a"  (strtoul, low 8 bits)
//   object of a fixed class  its members as child elements (T::load(XmlIArchive&))
//   pointer to a base B      attribute "class_name" through VX::ObjectFactory; empty or missing
//                            creates a B; an unknown name (or a class that is not a B) gives null
//   std::vector<E>           "sz" and the elements "e0", "e1", ...
// Missing elements and attributes read as 0, false, empty text; never an error. A vector's
// length is capped at its highest "eN" present + 1 (logged), so a damaged "sz" cannot allocate
// without end. Pointers held by a vector or pointer member before reading are dropped, not deleted.
//
// Errors: a missing file is logged, and fatal when asked for; a malformed document is fatal.
// Threads: an archive is used by one thread and shares nothing.
#pragma once

#include "core/color.h"
#include "core/nvp.h"
#include "core/object_factory.h"
#include "core/rect.h"
#include "core/serializable.h"
#include "core/vector2.h"

#include <concepts>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include <pugixml.hpp>

namespace VX {

class XmlIArchive;

template <class T>
concept ArchiveLoadable = requires(T& object, XmlIArchive& archive) { object.load(archive); };

class XmlIArchive
{
public:
    XmlIArchive(const std::string& package, const std::string& name, bool fatalIfMissing);
    virtual ~XmlIArchive();
    XmlIArchive(const XmlIArchive&) = delete;
    XmlIArchive& operator=(const XmlIArchive&) = delete;

    // True when the file was found and read.
    bool isOpened() const { return mOpened; }

    void loadInt(const nvp<std::int32_t>& value);
    void loadFloat(const nvp<float>& value);
    void loadString(const nvp<std::string>& value);
    void loadBool(const nvp<bool>& value);
    void loadVector2(const nvp<Vector2<float>>& value);
    void loadRect(const nvp<Rect>& value);
    void loadColor(const nvp<Color>& value);

    // Reads any supported member type by the rules above.
    template <class T>
    void load(const nvp<T>& value);

    template <class T>
    XmlIArchive& operator>>(const nvp<T>& value)
    {
        load(value);
        return *this;
    }

    // The element the next member is looked up in.
    pugi::xml_node currentNode() const { return mNodes.back(); }

private:
    pugi::xml_node child(const std::string& name) const { return currentNode().child(name.c_str()); }
    void push(pugi::xml_node node) { mNodes.push_back(node); }
    void pop() { mNodes.pop_back(); }

    // Element count of a vector element: "sz", capped by the elements present.
    std::int32_t vectorLength(pugi::xml_node node, const std::string& name) const;
    // The class name of a polymorphic entry and the object the factory makes for it.
    Serializable* createFor(pugi::xml_node node, bool& unknownClass) const;

    template <class B>
    B* loadPointer(const std::string& name);

    pugi::xml_document mDocument;
    std::vector<pugi::xml_node> mNodes;
    bool mOpened = false;
};

template <class B>
B* XmlIArchive::loadPointer(const std::string& name)
{
    const pugi::xml_node node = child(name);
    B* object = nullptr;
    const std::string className = node.attribute("class_name").value();
    if (className.empty())
    {
        if constexpr (!std::is_abstract_v<B> && std::is_default_constructible_v<B>)
            object = new B();
    }
    else
    {
        bool unknown = false;
        Serializable* created = createFor(node, unknown);
        object = dynamic_cast<B*>(created);
        if (object == nullptr)
            delete created;
    }
    if (object != nullptr)
    {
        push(node);
        object->load(*this);
        pop();
    }
    return object;
}

template <class T>
void XmlIArchive::load(const nvp<T>& value)
{
    if constexpr (std::is_same_v<T, std::int32_t>)
        loadInt(value);
    else if constexpr (std::is_same_v<T, float>)
        loadFloat(value);
    else if constexpr (std::is_same_v<T, std::string>)
        loadString(value);
    else if constexpr (std::is_same_v<T, bool>)
        loadBool(value);
    else if constexpr (std::is_same_v<T, Vector2<float>>)
        loadVector2(value);
    else if constexpr (std::is_same_v<T, Rect>)
        loadRect(value);
    else if constexpr (std::is_same_v<T, Color>)
        loadColor(value);
    else if constexpr (std::is_pointer_v<T>)
    {
        using B = std::remove_pointer_t<T>;
        static_assert(std::is_base_of_v<Serializable, B>, "polymorphic members derive from VX::Serializable");
        value.value() = loadPointer<B>(value.name());
    }
    else if constexpr (requires { typename T::value_type; typename T::allocator_type; })
    {
        using E = typename T::value_type;
        T& vector = value.value();
        vector.clear();
        const pugi::xml_node node = child(value.name());
        const std::int32_t n = vectorLength(node, value.name());
        push(node);
        for (std::int32_t i = 0; i < n; ++i)
        {
            E element{};
            load(nvp<E>("e" + std::to_string(i), element));
            if constexpr (std::is_pointer_v<E>)
            {
                if (element == nullptr)
                    continue;
            }
            vector.push_back(std::move(element));
        }
        pop();
    }
    else
    {
        static_assert(ArchiveLoadable<T>, "a member type the archive cannot read");
        push(child(value.name()));
        value.value().load(*this);
        pop();
    }
}

}  // namespace VX
