#pragma once
// A data root holding the image fixtures under package "default" (resource name = file name with
// '.' turned into '_', e.g. "rgba8_png"), a recording device and a texture manager that uses it.
#include "../core/data_fixture.h"

#include "platform/device/recording_device.h"
#include "render/texture.h"
#include "render/texture_manager.h"

#include <filesystem>
#include <memory>
#include <string>

namespace VX::test {

inline std::string resourceName(std::string file) {
    for (char& c : file) {
        if (c == '.') {
            c = '_';
        }
    }
    return file;
}

class TextureEnvironment {
public:
    // `extraLua` adds package-list entries (Lua table items) and `files` more loose files.
    explicit TextureEnvironment(const std::string& extraEntries = "") {
        std::string entries;
        for (const auto& entry : std::filesystem::directory_iterator(VX_TEST_DATA_DIR)) {
            const std::string file = entry.path().filename().string();
            data.root.write("img/" + file, readAllBytes(entry.path()));
            entries += "{name = '" + resourceName(file) + "', filename = '/img/" + file + "'},\n";
        }
        data.root.write("filelist.lua", "directories = { pc = { {'/list.lua'} } }");
        data.root.write("list.lua", "name = 'default'\nfilelist = {\n" + entries + extraEntries + "}\n");
        data.start();
        data.fs().loadDirectory("pc");

        gfx::PresentParameters params;
        params.backBufferWidth = 64;
        params.backBufferHeight = 32;
        params.backBufferFormat = gfx::Format::X8R8G8B8;
        params.windowed = true;
        gfx::Caps caps{gfx::vertexShaderVersion(1, 1), gfx::pixelShaderVersion(1, 4), 4096, 4096};
        device = std::make_unique<gfx::RecordingDevice>(params, caps, gfx::CreateFlag::HardwareVertexProcessing);
        manager = std::make_unique<TextureManager>();
        manager->setDevice(device.get(), 1024, 768);
    }
    ~TextureEnvironment() {
        manager.reset();
    }

    // The bytes the device texture received (its CPU copy).
    static const std::vector<uint8_t>& deviceBytes(const Texture& texture) {
        return static_cast<gfx::CommonTexture*>(texture.getHandle())->staging();
    }

    DataEnvironment data;
    std::unique_ptr<gfx::RecordingDevice> device;
    std::unique_ptr<TextureManager> manager;
};

}  // namespace VX::test
