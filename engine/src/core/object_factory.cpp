/*
 * Resolves creators in both directions: by class name through the map's key, and by run-time type
 * name through a linear walk of the creators.
 */
#include "core/object_factory.h"

namespace VX {

Serializable* ObjectFactory::create(const std::string& className) const
{
    auto found = mCreators.find(className);
    return found == mCreators.end() ? nullptr : found->second->create();
}

std::string ObjectFactory::getClassName(const std::string& typeName) const
{
    for (const auto& [name, creator] : mCreators)
    {
        if (creator->getTypeName() == typeName)
            return name;
    }
    return {};
}

}  // namespace VX
