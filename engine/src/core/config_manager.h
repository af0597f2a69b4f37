// The configuration read from config.lua: the platforms with their resource directories, virtual
// resolution and full-screen fit, the platform and the language in use, and the vertex format.
// Also the screen fit that places the virtual screen in the window and maps window pixels back.
//
// Errors: a missing required key of config.lua is a fatal engine error; optional keys fall back to
// their defaults silently.
// Threads: loaded once during start-up; read-only afterwards (except the vertex format, set by the
// application constructors), so readers take no lock.
#pragma once

#include "core/singleton.h"
#include "core/vector2.h"
#include "core/vertex_format.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class LuaScript;

namespace VX {

struct PlatformConfig
{
    std::string name;
    std::vector<std::string> directories;  // names looked up in filelist.lua, in order
    std::int32_t width = 0;                // the virtual screen in pixels
    std::int32_t height = 0;
    std::uint32_t fullscreenFitType = 0;  // 1: minimal-aspect fit; anything else: letterbox
    float fullscreenMinimalAspect = 1.33f;
};

class ConfigManager : public Singleton<ConfigManager>
{
public:
    ConfigManager() = default;
    ~ConfigManager() override = default;

    // Reads config.lua (resource "config" of "default").
    void load();
    // Reads the platform table that is the script's current table and appends it.
    void loadPlatform(LuaScript& script);
    // Makes the first platform of that exact name current; fatal when there is none.
    void selectPlatform(const std::string& name);
    // The directories of the first platform named as the current one, or null.
    const std::vector<std::string>* getCurrentPlatformDirectories() const;

    std::uint32_t mVertexFormat = kEngineVertexFormat;
    std::vector<std::unique_ptr<PlatformConfig>> mPlatforms;  // script order
    std::string mCurrentPlatformName;
    PlatformConfig* mCurrentPlatform = nullptr;
    std::string mCurrentLanguage;
};

// Fits the virtual screen into the window. The axis order follows the current platform's
// resolution (landscape: x first; portrait or square: y first); without a current platform it
// follows virtualSize. Single-precision arithmetic throughout. The offset is negative where the
// fitted screen exceeds the window (it is then cropped evenly).
void computeScreenFit(const Vector2<float>& virtualSize, const Vector2<float>& windowSize, std::int32_t fitType,
                      float minimalAspect, Vector2<float>& outSize, Vector2<float>& outOffset, float& outScale);

// computeScreenFit for the current platform and the window's client size (the application
// host's, core/application_host.h; the virtual size when no host is installed).
void getScreenViewport(Vector2<float>& outSize, Vector2<float>& outOffset, float& outScale);

// A window pixel in virtual-screen coordinates, truncated toward zero.
void screenToVirtual(std::int32_t x, std::int32_t y, std::int32_t& outX, std::int32_t& outY);

}  // namespace VX
