#pragma once
// An element's own configuration file: a resource of the package "default", read whole and parsed
// as XML through the game's one document loader. A file that cannot be read logs
// "ERROR:Can't load PuzzleProperties::loadConfig config xml <name>", one that does not parse
// "ERROR:Can't parse XML file <name>"; both answer false with the document empty, and the element
// runs without the data.
// Threads: any (the file system locks itself); elements read their files while the level loads.
#include <pugixml.hpp>

#include <string>

bool loadElementConfig(const std::string& name, pugi::xml_document& document);
