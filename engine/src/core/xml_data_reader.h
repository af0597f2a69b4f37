// Reader of configuration XML documents: under "root", each value is an element named after its
// key with the value in "v"; 2-vectors in "v0" (x), "v1" (y); rectangles in "v0" (top), "v1"
// (left), "v2" (bottom), "v3" (right); colours in "r", "g", "b", "a" (0-255); lists are child
// elements "v0", "v1", ... up to the first missing number.
//
// The file is parsed in place inside a block of the engine's buddy allocator, which the reader
// returns when it is destroyed or loads again. Getters look keys up among the children of the
// current element; a missing value is never an error (false and a default). An unreadable file
// gives false from load; a malformed document or an exhausted buddy allocator is fatal.
// Threads: a reader is used by one thread; the buddy allocator it draws from locks itself.
#pragma once

#include "core/color.h"
#include "core/rect.h"
#include "core/vector2.h"

#include <cstdint>
#include <string>

#include <pugixml.hpp>

namespace VX {

class XmlDataReaderCursor;

class XmlDataReader
{
public:
    XmlDataReader() = default;
    ~XmlDataReader();
    XmlDataReader(const XmlDataReader&) = delete;
    XmlDataReader& operator=(const XmlDataReader&) = delete;

    // Reads (package, name) through the file system; the current element becomes "root" (empty
    // when the document has none, including a document without any element).
    bool load(const std::string& package, const std::string& name);

    // The current element becomes its child `key` (empty when missing: getters then fail).
    void enterNode(const std::string& key);
    void leaveNode();

    // Child present: the value and true (a missing attribute reads as empty, 0 or false).
    // Child missing: the default and false. A null out pointer: false, nothing written.
    bool getString(const std::string& key, std::string* out) const;
    bool getBool(const std::string& key, bool* out) const;
    bool getInt(const std::string& key, std::int32_t* out) const;
    bool getUnsigned(const std::string& key, std::uint32_t* out) const;  // at most 2147483647
    bool getFloat(const std::string& key, float* out) const;
    bool getVector2(const std::string& key, Vector2<float>* out) const;
    bool getRect(const std::string& key, Rect* out) const;
    // A missing colour element reads as opaque white; a missing channel as 0.
    bool getColor(const std::string& key, Color* out) const;

    // The cursor every list loop compares with.
    XmlDataReaderCursor endCursor();

    pugi::xml_node getCurrentNode() const { return mCurrent; }
    void setCurrentNode(pugi::xml_node node) { mCurrent = node; }

private:
    void releaseBlock();

    pugi::xml_document mDocument;
    pugi::xml_node mCurrent;
    char* mBlock = nullptr;
    std::int32_t mBlockSize = 0;
};

// Walks the numbered children "v0", "v1", ... of the reader's current element, making each the
// current element in turn:
//   for (XmlDataReaderCursor it(reader); it != reader.endCursor(); it.next()) { reader.get...(...); }
// At the end the list element is current again; leaving the loop early restores the element that
// was current before the loop.
class XmlDataReaderCursor
{
public:
    explicit XmlDataReaderCursor(XmlDataReader& reader);
    ~XmlDataReaderCursor();
    XmlDataReaderCursor(const XmlDataReaderCursor&) = delete;
    XmlDataReaderCursor& operator=(const XmlDataReaderCursor&) = delete;

    void next();
    std::int32_t index() const { return mIndex; }

    friend bool operator==(const XmlDataReaderCursor& a, const XmlDataReaderCursor& b) { return a.mIndex == b.mIndex; }

private:
    friend class XmlDataReader;
    XmlDataReaderCursor() = default;  // the end cursor

    XmlDataReader* mReader = nullptr;
    pugi::xml_node mSaved;
    std::int32_t mIndex = -1;
};

}  // namespace VX
