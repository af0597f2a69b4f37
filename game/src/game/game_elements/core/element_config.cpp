#include "game/game_elements/core/element_config.h"

#include "game/services/xml_config_document.h"

bool loadElementConfig(const std::string& name, pugi::xml_document& document)
{
    // Every element's files log the same line, whichever element reads them.
    return loadXmlConfigDocument(name, document, "ERROR:Can't load PuzzleProperties::loadConfig config xml ");
}
