#pragma once
// Reads a game configuration document (an XML resource of the package "default") whole and
// parses it. A resource that cannot be read logs "ERROR: Can't open <name>", one that does not
// parse "ERROR:Can't parse XML file <name>"; both answer false with the document empty.
// Threads: any (the file system locks itself).
#include <pugixml.hpp>

#include <string>

bool loadXmlConfigDocument(const std::string& name, pugi::xml_document& document);
// The same without a line: what went wrong, for a caller that says it in its own words.
enum class ConfigRead
{
    Read,
    Unreadable,
    Malformed,
};
ConfigRead readXmlConfigDocument(const std::string& name, pugi::xml_document& document);
// The same, with `unreadable` and the name as the line of a resource that cannot be read.
bool loadXmlConfigDocument(const std::string& name, pugi::xml_document& document, const char* unreadable);

// Every element from the first child element named `first` to the last child element, whatever
// their names, in order (the configurations list their entries this way).
template <class Visit>
void forEachElementFrom(pugi::xml_node parent, const char* first, Visit&& visit)
{
    for (pugi::xml_node node = parent.child(first); node; node = node.next_sibling())
        if (node.type() == pugi::node_element)
            visit(node);
}
