#include "game/services/xml_config_document.h"

#include "core/file_system.h"
#include "core/log_system.h"

#include <memory>

bool loadXmlConfigDocument(const std::string& name, pugi::xml_document& document)
{
    return loadXmlConfigDocument(name, document, "ERROR: Can't open ");
}

bool loadXmlConfigDocument(const std::string& name, pugi::xml_document& document, const char* unreadable)
{
    document.reset();
    std::unique_ptr<char[]> text;
    auto* files = VX::FileSystem::getSingletonPtr();
    if (files == nullptr || files->readFile(name, text) != 0) {
        VX::logMessage("%s%s", unreadable, name.c_str());
        return false;
    }
    if (!document.load_string(text.get())) {
        VX::logMessage("ERROR:Can't parse XML file %s", name.c_str());
        document.reset();
        return false;
    }
    return true;
}
