// Arbitrary bytes as a scene XML document and, after a line "====", as the XML sprite sheet its
// sprites are cut from: loaded, played, updated, copied and deleted. Malformed or missing parts of
// a scene are never errors; a sheet the sprite reader rejects is a (caught) fatal error. Nothing may
// read out of bounds or leak.
#include "../data_support/memory_files.h"
#include "animationeditor/marker.h"
#include "animationeditor/scene_format.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/sprite_xml_cache.h"
#include "core/data_root.h"
#include "core/engine_allocators.h"
#include "core/file.h"
#include "core/file_system.h"
#include "core/raise_error.h"
#include "render/sprite.h"
#include "render/sprite_manager.h"
#include "render/texture_manager.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace {

using fuzzdata::FatalError;
using fuzzdata::MemoryFile;

// An 8 x 8 gold texture every sprite of the sheet may name.
const unsigned char kImage[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
    0x08, 0x00, 0x00, 0x00, 0x08, 0x08, 0x06, 0x00, 0x00, 0x00, 0xc4, 0x0f, 0xbe, 0x8b, 0x00, 0x00, 0x00, 0x13, 0x49,
    0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0x38, 0xb1, 0xc5, 0xe6, 0x3f, 0x3e, 0xcc, 0x30, 0x32, 0x14, 0x00, 0x00, 0x97,
    0x9f, 0xad, 0xc1, 0x27, 0xca, 0xae, 0xd2, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// The names must agree along the chain: "/filelist.lua" leads directory "fuzz" to
// "/packages/fuzz.lua", whose entries give the ids and the paths that Reader::open compares by
// exact string.
const char kFileList[] = "directories = { fuzz = { { \"/packages/fuzz.lua\" } } }\n";
const char kPackage[] = "name = \"default\"\nfilelist = {\n"
                        "  { name = \"fuzz_xml\", filename = \"/fuzz.xml\" },\n"
                        "  { name = \"fuzz_sxml\", filename = \"/fuzz_sheet.xml\" },\n"
                        "  { name = \"fuzz_image\", filename = \"/fuzz.png\" },\n}\n";

class Reader : public VX::FileReader {
public:
    // Each call allocates a new MemoryFile; a path outside the five gives nullptr.
    VX::File* open(const std::string& path) override
    {
        if (path == "/filelist.lua")
            return new MemoryFile(kFileList);
        if (path == "/packages/fuzz.lua")
            return new MemoryFile(kPackage);
        // The length is passed explicitly because the image holds zero bytes, at which a plain
        // character pointer would end the string.
        if (path == "/fuzz.png")
            return new MemoryFile(std::string(reinterpret_cast<const char*>(kImage), sizeof kImage));
        if (path == "/fuzz.xml")
            return new MemoryFile(scene);
        if (path == "/fuzz_sheet.xml")
            return new MemoryFile(sheet);
        return nullptr;
    }
    // Replaced before each load, while the Reader itself lives for the whole process.
    std::string scene;
    std::string sheet;
};

Reader* environment()
{
    // The static initializer runs once, on the first accepted input; its singletons are shared by
    // later inputs and not deleted here.
    static Reader* reader = [] {
        auto* r = new Reader;
        VX::FileSystem* fileSystem = fuzzdata::startMemoryFileSystem(r);
        fileSystem->loadDirectory("fuzz");
        new VX::TextureManager;
        new VX::SpriteManager<VX::Sprite>;
        AE::sceneFormatVersion = 1;
        return r;
    }();
    return reader;
}

// Needs a loaded root, which stays the caller's; only the copy made here is deleted here.
void exercise(AE::ISceneNode& root)
{
    root.play(true);
    for (AE::Marker* marker : root.getMarkers())
        marker->play(true);
    // Steps 2 and 5 are long (0.25 s) and the other six 1/24 s, so 0.75 s pass in all, in uneven
    // frames.
    for (int i = 0; i < 8; ++i)
        root.update(i % 3 == 2 ? 0.25f : 1.0f / 24.0f);
    root.setTime(0.5f, true);
    root.getBoundingSize();
    root.hitTest(10.0f, 10.0f);
    std::unique_ptr<AE::ISceneNode> copy(root.clone(nullptr));
    copy->update(0.1f);
    root.stopMarkers(true, true);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16))
        return 0;
    Reader* reader = environment();
    const std::string input(reinterpret_cast<const char*>(data), size);
    // For "<a/>\n====\n<b/>" split is 4, the scene is "<a/>" and the sheet starts at 10, past the
    // six separator characters. Without a separator, npos makes the whole input the scene.
    const std::size_t split = input.find("\n====\n");
    reader->scene = input.substr(0, split);
    // The npos test is needed: npos + 6 would wrap round to 5 and take part of the scene as the
    // sheet.
    reader->sheet = split == std::string::npos ? std::string() : input.substr(split + 6);
    try {
        // Owned inside the try block, so the tree is gone before the cleanup below, even when
        // exercise throws.
        std::unique_ptr<AE::ISceneNode> root(AE::loadScene("fuzz_xml"));
        if (root)
            exercise(*root);
    } catch (const FatalError&) {
    }
    // Reached after a caught error too. The ids stay the same while the sheet's text changes with
    // each input, so nothing cached may carry over.
    AE::clearSpriteXmlCache();
    VX::TextureManager::getSingleton()->deleteFreedTextures();
    return 0;
}
