#pragma once
// An element's own configuration file: a resource of the package "default", read whole and parsed
// as XML through the game's one document loader. A file the level names by `key` that is not named,
// cannot be read or does not parse is one WARNING naming level, element and key
// (ElementParameters::warn); false with the document empty, and the element runs without the data
// (a goal left empty then refuses the level).
// Threads: any (the file system locks itself); elements read their files while the level loads.
#include <pugixml.hpp>

#include <string>

bool loadElementConfig(const std::string& name, pugi::xml_document& document, const char* key = "configName");
