// Pack archives of arbitrary bytes: the table is validated against the file's size, and every
// entry the reader hands out reads within its own run of the file.
#include "core/vxp_reader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An archive that declares no entries is a fatal error by design.
    if (size >= 12 && data[8] == 0 && data[9] == 0 && data[10] == 0 && data[11] == 0)
        return 0;
    static const std::string path = "/tmp/fuzz_vxp_reader_" + std::to_string(::getpid()) + ".vxp";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    VX::VXPReader reader(path);
    const VX::VXPHashTable* table = reader.table();
    if (table == nullptr)
        return 0;
    std::uint8_t buffer[512];
    for (std::uint32_t i = 0; i < table->slotCount(); ++i)
    {
        if (!table->isUsable(i))
            continue;
        // Names may repeat: the lookup returns the first usable one on the probe path.
        const VX::TableEntry& entry = *table->find(table->slot(i).name);
        if (std::uint64_t(entry.offset) + entry.size > size)
            std::abort();
        std::unique_ptr<VX::File> packed(reader.open(entry.name));
        if (!packed)
            std::abort();  // every usable entry is found by its own name
        std::int32_t total = 0;
        for (int round = 0; round < 64; ++round)
        {
            const std::int32_t n = packed->read(buffer, sizeof(buffer));
            if (n <= 0)
                break;
            if (std::memcmp(buffer, data + entry.offset + total, static_cast<std::size_t>(n)) != 0)
                std::abort();
            total += n;
        }
        packed->seek(packed->size());
        packed->read(buffer, 4);
    }
    // Names that are not in the table.
    std::unique_ptr<VX::File> absent(reader.open(std::string(reinterpret_cast<const char*>(data), std::min<size_t>(size, 40))));
    (void)absent;
    return 0;
}
