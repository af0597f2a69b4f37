// Sharing, counting, upload and deletion of textures, against the recording device.
#include "render/texture_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "image_test_util.h"
#include "render/png_image.h"
#include "render/vxt_image.h"
#include "texture_fixture.h"

namespace VX {
namespace {

using test::readFixture;
using test::TextureEnvironment;

// An image with whatever pixels a test hands it.
class RawImage : public Image {
public:
    // Takes size and pixels as they come, without checking that they agree, so a test can claim
    // more pixels than it supplies.
    RawImage(int32_t format, uint32_t w, uint32_t h, std::vector<uint8_t> pixels) {
        mFormat = format;
        mWidth = w;
        mHeight = h;
        mPixels = std::move(pixels);
    }
    int load(const std::string&, const std::string&) override { return 0; }
    uint32_t getPitch() const override { return mWidth * 4; }
};

// Turns RGBA bytes into the order of an A8R8G8B8 device texture in memory: 10, 20, 30, 40 becomes
// 30, 20, 10, 40. Working on a by-value copy leaves the caller's data alone, and the i + 3 bound
// skips an incomplete last pixel.
std::vector<uint8_t> swapRedBlue(std::vector<uint8_t> rgba) {
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        std::swap(rgba[i], rgba[i + 2]);
    }
    return rgba;
}

// The memory count's view: every stored texture with its device bytes, whether it is a render
// texture, and whether its decoded image is still kept (only until its upload).
TEST(TextureManager, ListsWhatItHoldsForAMemoryCount) {
    TextureEnvironment env;
    Texture* image = env.manager->getTexture("rgba8_png", "default");
    Texture* target = env.manager->createRenderTexture(TF_A8R8G8B8, 8, 4);
    // Asks for a fresh list on each call, so the result reflects the manager's state at that
    // moment. A missing name records a failure and yields an empty entry, which lets the test
    // carry on.
    const auto find = [&](const std::string& name) {
        for (const TextureManager::Held& held : env.manager->listHeld())
            if (held.name == name)
                return held;
        ADD_FAILURE() << name << " is not listed";
        return TextureManager::Held{};
    };
    ASSERT_EQ(env.manager->listHeld().size(), 2u);
    TextureManager::Held held = find("rgba8_png");
    EXPECT_EQ(held.package, "default");
    EXPECT_EQ(held.bytes, 60u);
    EXPECT_TRUE(held.image) << "decoded, not yet uploaded";
    EXPECT_FALSE(held.render);
    env.manager->processPendingUploads();
    EXPECT_FALSE(find("rgba8_png").image) << "the upload drops the decoded copy";
    // The render texture is looked for by its flag because its name contains a running number that
    // this test does not know.
    bool listed = false;
    for (const TextureManager::Held& each : env.manager->listHeld())
        if (each.render) {
            listed = true;
            EXPECT_EQ(each.bytes, 8u * 4u * 4u);
            EXPECT_FALSE(each.image);
        }
    EXPECT_TRUE(listed);
    // Both ways out end the listing at once, although the objects themselves wait for the next
    // pass to be deleted.
    env.manager->destroyTexture(target);
    env.manager->releaseTexture(image);
    EXPECT_TRUE(env.manager->listHeld().empty());
}

TEST(TextureManager, SharesByNameAndCountsEveryHolder) {
    TextureEnvironment env;
    Texture* a = env.manager->getTexture("rgba8_png", "default");
    Texture* b = env.manager->getTexture("rgba8_png", "default");
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->getRefCount(), 2);
    EXPECT_EQ(env.manager->getPendingCount(), 1u) << "the second call must not load again";
    EXPECT_EQ(env.manager->findTexture("rgba8_png", "default"), a);
    EXPECT_EQ(env.manager->findTexture("rgba8_png", "other"), nullptr);
    // The bytes count once per texture, not once per holder: two references, still 60.
    EXPECT_EQ(env.manager->getCurrentBytes(), 60u);

    env.manager->releaseTexture(a);
    EXPECT_EQ(env.manager->findTexture("rgba8_png", "default"), a);
    // The second release brings the count to 0. The name is free again and the current bytes drop
    // to 0, while the peak keeps the highest total reached.
    env.manager->releaseTexture(b);
    EXPECT_EQ(env.manager->findTexture("rgba8_png", "default"), nullptr);
    EXPECT_EQ(env.manager->getCurrentBytes(), 0u);
    EXPECT_EQ(env.manager->getPeakBytes(), 60u);
    // Released while waiting for its upload: off the queue, never uploaded.
    EXPECT_EQ(env.manager->getPendingCount(), 0u);
    // A released texture moves to the free list and is deleted by the next processPendingUploads.
    EXPECT_EQ(env.manager->getFreeCount(), 1u);
    env.manager->processPendingUploads();
    EXPECT_EQ(env.manager->getFreeCount(), 0u);
    EXPECT_TRUE(env.device->callsStartingWith("createTexture").empty());

    // Neither a texture the manager does not hold nor null changes anything.
    Texture stranger;
    env.manager->releaseTexture(&stranger);
    env.manager->releaseTexture(nullptr);
    env.manager->destroyTexture(nullptr);
}

TEST(TextureManager, AReleasedTextureAskedForAgainIsANewOneAndTheOldLivesUntilFrameEnd) {
    TextureEnvironment env;
    Texture* first = env.manager->getTexture("rgb8_png", "default");
    env.manager->processPendingUploads();
    ASSERT_TRUE(first->isReady());
    env.manager->releaseTexture(first);
    // Still valid for the rest of the frame: its device texture is there until the pass.
    EXPECT_NE(first->getHandle(), nullptr);
    // The released texture can no longer be found by name, so this loads the file again into a new
    // object with a count of 1 and its own upload still to come.
    Texture* second = env.manager->getTexture("rgb8_png", "default");
    EXPECT_EQ(second->getRefCount(), 1);
    EXPECT_FALSE(second->isReady());
    EXPECT_EQ(env.manager->getFreeCount(), 1u);
    env.manager->processPendingUploads();
    EXPECT_EQ(env.manager->getFreeCount(), 0u);
    EXPECT_TRUE(second->isReady());
    // One call for each of the two objects: the new texture does not take over the old one's
    // device texture.
    EXPECT_EQ(env.device->callsStartingWith("createTexture").size(), 2u);
}

TEST(TextureManager, DestroyIgnoresTheCountAndTotalsNeverGoNegative) {
    TextureEnvironment env;
    Texture* t = env.manager->getTexture("rgba8_png", "default");
    // Raises the count to 2, so a plain release would leave the texture held; destroyTexture
    // removes it all the same.
    t->addRef();
    env.manager->destroyTexture(t);
    EXPECT_EQ(env.manager->findTexture("rgba8_png", "default"), nullptr);
    EXPECT_EQ(env.manager->getCurrentBytes(), 0u);
    // The pointer is still valid here because deletion waits for the next pass. The free count
    // stays at 1, so the texture is not queued for deletion twice.
    env.manager->releaseTexture(t);  // no longer held: ignored
    EXPECT_EQ(env.manager->getFreeCount(), 1u);

    // An empty texture counts w x h x 4 bytes; removing it never takes the total below 0.
    Texture* empty = env.manager->createEmptyTexture(4, 4, TF_L8);
    EXPECT_EQ(env.manager->getCurrentBytes(), 64u);
    env.manager->destroyTexture(empty);
    EXPECT_EQ(env.manager->getCurrentBytes(), 0u);
}

// Each image kind reaches the device in the format and byte order it needs.
struct UploadCase {
    const char* resource;
    const char* expected;  // RGBA fixture, or null when the payload is compared
    gfx::Format format;
    friend std::ostream& operator<<(std::ostream& out, const UploadCase& c) { return out << c.resource; }
};

class Uploads : public ::testing::TestWithParam<UploadCase> {};

TEST_P(Uploads, ReachTheDeviceInTheirFormat) {
    const UploadCase& c = GetParam();
    TextureEnvironment env;
    Texture* t = env.manager->getTexture(c.resource, "default");
    ASSERT_NE(t->getImage(), nullptr);
    // Copied before the pass, because the image and its pixels are gone once the upload is done.
    const std::vector<uint8_t> payload(t->getImage()->getPixels(),
                                       t->getImage()->getPixels() + t->getImage()->getSize());
    env.manager->processPendingUploads();
    ASSERT_TRUE(t->isReady());
    EXPECT_EQ(t->getImage(), nullptr) << "the image is dropped after the upload";
    EXPECT_EQ(env.manager->getPendingCount(), 0u);
    const gfx::SurfaceDesc desc = t->getHandle()->getLevelDesc(0);
    EXPECT_EQ(desc.format, c.format);
    // Image textures live in the managed pool, unlike render textures, which are checked further
    // down to be in the default pool.
    EXPECT_EQ(desc.pool, gfx::Pool::Managed);
    EXPECT_EQ(desc.width, t->getWidth());
    EXPECT_EQ(desc.height, t->getHeight());
    const std::vector<uint8_t>& bytes = TextureEnvironment::deviceBytes(*t);
    if (c.expected) {
        // The fixture holds RGBA while the device keeps blue first, hence the swap.
        EXPECT_EQ(bytes, swapRedBlue(readFixture(c.expected)));
    } else {
        // DXT1 packs a 4 x 4 block into 8 bytes, DXT3 and DXT5 both into 16, so the DXT5 size
        // serves DXT3 too. Partial blocks count whole: 6 x 6 pixels in DXT5 need 2 x 2 blocks, or
        // 64 bytes. The payload is compared over this first level alone, so further levels in it
        // do not matter.
        const size_t level0 = compressedLevelSize(
            c.format == gfx::Format::DXT1 ? IMAGE_FORMAT_DXT1 : IMAGE_FORMAT_DXT5, t->getWidth(), t->getHeight());
        ASSERT_EQ(bytes.size(), level0);
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), payload.begin()));
    }
}

INSTANTIATE_TEST_SUITE_P(
    ImageKinds, Uploads,
    ::testing::Values(UploadCase{"rgb8_png", "rgb8.rgba", gfx::Format::A8R8G8B8},
                      UploadCase{"palette_trns_png", "palette_trns.rgba", gfx::Format::A8R8G8B8},
                      UploadCase{"grey_alpha8_png", "grey_alpha8.rgba", gfx::Format::A8R8G8B8},
                      UploadCase{"tiled_8x16_vxt", "tiled_8x16.rgba", gfx::Format::A8R8G8B8},
                      UploadCase{"palette_32x16_vxt", "palette_32x16.rgba", gfx::Format::A8R8G8B8},
                      UploadCase{"p8_dds", "p8.rgba", gfx::Format::A8R8G8B8},
                      UploadCase{"dxt1_dds", nullptr, gfx::Format::DXT1},
                      UploadCase{"dxt3_dds", nullptr, gfx::Format::DXT3},
                      UploadCase{"dxt5_dds", nullptr, gfx::Format::DXT5},
                      UploadCase{"dxt5_6x6_dds", nullptr, gfx::Format::DXT5}),
    [](const auto& info) { return std::string(info.param.resource); });

TEST(TextureManager, AnUploadThatFailsIsSkippedInsteadOfRetriedForEver) {
    TextureEnvironment env;
    // Wider than the device allows: creation fails.
    Texture* wide = env.manager->createTextureFromImage(
        std::make_unique<RawImage>(IMAGE_FORMAT_RGBA, 8192, 1, std::vector<uint8_t>(8192 * 4, 7)), "wide", "default");
    // Claims more pixels than it has: must not be read past its bytes.
    Texture* short_ = env.manager->createTextureFromImage(
        std::make_unique<RawImage>(IMAGE_FORMAT_RGBA, 4, 4, std::vector<uint8_t>(63, 7)), "short", "default");
    // Queued behind the two failing textures, to show that a failure does not end the pass for
    // those after it.
    Texture* good = env.manager->getTexture("rgba8_png", "default");
    test::ScopedLogCapture log;
    env.manager->processPendingUploads();
    EXPECT_FALSE(wide->isReady());
    EXPECT_FALSE(short_->isReady());
    EXPECT_TRUE(good->isReady());
    // Failed textures leave the queue as well; otherwise the manager would try them again in each
    // pass.
    EXPECT_EQ(env.manager->getPendingCount(), 0u);
    EXPECT_TRUE(log.hasError());
    // Still held and counted until released, then deleted as usual.
    env.manager->releaseTexture(wide);
    env.manager->releaseTexture(short_);
    // The second pass has nothing left to upload and deletes the two textures just released.
    env.manager->processPendingUploads();
    EXPECT_EQ(env.manager->getFreeCount(), 0u);
}

TEST(TextureManager, BrokenImagesGiveTexturesThatNeverGetReady) {
    TextureEnvironment env(
        "{name = 'broken_vxt', filename = '/bad/broken.vxt'}, {name = 'cut_dds', filename = '/bad/cut.dds'},\n");
    std::vector<uint8_t> vxt = readFixture("tiled_8x8.vxt");
    // Cuts the files short. A DDS file has 128 bytes of magic and header, so 140 bytes leave 12 of
    // data, less than a single 16-byte DXT5 block.
    vxt.resize(100);
    std::vector<uint8_t> dds = readFixture("dxt5.dds");
    dds.resize(140);
    // The files are written after the environment has read its package list but before the
    // textures are asked for, which is when they are opened.
    env.data.root.write("bad/broken.vxt", std::string(vxt.begin(), vxt.end()));
    env.data.root.write("bad/cut.dds", std::string(dds.begin(), dds.end()));
    test::ScopedLogCapture log;
    // A file that exists but cannot be decoded is not fatal: the caller still gets a texture
    // object, which logs a failure and simply never becomes ready.
    Texture* a = env.manager->getTexture("broken_vxt", "default");
    Texture* b = env.manager->getTexture("cut_dds", "default");
    EXPECT_TRUE(log.contains("Failed to load VXT image broken_vxt"));
    EXPECT_TRUE(log.contains("Failed to load DDS image cut_dds", "ERROR"));
    env.manager->processPendingUploads();
    EXPECT_FALSE(a->isReady());
    EXPECT_FALSE(b->isReady());
    EXPECT_EQ(env.manager->getPendingCount(), 0u);
}

TEST(TextureManager, MissingAndUnknownFilesAreFatal) {
    TextureEnvironment env("{name = 'text_file', filename = '/img/make_images.py'},\n");
    // Turns a fatal error into a FatalError exception, so the test can go on and read the report.
    // If getTexture returned normally, FAIL would end the test.
    test::ScopedFatalCapture fatal;
    try {
        env.manager->getTexture("nothing", "default");
        FAIL() << "a missing file must be fatal";
    } catch (const test::FatalError& e) {
        EXPECT_NE(e.report.find("ERROR: file 'nothing' not found in package 'default'"), std::string::npos) << e.report;
    }
    try {
        env.manager->getTexture("text_file", "default");
        FAIL() << "an unknown kind of file must be fatal";
    } catch (const test::FatalError& e) {
        EXPECT_NE(e.report.find("Failed to load image"), std::string::npos) << e.report;
    }
    // The failed request must not leave an entry behind that a later call would find by name.
    EXPECT_EQ(env.manager->findTexture("nothing", "default"), nullptr);
}

TEST(TextureManager, RenderTexturesAreReadyAtOnceAndKeepCountingAcrossResets) {
    TextureEnvironment env;
    test::ScopedLogCapture log;
    Texture* scene = env.manager->createRenderTexture(TF_BACK_BUFFER, 0, 0);
    Texture* distortion = env.manager->createRenderTexture(TF_BACK_BUFFER, 0, 0);
    EXPECT_TRUE(scene->isReady());
    EXPECT_EQ(scene->getUsage(), TU_RENDER_TEXTURE);
    // Size 0 fits the smaller of the virtual screen (1024 x 768) and the viewport (64 x 32).
    EXPECT_EQ(scene->getWidth(), 64u);
    EXPECT_EQ(scene->getHeight(), 32u);
    EXPECT_EQ(scene->getByteSize(), 64u * 32 * 4);
    const gfx::SurfaceDesc desc = scene->getHandle()->getLevelDesc(0);
    // TF_BACK_BUFFER takes over the back buffer's format, which the environment sets to X8R8G8B8.
    EXPECT_EQ(desc.format, gfx::Format::X8R8G8B8);
    EXPECT_EQ(desc.pool, gfx::Pool::Default);
    EXPECT_EQ(desc.usage, gfx::Usage::RenderTarget);

    // The running number is read from the log instead of assumed to be 0, since render textures
    // made earlier in the same process may have used numbers already. The first matching line
    // belongs to scene; distortion follows with the next number.
    int firstNumber = -1;
    for (const std::string& line : log.lines()) {
        if (sscanf(line.c_str(), "Creating render texture... (rendertexture%d)", &firstNumber) == 1) {
            break;
        }
    }
    ASSERT_GE(firstNumber, 0);
    EXPECT_EQ(env.manager->findTexture("rendertexture" + std::to_string(firstNumber), "default"), scene);
    EXPECT_EQ(env.manager->findTexture("rendertexture" + std::to_string(firstNumber + 1), "default"), distortion);

    // A device reset: the render textures give up their device textures and make new ones.
    env.manager->destroyDeviceTextures();
    EXPECT_EQ(scene->getHandle(), nullptr);
    env.manager->restoreDeviceTextures();
    EXPECT_NE(scene->getHandle(), nullptr);
    // The render system then replaces them: the new names take the next numbers.
    env.manager->destroyTexture(scene);
    env.manager->destroyTexture(distortion);
    // Even with both textures deleted their numbers are not used again: the next one gets
    // firstNumber + 2.
    env.manager->deleteFreedTextures();
    Texture* next = env.manager->createRenderTexture(TF_BACK_BUFFER, 16, 8);
    EXPECT_EQ(env.manager->findTexture("rendertexture" + std::to_string(firstNumber + 2), "default"), next);
    EXPECT_EQ(next->getWidth(), 16u);
    env.manager->processPendingUploads();  // only drops it from the queue
    EXPECT_EQ(env.manager->getPendingCount(), 0u);
}

TEST(TextureManager, EmptyTexturesAreMadeAtTheNextPassAndFilledByCopies) {
    TextureEnvironment env;
    Texture* luma = env.manager->createEmptyTexture(4, 2, TF_L8);
    Texture* rgba = env.manager->createEmptyTexture(2, 2, TF_A8R8G8B8);
    EXPECT_FALSE(luma->isReady());
    const uint8_t one[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // copyPixels returns 1 when it refuses and 0 when it has copied.
    EXPECT_EQ(luma->copyPixels(one, PL_ONE_BYTE, 4, 2), 1) << "no device texture yet";
    env.manager->processPendingUploads();
    ASSERT_TRUE(luma->isReady());
    EXPECT_EQ(luma->getHandle()->getLevelDesc(0).format, gfx::Format::L8);

    // A source wider than the texture: only the texture's width of each packed row is copied.
    const uint8_t wide[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // Source rows are 6 bytes long, so the second row starts at value 7. Taking 4 from each row
    // gives 1 to 4 and 7 to 10; reading on without the source width would give 5 to 8 for the
    // second row.
    EXPECT_EQ(luma->copyPixels(wide, PL_ONE_BYTE, 6, 2), 0);
    EXPECT_EQ(TextureEnvironment::deviceBytes(*luma), (std::vector<uint8_t>{1, 2, 3, 4, 7, 8, 9, 10}));

    // Four bytes per pixel are swapped to the device order; a layout of another width is refused.
    const uint8_t px[16] = {10, 20, 30, 40, 11, 21, 31, 41, 12, 22, 32, 42, 13, 23, 33, 43};
    EXPECT_EQ(rgba->copyPixels(px, PL_RGBA, 2, 2), 0);
    EXPECT_EQ(TextureEnvironment::deviceBytes(*rgba),
              (std::vector<uint8_t>{30, 20, 10, 40, 31, 21, 11, 41, 32, 22, 12, 42, 33, 23, 13, 43}));
    // The refusal works in both directions: one byte per pixel into a four-byte texture, and four
    // bytes into a one-byte texture.
    EXPECT_EQ(rgba->copyPixels(px, PL_ONE_BYTE, 2, 2), 1);
    EXPECT_EQ(luma->copyPixels(px, PL_RGBA, 2, 2), 1);
}

TEST(TextureManager, AnUnknownFormatCodeIsFatalAtUpload) {
    TextureEnvironment env;
    // Creating the texture accepts the code, since no device texture is made yet. The code is
    // looked at in the pass, so that is where the error appears.
    env.manager->createEmptyTexture(4, 4, 9);
    test::ScopedFatalCapture fatal;
    try {
        env.manager->processPendingUploads();
        FAIL() << "format code 9 must be fatal";
    } catch (const test::FatalError& e) {
        EXPECT_NE(e.report.find("Unknow texture format"), std::string::npos) << e.report;
    }
}

TEST(TextureManager, ATextureFromAnImageIsSharedByName) {
    TextureEnvironment env;
    const std::vector<uint8_t> file = readFixture("rgba_100x60.png");
    auto image = std::make_unique<PngImage>();
    ASSERT_TRUE(image->decode(file.data(), file.size()));
    // Pads 100 x 60 up to 128 x 64, which explains the byte size below: 128 * 64 * 4 = 32768.
    ASSERT_EQ(image->padToPowerOfTwo(), 0);
    Texture* logo = env.manager->createTextureFromImage(std::move(image), "logo", "default");
    EXPECT_EQ(logo->getWidth(), 128u);
    EXPECT_EQ(logo->getByteSize(), 32768u);
    // The name is taken, so the manager returns the existing texture with one more reference and
    // does not use the empty image passed in.
    Texture* again = env.manager->createTextureFromImage(std::make_unique<PngImage>(), "logo", "default");
    EXPECT_EQ(again, logo);
    EXPECT_EQ(logo->getRefCount(), 2);
    env.manager->processPendingUploads();
    EXPECT_TRUE(logo->isReady());
}

TEST(TextureManager, ShutdownDestroysEverythingLeft) {
    TextureEnvironment env;
    env.manager->getTexture("rgba8_png", "default");
    Texture* freed = env.manager->getTexture("rgb8_png", "default");
    env.manager->processPendingUploads();
    // The released texture waits on the free list when the manager goes. The total printed on
    // shutdown leaves it out and counts the two still held: one image and one render texture.
    env.manager->releaseTexture(freed);
    env.manager->createRenderTexture(TF_A8R8G8B8, 8, 8);
    // The capture surrounds just the destruction, so the comparison sees nothing but the
    // destructor's output.
    testing::internal::CaptureStdout();
    env.manager.reset();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "total textures 2 \n");
}

// Loading threads ask for and give back textures while the main thread runs its end-of-frame pass
// (run under ThreadSanitizer to check the locking).
TEST(TextureManager, LoadersAndTheUploadPassShareTexturesSafely) {
    TextureEnvironment env;
    const char* names[] = {"rgb8_png", "rgba8_png", "tiled_8x8_vxt", "dxt5_dds", "grey8_png"};
    std::atomic<bool> stop{false};
    std::vector<std::thread> loaders;
    for (int t = 0; t < 4; ++t) {
        loaders.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                // The start index shifts with the thread and the step, so the four loaders keep
                // meeting on the same five names, while a and b always differ within one step.
                Texture* a = env.manager->getTexture(names[(t + i) % 5], "default");
                Texture* b = env.manager->getTexture(names[(t + i + 1) % 5], "default");
                // The extra reference keeps a held across its first release. Each step takes two
                // references to a and one to b and gives back exactly as many, so the totals at
                // the end must be zero.
                a->addRef();
                env.manager->releaseTexture(a);
                env.manager->releaseTexture(b);
                env.manager->releaseTexture(a);
            }
        });
    }
    // Joining happens on a thread of its own, so the main thread can keep running passes while the
    // loaders work. The flag is atomic because one thread sets it while the other polls it.
    std::thread waiter([&] {
        for (auto& l : loaders) {
            l.join();
        }
        stop = true;
    });
    while (!stop) {
        env.manager->processPendingUploads();
    }
    waiter.join();
    // Textures released after the loop's last pass may still be on the free list; this pass
    // deletes them before the counts are checked.
    env.manager->processPendingUploads();
    for (const char* name : names) {
        EXPECT_EQ(env.manager->findTexture(name, "default"), nullptr) << name;
    }
    EXPECT_EQ(env.manager->getCurrentBytes(), 0u);
    EXPECT_EQ(env.manager->getPendingCount(), 0u);
    EXPECT_EQ(env.manager->getFreeCount(), 0u);
}

}  // namespace
}  // namespace VX
