#include "core/file.h"

namespace VX {

std::int32_t File::seek(std::int32_t)
{
    return -1;
}

}  // namespace VX
