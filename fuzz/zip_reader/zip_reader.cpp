// Zip archives of arbitrary bytes: every entry minizip lists is opened through the engine's zip
// reader (index, case folding, its own handle per file) and read to its end.
#include "core/zip_reader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include <unzip.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The process id in the name keeps fuzzers running side by side from overwriting each other's
    // archive. Within one process the path stays the same, and "wb" truncates the file on each
    // run.
    static const std::string path = "/tmp/fuzz_zip_reader_" + std::to_string(::getpid()) + ".zip";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    // Names come from minizip's own listing, capped at 64, so the reader is asked for entries that
    // its index should also know.
    std::vector<std::string> names;
    if (unzFile listing = unzOpen(path.c_str()))
    {
        int status = unzGoToFirstFile(listing);
        while (status == UNZ_OK && names.size() < 64)
        {
            char name[300];
            unz_file_info info;
            if (unzGetCurrentFileInfo(listing, &info, name, sizeof(name), nullptr, 0, nullptr, 0) != UNZ_OK)
                break;
            // The reader is asked for rooted paths, so an entry listed as a.txt is opened as
            // /a.txt.
            names.emplace_back("/" + std::string(name));
            status = unzGoToNextFile(listing);
        }
        unzClose(listing);
    }
    names.push_back("/missing");

    VX::ZipReader reader(path);
    std::uint8_t buffer[1024];
    for (const std::string& name : names)
    {
        std::unique_ptr<VX::File> zipped(reader.open(name));
        if (!zipped)
            continue;
        std::int64_t total = 0;
        // 4096 rounds of 1024 bytes stop an entry after 4 MiB, however far it would inflate.
        for (int round = 0; round < 4096; ++round)
        {
            const std::int32_t n = zipped->read(buffer, sizeof(buffer));
            if (n <= 0)
                break;
            total += n;
            // After each read the position must equal the bytes handed out so far, and their sum
            // may not pass the size the file reports.
            if (zipped->tell() != total || total > zipped->size())
                std::abort();
        }
    }
    return 0;
}
