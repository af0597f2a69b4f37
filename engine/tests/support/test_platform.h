#pragma once
// The configuration's current platform for a test: a virtual screen of the test's size, as a
// configuration script would name it.
#include "core/config_manager.h"

#include <cstdint>
#include <memory>
#include <string>

namespace VX::test {

inline void useTestPlatform(ConfigManager& config, const std::string& name, std::int32_t width, std::int32_t height)
{
    auto platform = std::make_unique<PlatformConfig>();
    platform->name = name;
    platform->width = width;
    platform->height = height;
    config.mCurrentPlatform = platform.get();
    config.mPlatforms.push_back(std::move(platform));
}

} // namespace VX::test
