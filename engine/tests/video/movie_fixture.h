#pragma once
// Ogg Theora movies made at test time, and a temporary data root that lists files in "default".
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace VX {
class FileSystem;
}

namespace VX::test {

struct MovieOptions {
    std::uint32_t width = 64;   // encoded size, a multiple of 16
    std::uint32_t height = 48;
    std::uint32_t fpsNumerator = 25;
    std::uint32_t fpsDenominator = 1;
    std::uint32_t frames = 10;
    int pixelFormat = 0;        // 0 4:2:0, 2 4:2:2, 3 4:4:4
    bool vorbisFirst = false;   // a Vorbis stream whose pages come before the Theora ones
    bool zeroFrameRateInHeader = false;  // patch the numerator of the header to 0
    bool colourBlocks = false;  // a luma ramp under four chroma quadrants instead of flat frames
};

// The luma level of frame n in the made movies: a flat picture per frame, so that a test can tell
// which frame the planes hold.
inline std::uint8_t frameLuma(std::uint32_t n) { return std::uint8_t(32 + (n * 16) % 192); }
// Chroma of every frame.
inline constexpr std::uint8_t kMovieU = 90;
inline constexpr std::uint8_t kMovieV = 200;

// The planes of frame n as the movie encodes them (4:2:0 only).
void paintFrame(const MovieOptions& options, std::uint32_t n, std::vector<std::uint8_t>& y,
                std::vector<std::uint8_t>& u, std::vector<std::uint8_t>& v);

std::vector<std::uint8_t> encodeMovie(const MovieOptions& options);
// Ogg Vorbis bytes of a short tone.
std::vector<std::uint8_t> encodeTone(float seconds);

// A data root in a temporary folder; files of package "default" are written loose.
class DataRootFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    void addFile(const std::string& name, const std::vector<std::uint8_t>& bytes);
    void addFile(const std::string& name, const std::string& text);
    // Lists every added file in package "default" and starts the file system.
    void startFileSystem();

    std::filesystem::path mRoot;
    std::string mOldRoot;
    std::map<std::string, std::string> mFiles;
    std::unique_ptr<FileSystem> mFileSystem;
};

} // namespace VX::test
