/*
 * Empties each held XML document before the list frees them.
 */
#include "core/xml_cached_files_manager.h"

namespace VX {

XmlCachedFilesManager::~XmlCachedFilesManager()
{
    for (auto& document : mDocuments)
        document->reset();
    mDocuments.clear();
}

}  // namespace VX
