// Opens and reads every file of a 10,000-entry data set through each of the file system's
// readers: the pack archive (data.vxp, written by the data tool's packer), the zip archive
// (deflated, written with minizip) and loose files under a data root.
#include "core/data_root.h"
#include "core/local_file.h"
#include "core/vxp_reader.h"
#include "core/zip_reader.h"
#include "vxp_packer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include <zip.h>

namespace fs = std::filesystem;

namespace {

// Builds one set of generated files on disk in three forms and times reading all of it through
// each reader. The set is created by the first benchmark that asks for it, shared by the others
// and deleted at program exit. The three benchmarks differ only in the reader they construct;
// readEverything then opens, reads and closes each name through the common FileReader interface.
constexpr int kFileCount = 10000;

struct DataSet
{
    fs::path root;
    std::vector<std::string> names;  // "/dirNN/fileNNNNN.dat"
    std::uint64_t bytes = 0;

    DataSet()
    {
        root = fs::temp_directory_path() / ("vx_file_access_bench_" + std::to_string(::getpid()));
        // Clears anything an earlier process with the same id left behind, so old files can't end
        // up in the pack.
        fs::remove_all(root);
        const fs::path loose = root / "loose";
        fs::create_directories(loose);
        zipFile zip = zipOpen((root / "data.zip").c_str(), APPEND_STATUS_CREATE);
        for (int i = 0; i < kFileCount; ++i)
        {
            char name[64];
            // File 123 becomes "/dir23/file00123.dat"; the 50 directories get 200 files each.
            std::snprintf(name, sizeof(name), "/dir%02d/file%05d.dat", i % 50, i);
            names.push_back(name);
            // Sizes from 64 bytes to about 8 KB; text-like, so the zip deflates it.
            std::string content;
            // Spreads the sizes without a random generator: file 0 has 64 bytes, file 1 has 7983,
            // file 2 has 7710. The largest possible is 64 + 8191 = 8255.
            const std::size_t size = 64 + (static_cast<std::size_t>(i) * 7919) % 8192;
            while (content.size() < size)
                content += "frame " + std::to_string(i) + " of the data set; ";
            content.resize(size);
            bytes += size;
            // name + 1 skips the leading slash; joining an absolute path would replace the loose
            // root instead of extending it.
            fs::create_directories((loose / (name + 1)).parent_path());
            // The temporary stream closes at the end of the statement, so the file is complete on
            // disk before the packer collects it.
            std::ofstream(loose / (name + 1), std::ios::binary) << content;
            zipOpenNewFileInZip(zip, name + 1, nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION);
            zipWriteInFileInZip(zip, content.data(), static_cast<unsigned>(content.size()));
            zipCloseFileInZip(zip);
        }
        zipClose(zip, nullptr);
        // Packs the loose tree, so it has to come after the loop has written every file.
        vxdata::writePackArchive(vxdata::collectPackItems(loose), root / "data.vxp");
    }
    ~DataSet() { fs::remove_all(root); }
};

DataSet& dataSet()
{
    static DataSet set;
    return set;
}

void readEverything(benchmark::State& state, VX::FileReader& reader)
{
    DataSet& set = dataSet();
    // Larger than the biggest generated file (8255 bytes), so each file fits in a single read.
    std::vector<char> buffer(16384);
    for (auto _ : state)
    {
        std::uint64_t total = 0;
        for (const std::string& name : set.names)
        {
            // The unique_ptr destroys the file at the end of each turn, so closing is timed along
            // with opening and reading.
            std::unique_ptr<VX::File> file(reader.open(name));
            if (!file)
            {
                state.SkipWithError(("missing " + name).c_str());
                return;
            }
            const std::int32_t n = file->read(buffer.data(), file->size());
            total += static_cast<std::uint64_t>(n);
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kFileCount);
    // Counts uncompressed content, so the zip's rate compares directly with the other two.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * set.bytes));
}

void BM_PackArchive(benchmark::State& state)
{
    VX::VXPReader reader((dataSet().root / "data.vxp").string());
    readEverything(state, reader);
}

void BM_ZipArchive(benchmark::State& state)
{
    VX::ZipReader reader((dataSet().root / "data.zip").string());
    readEverything(state, reader);
}

void BM_LooseFiles(benchmark::State& state)
{
    // LocalReader is given no path here; the root is set through this global before any file is
    // opened.
    gDataRoot = (dataSet().root / "loose").string();
    VX::LocalReader reader;
    readEverything(state, reader);
}

}  // namespace

BENCHMARK(BM_PackArchive)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZipArchive)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LooseFiles)->Unit(benchmark::kMillisecond);
