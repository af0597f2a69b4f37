#pragma once
// The scene files the built content ships (found by their root element "Scene") and the hint
// scenes its levels name, for tests that walk every shipped scene.
#include "support/shipped_media.h"

#include <pugixml.hpp>

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace game_test {

// The hint scene every shipped level names.
inline std::set<std::string> levelHintScenes()
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kShippedMedia + "levels")) {
        pugi::xml_document level;
        if (entry.path().extension() != ".xml" || !level.load_file(entry.path().c_str()))
            continue;
        for (const pugi::xpath_node& hint : level.select_nodes("//hintScene"))
            names.insert(hint.node().attribute("filename").value());
    }
    return names;
}

// Every scene file the content ships, by its path in the media ("/book/notes_1_1.xml").
inline std::vector<std::pair<std::string, pugi::xml_document>> shippedSceneFiles()
{
    std::vector<std::pair<std::string, pugi::xml_document>> scenes;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kShippedMedia)) {
        pugi::xml_document document;
        if (entry.path().extension() != ".xml" || !document.load_file(entry.path().c_str()) ||
            std::string(document.document_element().name()) != "Scene")
            continue;
        scenes.emplace_back("/" + std::filesystem::relative(entry.path(), kShippedMedia).generic_string(),
                            std::move(document));
    }
    return scenes;
}

} // namespace game_test
