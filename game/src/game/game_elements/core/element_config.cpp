/*
 * Loads an element's XML file and turns each way of failing into its own warning, so callers need
 * only test the result.
 */
#include "game/game_elements/core/element_config.h"

#include "game/game_elements/core/element_parameters.h"
#include "game/services/xml_config_document.h"

bool loadElementConfig(const std::string& name, pugi::xml_document& document, const char* key)
{
    // An empty name counts as unreadable without trying the loader; the warning below then tells
    // the two cases apart.
    switch (name.empty() ? ConfigRead::Unreadable : readXmlConfigDocument(name, document))
    {
    case ConfigRead::Read:
        return true;
    case ConfigRead::Unreadable:
        ElementParameters::warn(key, name.empty() ? "names no file" : "file \"" + name + "\" cannot be read");
        return false;
    case ConfigRead::Malformed:
        ElementParameters::warn(key, "file \"" + name + "\" is not well-formed XML");
        return false;
    }
    return false;
}
