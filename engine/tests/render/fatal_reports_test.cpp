// Every fatal error of the render layer names its module's own source: the device code, textures,
// the three image readers and the two sprite kinds.
#include "render/dds_image.h"
#include "render/fast_sprite.h"
#include "render/png_image.h"
#include "render/sprite.h"
#include "render/sprite_manager.h"
#include "render/vxt_image.h"

#include "fatal_reports.h"
#include "image_test_util.h"
#include "render_fixture.h"
#include "texture_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace VX {
namespace {

// Runs `use` on the test images plus a few broken files, a sprite script and the managers.
std::function<void()> withImages(std::function<void(test::TextureEnvironment&)> use)
{
    // Nothing is built until the returned function is called, and each call gets an environment of
    // its own. `use` is captured by copy because the parameter is gone by then.
    return [use] {
        // Maps the resource names the rows load by to files in the data root. 'none' and
        // 'none_lua' are left out on purpose: the rows for missing files and scripts rely on that.
        test::TextureEnvironment env("{name = 'junk_png', filename = '/junk.png'}, {name = 'type_vxt', filename = '/type.vxt'},"
                                     "{name = 'sprites_lua', filename = '/sprites.lua'},\n");
        env.data.root.write("junk.png", "not an image at all");
        std::vector<uint8_t> vxt = test::readFixture("tiled_4x8.vxt");
        // One byte of a real fixture is changed and the rest kept, so the load gets as far as the
        // image type before it fails, as the row for an unknown type expects.
        vxt[4] = 7;
        env.data.root.write("type.vxt", std::string(vxt.begin(), vxt.end()));
        // 'plain' has a size and no mesh settings; 'meshZero' asks for 0 x 1 cells, the case of
        // the mesh row. There is no table called 'none', which the row for a missing table needs.
        env.data.root.write("sprites.lua", "plain = { Size = {8, 8} } meshZero = { Mesh = { sizeX = 0, sizeY = 1 } }");
        use(env);
    };
}

std::function<void()> withSprites(std::function<void(SpriteManager<Sprite>&, SpriteManager<FastSprite>&)> use)
{
    // Built on withImages so that sprites.lua is already written when a row creates a sprite. The
    // managers are locals of the inner call, so they are destroyed before the environment they
    // work in.
    return withImages([use](test::TextureEnvironment&) {
        SpriteManager<Sprite> sprites;
        SpriteManager<FastSprite> fastSprites;
        use(sprites, fastSprites);
    });
}

// Each row holds a label, the action, the expected message and the source name the report must
// carry. The two rows for unreadable images leave the message empty and give their text in the
// last field instead.
TEST(RenderFatalReports, NameTheirSource)
{
    // Shared by the three probe rows: they ask for the same unlisted name in the same package, so
    // only the reported source tells them apart.
    const char* missing = "ERROR: file 'none' not found in package 'default'";
    test::expectFatalReports({
        {"PNG probe of a missing file", withImages([](auto&) { PngImage::isPngFile("none", "default"); }), missing, "png_image", 0},
        {"DDS probe of a missing file", withImages([](auto&) { DDSImage::isDdsFile("none", "default"); }), missing, "dds_image", 0},
        {"VXT probe of a missing file", withImages([](auto&) { VXTImage::isVxtFile("none", "default"); }), missing, "vxt_image", 0},
        {"PNG that is no PNG", withImages([](auto&) { PngImage().load("junk_png", "default"); }), "", "png_image", 0,
         "ERROR: junk_png: not a readable PNG image"},
        {"VXT of an unknown type", withImages([](auto&) { VXTImage().load("type_vxt", "default"); }), "", "vxt_image", 0,
         "ERROR: type_vxt: unknown VXT image type"},

        {"texture of no known kind", withImages([](auto& env) { env.manager->getTexture("sprites_lua", "default"); }),
         "Failed to load image", "texture_dx8", 0},
        {"unknown texture format",
         withImages([](auto& env) {
             // The third argument is the format, and 9 is the value the row expects to be refused.
             // No frame is rendered here, so the row has the pending uploads processed itself.
             env.manager->createEmptyTexture(4, 4, 9);
             env.manager->processPendingUploads();
         }),
         "Unknow texture format", "texture_dx8", 0},

        {"sprite script missing", withSprites([](auto& sprites, auto&) { sprites.createSprite("none_lua", "plain", "default"); }),
         "Failed to load script 'none_lua' from package 'default' ", "sprite", 0},
        {"sprite table missing", withSprites([](auto& sprites, auto&) { sprites.createSprite("sprites_lua", "none", "default"); }),
         "Failed to open table 'none' in script 'sprites_lua' from package 'default' ", "sprite", 0},
        {"sprite mesh of no cells", withSprites([](auto& sprites, auto&) { sprites.createSprite("sprites_lua", "meshZero", "default"); }),
         "Bad mesh size specified", "sprite", 0},
        {"sprite vertex outside the grid",
         withSprites([](auto& sprites, auto&) { sprites.createSprite("sprites_lua", "plain", "default")->getVertexUV(-1, 0); }),
         "Bad coordinates specified", "sprite", 0},
        {"fast sprite script missing",
         withSprites([](auto&, auto& fastSprites) { fastSprites.createSprite("none_lua", "plain", "default"); }),
         "Failed to load script 'none_lua' from package 'default' ", "fast_sprite", 0},

        {"no device at all",
         [] {
             test::RenderEnvironment env;
             // Hardware, mixed and software devices are all refused, and before init(): with one
             // of them still allowed, init() could get a device and the row would see no error.
             gfx::recordingConfig().refuseHardware = gfx::recordingConfig().refuseMixed = true;
             gfx::recordingConfig().refuseSoftware = true;
             env.render->init();
         },
         "ERROR! Failed to create DirectX device.", "render_system_dx8", 0},
        {"vertex shader for an unknown format",
         [] {
             // The last argument is the vertex format, where other tests pass kEngineVertexFormat.
             // init() is expected to get through with 0x35; the report should come from
             // createVertexShader, which has to find a declaration for that format.
             test::RenderEnvironment env(1024, 768, 1024, 768, 0x35);
             env.render->init();
             VertexShader shader;
             env.render->createVertexShader(&shader, "vs.1.1\nmov oPos, v0\n");
         },
         "Unknown vertex shader declaration!", "render_system_dx8", 0},
    });
}

} // namespace
} // namespace VX
