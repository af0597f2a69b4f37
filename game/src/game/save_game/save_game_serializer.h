#pragma once
// The save archive: one XML document under "root" that a record writes its members into, one
// child element per member, and that a record reads them back from. SaveGameOutputSerializer
// writes a document and stores it as a save file, SaveGameInputSerializer reads and checks a save
// file and reads members from it.
//
// A record is any class with `int save(SaveGameOutputSerializer&)` and
// `int load(SaveGameInputSerializer&)` (virtual in the game's records); each runs with the record's
// own element current and handles its members in one fixed order. A body that both directions
// share asks isOutput().
//
// Every operation works on the children of the current node; operations that enter a child
// element return to its parent before they finish. With no current node, writes append nothing
// and reads find nothing.
// Archives are built on the stack for one file and used by one thread.
#include <pugixml.hpp>

#include <concepts>
#include <cstddef>
#include <string>

class SaveGameOutputSerializer;
class SaveGameInputSerializer;

template <class T>
concept SaveGameRecord = requires(T& record, SaveGameOutputSerializer& out, SaveGameInputSerializer& in) {
    { record.save(out) } -> std::convertible_to<int>;
    { record.load(in) } -> std::convertible_to<int>;
};

class SaveGameSerializer
{
public:
    SaveGameSerializer() = default;
    virtual ~SaveGameSerializer() = default;
    SaveGameSerializer(const SaveGameSerializer&) = delete;
    SaveGameSerializer& operator=(const SaveGameSerializer&) = delete;

    // True for the writing archive, false for the reading one.
    virtual bool isOutput() const = 0;

    pugi::xml_node getCurrentNode() const { return mCurrentNode; }
    void setCurrentNode(pugi::xml_node node) { mCurrentNode = node; }
    const pugi::xml_document& getDocument() const { return mDocument; }

    // The name of a container's entry: the container's name, '_' and the index ("mStages_0").
    static std::string entryName(const char* containerName, std::size_t index);

protected:
    // Runs body with element as the current node and returns to the node that was current.
    template <class Body>
    void within(pugi::xml_node element, Body&& body)
    {
        const pugi::xml_node parent = mCurrentNode;
        mCurrentNode = element;
        body();
        mCurrentNode = parent;
    }

    pugi::xml_document mDocument;
    pugi::xml_node mCurrentNode;
};
