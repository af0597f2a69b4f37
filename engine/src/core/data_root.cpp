#include "core/data_root.h"

#include "core/raise_error.h"

#include <climits>
#include <unistd.h>

std::string gDataRoot;

namespace VX {

std::string computeDataRoot()
{
    char path[PATH_MAX + 1];
    ssize_t length = ::readlink("/proc/self/exe", path, PATH_MAX);
    // A path that fills the buffer may have been cut: the folder could not be named reliably.
    if (length >= PATH_MAX)
        raiseMissing(__FILE__, __LINE__, "the program's folder has a path too long to name");
    std::string folder;
    if (length > 0)
    {
        folder.assign(path, static_cast<std::size_t>(length));
        std::size_t slash = folder.rfind('/');
        folder = slash == std::string::npos ? std::string(".") : folder.substr(0, slash);
    }
    else
    {
        folder = ".";
    }
    // The folder is used byte for byte: no code-page conversion on Linux.
    return folder + "/media/";
}

}  // namespace VX
