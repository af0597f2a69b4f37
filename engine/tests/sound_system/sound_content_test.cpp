/*
 * Plays the sounds of the built content one after another and listens to each through the loopback
 * output. The data root is pointed at the media directory before the file system and configuration
 * load, and put back after both are gone. The test is skipped where the sound table is absent.
 */
#include <filesystem>

#include "core/config_manager.h"
#include "core/data_root.h"
#include "core/file_system.h"
#include "sound_fixture.h"

namespace VX {
namespace {

using ShippedSounds = test::SoundFixture;

// The game's own sound table and sounds, as the content build leaves them beside the programs.
TEST_F(ShippedSounds, EverySoundOfTheTableLoadsAndIsHeard) {
    const std::string media = VX_BINARY_DIR "/bin/media/";
    if (!std::filesystem::exists(media + "sound_resources.lua")) {
        GTEST_SKIP() << "the content is not built";
    }
    const std::string oldRoot = gDataRoot;
    gDataRoot = media;
    {
        FileSystem fileSystem;
        ConfigManager config;
        config.load();
        fileSystem.loadFileLocations();
        ASSERT_TRUE(manager->loadSoundResources("sound_resources_lua", "default"));
        EXPECT_NE(manager->getSoundIndex("button_clicked_sound"), 0);
        int loaded = 0;
        // Index 0 means no sound, so the walk starts at 1 and passes over unused indices.
        for (int32_t index = 1; index < SoundManager::kResourceCount; ++index) {
            SoundResource* resource = manager->getResource(index);
            if (!resource) {
                continue;
            }
            ++loaded;
            SCOPED_TRACE(index);
            EXPECT_GT(resource->getChunkCount(), 0u);
            const int32_t handle = manager->playSoundByIndex(index);
            ASSERT_NE(handle, 0);
            // A low threshold is enough to tell real output from silence.
            EXPECT_GT(output.renderPeak(4096), 0.01f);
            manager->stopSound(handle);
            // Gives the stopped sound time to be reaped before the next one is measured.
            updateTimes(7);
        }
        EXPECT_GT(loaded, 0);
        EXPECT_FALSE(log.contains("Sound", "WARNING"));
    }
    gDataRoot = oldRoot;
}

} // namespace
} // namespace VX
