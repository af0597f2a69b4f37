/*
 * Separates reading from reporting: readXmlConfigDocument fetches and parses the text and returns
 * the outcome silently, while both loadXmlConfigDocument overloads turn that outcome into a log
 * line and a bool.
 */
#include "game/services/xml_config_document.h"

#include "core/file_system.h"
#include "core/log_system.h"

#include <memory>

bool loadXmlConfigDocument(const std::string& name, pugi::xml_document& document)
{
    return loadXmlConfigDocument(name, document, "ERROR: Can't open ");
}

ConfigRead readXmlConfigDocument(const std::string& name, pugi::xml_document& document)
{
    // Cleared before anything can fail, so an early return leaves no nodes from an earlier use.
    document.reset();
    std::unique_ptr<char[]> text;
    auto* files = VX::FileSystem::getSingletonPtr();
    if (files == nullptr || files->readFile(name, text) != 0)
        return ConfigRead::Unreadable;
    if (!document.load_string(text.get())) {
        // pugixml keeps the nodes it parsed before an error, so the partial tree is dropped.
        document.reset();
        return ConfigRead::Malformed;
    }
    return ConfigRead::Read;
}

bool loadXmlConfigDocument(const std::string& name, pugi::xml_document& document, const char* unreadable)
{
    switch (readXmlConfigDocument(name, document)) {
    case ConfigRead::Read:
        return true;
    case ConfigRead::Unreadable:
        VX::logMessage("%s%s", unreadable, name.c_str());
        return false;
    case ConfigRead::Malformed:
        VX::logMessage("ERROR:Can't parse XML file %s", name.c_str());
        return false;
    }
    return false;
}
