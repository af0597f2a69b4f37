// Shared set-up of the data-access fuzz targets: a file system whose resource ("default",
// "config") -> "/config.lua" is served from the fuzz input, the engine allocators, and fatal
// engine errors turned into exceptions so that a rejected input ends one run, not the fuzzer.
#pragma once

#include "memory_files.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace fuzzdata {

// Serves "/config.lua" from the current input, once per run: nested loads (a rectangle that
// refers to another script) then get an empty file.
class MemoryReader : public VX::FileReader
{
public:
    VX::File* open(const std::string& path) override
    {
        if (path != "/config.lua")
            return nullptr;
        if (mServed)
            return new MemoryFile(std::string());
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
        auto* memory = new MemoryReader;
        startMemoryFileSystem(memory);
        return memory;
    }();
    return *reader;
}

}  // namespace fuzzdata
