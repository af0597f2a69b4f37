// Shared set-up of the data-access fuzz targets: a file system whose resource ("default",
// "config") -> "/config.lua" is served from the fuzz input, the engine allocators, and fatal
// engine errors turned into exceptions so that a rejected input ends one run, not the fuzzer.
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

// Serves "/config.lua" from the current input, once per run: nested loads (a rectangle that
// refers to another script) then get an empty file.
class MemoryFile : public VX::File
{
public:
    MemoryFile(const std::uint8_t* data, std::size_t size) : mData(data), mSize(static_cast<std::int32_t>(size)) {}
    std::int32_t read(void* buffer, std::int32_t count) override
    {
        const std::int32_t n = std::max(0, std::min(count, mSize - mPosition));
        std::memcpy(buffer, mData + mPosition, static_cast<std::size_t>(n));
        mPosition += n;
        return n;
    }
    void close() override {}
    std::int32_t size() const override { return mSize; }
    std::int32_t tell() const override { return mPosition; }
    bool open(const std::string&) override { return true; }

private:
    const std::uint8_t* mData;
    std::int32_t mSize;
    std::int32_t mPosition = 0;
};

class MemoryReader : public VX::FileReader
{
public:
    VX::File* open(const std::string& path) override
    {
        if (path != "/config.lua")
            return nullptr;
        if (mServed)
            return new MemoryFile(nullptr, 0);
        mServed = true;
        return new MemoryFile(mData, mSize);
    }
    void setInput(const std::uint8_t* data, std::size_t size)
    {
        mData = data;
        mSize = std::min<std::size_t>(size, 1 << 20);
        mServed = false;
    }

private:
    const std::uint8_t* mData = nullptr;
    std::size_t mSize = 0;
    bool mServed = false;
};

// Created once per process.
inline MemoryReader& environment()
{
    static MemoryReader* reader = [] {
        gDataRoot = "/nonexistent-fuzz-data-root/";
        VX::setErrorReporter([](const std::string&, const std::string&) -> VX::ErrorReply { throw FatalError(); });
        auto* allocators = new VX::EngineAllocators;
        allocators->init();
        auto* fileSystem = new VX::FileSystem;
        auto* memory = new MemoryReader;
        fileSystem->addReader(memory);
        return memory;
    }();
    return *reader;
}

}  // namespace fuzzdata
