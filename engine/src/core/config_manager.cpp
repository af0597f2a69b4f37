/*
 * Turns a Lua configuration table into platform records and uses the current one to place a
 * virtual screen inside a window. ConfigManager::load walks the script, passes each platform entry
 * to loadPlatform and then resolves the chosen name to a pointer into mPlatforms. The free
 * functions read that pointer: getScreenViewport gathers the sizes, computeScreenFit does the
 * arithmetic, and screenToVirtual inverts the result for a single pixel. Until a platform has been
 * selected the pointer is null and the virtual size counts as zero.
 */
#include "core/config_manager.h"

#include "core/application_host.h"
#include "core/log_system.h"
#include "core/lua_script.h"
#include "core/raise_error.h"

extern "C" {
#include <lua.h>
}

namespace VX {

namespace {
// Reports name this source and the line of each check as the configuration's readers know them.
constexpr const char* kSource = "config_manager";
} // namespace

void ConfigManager::load()
{
    LuaScript script;
    if (!script.loadScript("config", "default"))
        raiseError("VX", "Failed to load config file", kSource, 45);
    if (!script.openTable("config"))
        raiseError("VX", "Failed to open table", kSource, 46);
    if (!script.openTable("platforms"))
        raiseMissing(kSource, 48, "config.lua: table 'config' has no table 'platforms'");
    lua_State* state = script.getState();
    // A nil key starts the traversal. Each lua_next call expects the previous key on top of the
    // stack with the traversed table just below it, hence index -2.
    lua_pushnil(state);
    while (lua_next(state, -2) != 0)
    {
        if (!script.openElementTable())
            raiseMissing(kSource, 51, "config.lua: an entry of 'platforms' is not a table");
        loadPlatform(script);
        // The entry is closed and its value popped before the next round, so that only the key is
        // left for lua_next.
        script.closeTable();
        lua_pop(state, 1);
    }
    script.closeTable();

    if (!script.getString("currentPlatform", &mCurrentPlatformName))
        raiseMissing(kSource, 57, "config.lua: table 'config' has no text 'currentPlatform'");
    // Selection has to wait until the loop has filled mPlatforms, because an unknown name is
    // fatal.
    selectPlatform(mCurrentPlatformName);
    logMessage("Current platform: %s", mCurrentPlatformName.c_str());

    if (!script.getString("currentLanguage", &mCurrentLanguage))
        mCurrentLanguage = "en";
    logMessage("Current language: %s", mCurrentLanguage.c_str());
    script.closeTable();
}

void ConfigManager::loadPlatform(LuaScript& script)
{
    // Each platform lives in its own heap object, so mCurrentPlatform stays valid when the vector
    // grows and moves its elements.
    auto platform = std::make_unique<PlatformConfig>();
    if (!script.getString("name", &platform->name))
        raiseMissing(kSource, 74, "config.lua: a platform has no text 'name'");

    if (!script.openTable("directories"))
        raiseMissing(kSource, 76, "config.lua: platform '" + platform->name + "' has no table 'directories'");
    lua_State* state = script.getState();
    lua_pushnil(state);
    while (lua_next(state, -2) != 0)
    {
        std::string directory;
        // An entry that toString rejects is skipped without a report, and the order of the others
        // is kept.
        if (script.toString(&directory))
            platform->directories.push_back(directory);
        lua_pop(state, 1);
    }
    script.closeTable();

    // One flag covers a missing table, a missing width and a missing height, so all three end in
    // the same report after the table is closed.
    bool resolution = false;
    if (script.openTable("resolution"))
    {
        resolution = script.getIntAt(1, &platform->width) && script.getIntAt(2, &platform->height);
        script.closeTable();
    }
    if (!resolution)
        raiseMissing(kSource, 84, "config.lua: platform '" + platform->name + "' has no 'resolution' {width, height}");

    if (!script.getUnsigned("fullscreenFitType", &platform->fullscreenFitType))
        platform->fullscreenFitType = 0;
    if (!script.getFloat("fullscreenMinimalAspect", &platform->fullscreenMinimalAspect))
        platform->fullscreenMinimalAspect = 1.33f;
    mPlatforms.push_back(std::move(platform));
}

void ConfigManager::selectPlatform(const std::string& name)
{
    for (const auto& platform : mPlatforms)
    {
        if (platform->name == name)
        {
            mCurrentPlatform = platform.get();
            return;
        }
    }
    raiseError("VX", "Failed to find platform with specified name", kSource, 104);
}

// Goes by mCurrentPlatformName, which load sets, and not by mCurrentPlatform; selectPlatform
// changes only the pointer. The result points into the platform record, so it lives as long as
// that record.
const std::vector<std::string>* ConfigManager::getCurrentPlatformDirectories() const
{
    for (const auto& platform : mPlatforms)
    {
        if (platform->name == mCurrentPlatformName)
            return &platform->directories;
    }
    return nullptr;
}

void computeScreenFit(const Vector2<float>& virtualSize, const Vector2<float>& windowSize, std::int32_t fitType,
                      float minimalAspect, Vector2<float>& outSize, Vector2<float>& outOffset, float& outScale)
{
    // With no current platform the virtual size decides the axis order. A square counts as y
    // first, since the comparison is strict.
    bool xFirst = virtualSize.x > virtualSize.y;
    if (ConfigManager* config = ConfigManager::getSingletonPtr(); config && config->mCurrentPlatform)
        xFirst = config->mCurrentPlatform->width > config->mCurrentPlatform->height;

    // From here on A is the leading axis and B the other, so one set of formulas serves landscape
    // and portrait; the results are swapped back at the end.
    const float vA = xFirst ? virtualSize.x : virtualSize.y;
    const float vB = xFirst ? virtualSize.y : virtualSize.x;
    const float wA = xFirst ? windowSize.x : windowSize.y;
    const float wB = xFirst ? windowSize.y : windowSize.x;
    const float aV = vA / vB;
    const float aW = wA / wB;
    const float m = minimalAspect;
    float sA;
    float sB;
    if (fitType == 1)
    {
        if (m > aW)
        {
            sA = m * wA;
            sB = sA / aV;
        }
        else
        {
            // Fills axis B and lets A overflow. A virtual 1136x640 in a 1024x768 window with a
            // minimal aspect of 1.33 gives sB = 768, sA = 1363.2 and an A offset of -169.6.
            sB = wB;
            sA = wB * aV;
        }
    }
    else if (aV < aW)
    {
        // The window is relatively longer along A, so B limits the size. A virtual 1024x768 in
        // 1920x1080 becomes 1440x1080, with offset 240 and scale 1.40625.
        sB = wB;
        sA = aV * wB;
    }
    else
    {
        // Here A limits the size: 1024x768 in 1280x1024 becomes 1280x960 with a B offset of 32.
        // Equal aspects also come here and leave no bars.
        sA = wA;
        sB = wA / aV;
    }
    const float oA = (wA - sA) * 0.5f;
    const float oB = (wB - sB) * 0.5f;
    outScale = sA / vA;
    outSize = xFirst ? Vector2<float>(sA, sB) : Vector2<float>(sB, sA);
    outOffset = xFirst ? Vector2<float>(oA, oB) : Vector2<float>(oB, oA);
}

namespace {

// Truncation toward zero; NaN and out-of-range values (an empty viewport) give 0 or the nearest end.
std::int32_t truncateToInt(float value)
{
    // NaN is the one value that differs from itself.
    if (!(value == value))
        return 0;
    // As a float this limit rounds up to 2147483648, so every value that reaches the cast below
    // fits; casting one out of range would be undefined.
    if (value >= 2147483647.0f)
        return 2147483647;
    if (value <= -2147483648.0f)
        return -2147483647 - 1;
    return static_cast<std::int32_t>(value);
}

}  // namespace

void getScreenViewport(Vector2<float>& outSize, Vector2<float>& outOffset, float& outScale)
{
    const PlatformConfig* platform = ConfigManager::getSingleton()->mCurrentPlatform;
    const Vector2<float> virtualSize = platform ? Vector2<float>(float(platform->width), float(platform->height))
                                                : Vector2<float>(0.0f, 0.0f);
    // Preset to the virtual size, which stands in for the window when there is no host to ask.
    std::uint32_t width = static_cast<std::uint32_t>(virtualSize.x);
    std::uint32_t height = static_cast<std::uint32_t>(virtualSize.y);
    if (const ApplicationHost* host = getApplicationHost())
        host->getClientSize(width, height);
    computeScreenFit(virtualSize, Vector2<float>(float(width), float(height)),
                     platform ? static_cast<std::int32_t>(platform->fullscreenFitType) : 0,
                     platform ? platform->fullscreenMinimalAspect : 1.33f, outSize, outOffset, outScale);
}

void screenToVirtual(std::int32_t x, std::int32_t y, std::int32_t& outX, std::int32_t& outY)
{
    Vector2<float> size;
    Vector2<float> offset;
    float scale = 0.0f;
    getScreenViewport(size, offset, scale);
    const PlatformConfig* platform = ConfigManager::getSingleton()->mCurrentPlatform;
    const float virtualWidth = platform ? float(platform->width) : 0.0f;
    const float virtualHeight = platform ? float(platform->height) : 0.0f;
    // The offset is cut to whole pixels before the subtraction. With 1024x768 shown at 1440x1080
    // and offset 240, x = 960 gives 720 * 1024 / 1440 = 512. Pixels in the bars are not clamped: x
    // = 100 gives -99. Without a platform both results are 0.
    outX = truncateToInt(float(x - truncateToInt(offset.x)) * (virtualWidth / size.x));
    outY = truncateToInt(float(y - truncateToInt(offset.y)) * (virtualHeight / size.y));
}

}  // namespace VX
