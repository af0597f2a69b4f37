// What the fuzz targets that read through the engine's files stand on: files served from memory,
// fatal engine errors turned into an exception so that a refused input ends one run, not the
// fuzzer, and a file system that reaches nothing but the target's own reader.
#pragma once

#include "core/data_root.h"
#include "core/engine_allocators.h"
#include "core/file.h"
#include "core/file_system.h"
#include "core/raise_error.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace fuzzdata {

struct FatalError
{
};

inline void throwOnFatalErrors()
{
    VX::setErrorReporter([](const std::string&, const std::string&) -> VX::ErrorReply { throw FatalError(); });
}

// A file over its own copy of the bytes.
class MemoryFile : public VX::File
{
public:
    explicit MemoryFile(std::string bytes) : mBytes(std::move(bytes)) {}
    MemoryFile(const void* data, std::size_t size)
        : mBytes(size ? std::string(static_cast<const char*>(data), size) : std::string())
    {
    }
    std::int32_t read(void* buffer, std::int32_t count) override
    {
        const std::int32_t n = std::max(0, std::min(count, size() - mPosition));
        if (n > 0)
            std::memcpy(buffer, mBytes.data() + mPosition, static_cast<std::size_t>(n));
        mPosition += n;
        return n;
    }
    void close() override {}
    std::int32_t size() const override { return static_cast<std::int32_t>(mBytes.size()); }
    std::int32_t tell() const override { return mPosition; }
    bool open(const std::string&) override { return true; }

private:
    std::string mBytes;
    std::int32_t mPosition = 0;
};

// Once per process: fatal errors throw, the engine allocators stand, and the file system's one
// reader is `reader` (the data root on disk is out of reach). Both live until the process ends.
inline VX::FileSystem* startMemoryFileSystem(VX::FileReader* reader)
{
    gDataRoot = "/nonexistent-fuzz-data-root/";
    throwOnFatalErrors();
    auto* allocators = new VX::EngineAllocators;
    allocators->init();
    auto* fileSystem = new VX::FileSystem;
    fileSystem->addReader(reader);
    return fileSystem;
}

}  // namespace fuzzdata
