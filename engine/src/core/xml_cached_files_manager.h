// The engine's keeper of parsed XML documents. It owns what it holds and frees it when deleted;
// nothing in the engine adds documents yet.
#pragma once

#include "core/singleton.h"

#include <memory>
#include <vector>

#include <pugixml.hpp>

namespace VX {

class XmlCachedFilesManager : public Singleton<XmlCachedFilesManager>
{
public:
    XmlCachedFilesManager() = default;
    ~XmlCachedFilesManager() override;

private:
    std::vector<std::unique_ptr<pugi::xml_document>> mDocuments;
};

}  // namespace VX
