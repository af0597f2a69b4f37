/*
 * Picks the archive call for a member at compile time from two things: the archive's type, which
 * sets the direction, and the member's declared type. Calls can nest: a record member goes to the
 * archive's object call, which on writing enters a child element and runs the record's own save,
 * and that may come back here for its own members. Nothing is stored here, and the archive's
 * result is returned as it is.
 */
#pragma once
// One list of a record's members for both directions: a record writes its list once as a function
// template over the archive and passes each member to saveGameMember, which makes the archive's own
// call for the member's type (saveInt or loadInt, saveObject or loadObject, ...). The elements,
// their names and their order are the list's, so a file reads and writes exactly as with the calls
// written out one by one.
// Thread: that of the archive.
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The writing overloads take a non-const reference too, because one list passes the same
// expression in both directions; a const member cannot go through them. Such a reference binds to
// no converted value either, so a short or a double member fails to compile instead of being
// stored as another type.
inline int saveGameMember(SaveGameOutputSerializer& out, const char* name, bool& value) { return out.saveBool(name, value); }
inline int saveGameMember(SaveGameInputSerializer& in, const char* name, bool& value) { return in.loadBool(name, value); }

inline int saveGameMember(SaveGameOutputSerializer& out, const char* name, std::uint8_t& value) { return out.saveByte(name, value); }
inline int saveGameMember(SaveGameInputSerializer& in, const char* name, std::uint8_t& value) { return in.loadByte(name, value); }

// The declared type decides the text in the file, so changing a member's type changes the format:
// a bool member holding true is written as "true", an integer member holding 1 as "1".
inline int saveGameMember(SaveGameOutputSerializer& out, const char* name, std::int32_t& value) { return out.saveInt(name, value); }
inline int saveGameMember(SaveGameInputSerializer& in, const char* name, std::int32_t& value) { return in.loadInt(name, value); }

inline int saveGameMember(SaveGameOutputSerializer& out, const char* name, std::uint32_t& value)
{
    return out.saveUnsigned(name, value);
}
inline int saveGameMember(SaveGameInputSerializer& in, const char* name, std::uint32_t& value)
{
    return in.loadUnsigned(name, value);
}

// Takes the unsigned type alone; a signed 64-bit member matches no overload and needs a conversion
// in the record.
inline int saveGameMember(SaveGameOutputSerializer& out, const char* name, std::uint64_t& value)
{
    return out.saveInt64(name, value);
}
inline int saveGameMember(SaveGameInputSerializer& in, const char* name, std::uint64_t& value)
{
    return in.loadInt64(name, value);
}

// char16_t is a type of its own in C++, so a std::uint16_t member does not land here and has no
// overload.
inline int saveGameMember(SaveGameOutputSerializer& out, const char* name, char16_t& value) { return out.saveWChar(name, value); }
inline int saveGameMember(SaveGameInputSerializer& in, const char* name, char16_t& value) { return in.loadWChar(name, value); }

inline int saveGameMember(SaveGameOutputSerializer& out, const char* name, float& value) { return out.saveFloat(name, value); }
inline int saveGameMember(SaveGameInputSerializer& in, const char* name, float& value) { return in.loadFloat(name, value); }

inline int saveGameMember(SaveGameOutputSerializer& out, const char* name, std::string& value)
{
    return out.saveString(name, value);
}
inline int saveGameMember(SaveGameInputSerializer& in, const char* name, std::string& value)
{
    return in.loadString(name, value);
}

inline int saveGameMember(SaveGameOutputSerializer& out, const char* name, VX::Vector2<float>& value)
{
    return out.saveVector2(name, value);
}
inline int saveGameMember(SaveGameInputSerializer& in, const char* name, VX::Vector2<float>& value)
{
    return in.loadVector2(name, value);
}

inline int saveGameMember(SaveGameOutputSerializer& out, const char* name, VX::Vector2<int>& value)
{
    return out.saveVector2Int(name, value);
}
inline int saveGameMember(SaveGameInputSerializer& in, const char* name, VX::Vector2<int>& value)
{
    return in.loadVector2Int(name, value);
}

// The writer ignores name for a colour, so renaming the member in a record's list leaves the
// written file as it was.
inline int saveGameMember(SaveGameOutputSerializer& out, const char* name, VX::Color& value)
{
    return out.saveColor(name, value);
}
inline int saveGameMember(SaveGameInputSerializer& in, const char* name, VX::Color& value)
{
    return in.loadColor(name, value);
}

// N is deduced from the member's type, so the count cannot drift from the declaration. All N slots
// are written, used or not: an array of 4 gives size="4" and four entries. Changing N therefore
// changes the file.
template <std::size_t N>
int saveGameMember(SaveGameOutputSerializer& out, const char* name, std::array<std::int32_t, N>& values)
{
    return out.saveIntArray(name, values.data(), static_cast<int>(N));
}
template <std::size_t N>
int saveGameMember(SaveGameInputSerializer& in, const char* name, std::array<std::int32_t, N>& values)
{
    return in.loadIntArray(name, values.data(), static_cast<int>(N));
}

// The parameter is a reference to the array, which keeps N. A plain pointer parameter would lose
// the length, and for the same reason a pointer member does not match here.
template <std::size_t N>
int saveGameMember(SaveGameOutputSerializer& out, const char* name, std::int32_t (&values)[N])
{
    return out.saveIntArray(name, values, static_cast<int>(N));
}
template <std::size_t N>
int saveGameMember(SaveGameInputSerializer& in, const char* name, std::int32_t (&values)[N])
{
    return in.loadIntArray(name, values, static_cast<int>(N));
}

// Covers built-in bool arrays; the std::array overloads above take std::int32_t elements and no
// others.
template <std::size_t N>
int saveGameMember(SaveGameOutputSerializer& out, const char* name, bool (&values)[N])
{
    return out.saveBoolArray(name, values, static_cast<int>(N));
}
template <std::size_t N>
int saveGameMember(SaveGameInputSerializer& in, const char* name, bool (&values)[N])
{
    return in.loadBoolArray(name, values, static_cast<int>(N));
}

// A std::uint32_t has no save or load, so the constrained vector templates below drop out and this
// overload is the one that fits. The length is the vector's at the time of the call, and an empty
// vector still writes its element, with size="0".
inline int saveGameMember(SaveGameOutputSerializer& out, const char* name, std::vector<std::uint32_t>& values)
{
    return out.saveUnsignedVector(name, values);
}
inline int saveGameMember(SaveGameInputSerializer& in, const char* name, std::vector<std::uint32_t>& values)
{
    return in.loadUnsignedVector(name, values);
}

// A wide text is stored as a container of character codes, not as one attribute: "Hi" in a member
// named mText gives size="2", then mText_0 with v="72" and mText_1 with v="105".
inline int saveGameMember(SaveGameOutputSerializer& out, const char* name, VX::WString& value)
{
    return out.saveWString(name, value);
}
inline int saveGameMember(SaveGameInputSerializer& in, const char* name, VX::WString& value)
{
    return in.loadWString(name, value);
}

// A record member: its own element holding what the record writes.
template <SaveGameRecord R>
int saveGameMember(SaveGameOutputSerializer& out, const char* name, R& record)
{
    // saveObject makes the new element current while the record's save runs and then goes back to
    // the parent, so the next member in the list becomes a sibling of this element and not its
    // child.
    return out.saveObject(name, record);
}
// SaveGameRecord asks for both save and load, so a class with just one of them is refused in
// either direction.
template <SaveGameRecord R>
int saveGameMember(SaveGameInputSerializer& in, const char* name, R& record)
{
    return in.loadObject(name, record);
}

// A vector of records: one entry element each (the reading side takes the file's count).
template <SaveGameRecord R>
int saveGameMember(SaveGameOutputSerializer& out, const char* name, std::vector<R>& records)
{
    // Records are held by value, so no index is skipped: two records in mItems give size="2" with
    // children mItems_0 and mItems_1.
    return out.saveVector(name, records);
}
template <SaveGameRecord R>
int saveGameMember(SaveGameInputSerializer& in, const char* name, std::vector<R>& records)
{
    return in.loadVector(name, records);
}

// Owned records, one entry each (reading fills a null slot with a new record).
template <SaveGameRecord R>
int saveGameMember(SaveGameOutputSerializer& out, const char* name, std::vector<std::unique_ptr<R>>& records)
{
    // Entry names follow the slot index, so a null slot leaves a gap that keeps the later
    // positions: with slots record, null, record the element has size="3" and the children _0 and
    // _2. A vector of raw pointers has no overload here, though the writer's saveVector accepts
    // one.
    return out.saveVector(name, records);
}
template <SaveGameRecord R>
int saveGameMember(SaveGameInputSerializer& in, const char* name, std::vector<std::unique_ptr<R>>& records)
{
    return in.loadVector(name, records);
}

// Owned records by key, in key order.
template <SaveGameRecord R>
int saveGameMember(SaveGameOutputSerializer& out, const char* name, std::map<std::string, std::unique_ptr<R>>& records)
{
    // Entries are named by position, not by key, so a key may hold characters that an XML element
    // name cannot. With keys "a" and "b", entry _0 carries "a" and entry _1 carries "b"; inserting
    // a key before them shifts both numbers.
    return out.saveMap(name, records);
}
template <SaveGameRecord R>
int saveGameMember(SaveGameInputSerializer& in, const char* name, std::map<std::string, std::unique_ptr<R>>& records)
{
    return in.loadMap(name, records);
}
