/*
 * Gives files a default seek that refuses, and gathers short reads into one buffer.
 */
#include "core/file.h"

namespace VX {

std::int32_t File::seek(std::int32_t)
{
    return -1;
}

std::int32_t readFully(File& file, void* buffer, std::int32_t count)
{
    auto* bytes = static_cast<char*>(buffer);
    std::int32_t done = 0;
    while (done < count)
    {
        const std::int32_t n = file.read(bytes + done, count - done);
        // Bytes gathered before a failed read still count.
        if (n <= 0)
            break;
        done += n;
    }
    return done;
}

}  // namespace VX
