// Level files of arbitrary bytes loaded onto a field and played for two seconds with presses,
// drags and destructions: a broken level is refused with a clear line; nothing may crash, hang or
// touch memory outside the field's grids.
// Where the build holds its media (FIELD_LEVEL_MEDIA), the level plays over it, so that the element
// blocks find their scenes, sprites and chip behaviours and are read to the end; without it, over
// the small in-memory field of the other field targets. Seeds: corpus/ (the shipped levels and a
// level of every element kind, minimised) and field_level.dict's element keys and type names.
// As a mode plays one level after another, one mode with its field and interface loaded once takes
// every input: an input pays for its level only, so the fuzzer runs hundreds of them a second.
#include "../field_support/field_fuzz_environment.h"

#include "animationeditor/scene_format.h"
#include "animationeditor/sprite_xml_cache.h"
#include "core/config_manager.h"
#include "render/sprite_manager.h"
#include "render/texture_manager.h"
#include "text/text_manager.h"

#include "game/services/task_manager.h"
#include "game/game_field/chip.h"
#include "game/game_field/field_random.h"
#include "game/game_field/game_field.h"
#include "game/game_field/swap_field_controller.h"
#include "game/game_modes/basic_gamefield_extension/basic_gamefield_extension.h"

#include <filesystem>
#include <string>

#ifndef FIELD_LEVEL_MEDIA
#define FIELD_LEVEL_MEDIA ""
#endif

namespace {

// The level's bytes under a path no media file has, the resource "level_xml" mapped to it.
constexpr char kFuzzLevelPath[] = "@fuzz_level_xml";

// Created once per process: the shipped media's file system with the input served beside it, or
// null when the build has no media.
fieldfuzz::MemoryReader* shippedMedia()
{
    static fieldfuzz::MemoryReader* reader = []() -> fieldfuzz::MemoryReader* {
        const std::string media = FIELD_LEVEL_MEDIA;
        if (media.empty() || !std::filesystem::exists(media + "config.lua"))
            return nullptr;
        auto* memory = new fieldfuzz::MemoryReader;
        VX::FileSystem* files = fuzzdata::startMemoryFileSystem(memory);
        gDataRoot = media;
        auto* config = new VX::ConfigManager;
        config->load();
        files->loadFileLocations();
        files->mapFile("default", "level_xml", std::string("/") + kFuzzLevelPath);
        (new VX::TextManager)->loadLocalization();
        new VX::TextureManager;
        new VX::SpriteManager<VX::Sprite>;
        AE::sceneFormatVersion = 1; // the game's scenes, as the game application sets it
        return memory;
    }();
    return reader;
}

// The mode every input plays on, its resources loaded once.
struct Stage
{
    TaskManager tasks;
    BasicGameFieldExtension mode;
};

// Left standing at the process's end, as the media are.
Stage* gStage = nullptr;

Stage& stage()
{
    if (!gStage) {
        gStage = new Stage;
        gStage->mode.loadResources(&gStage->tasks);
    }
    return *gStage;
}

void play(Stage& on, const uint8_t* data, size_t size)
{
    BasicGameFieldExtension& mode = on.mode;
    GameField& field = *mode.mGameField;
    mode.loadLevel("level_xml");
    mode.activate();
    mode.mGamefieldAlpha = 1.0f;
    field.mAppearancePhase = 3;
    // Two seconds of play in frames of a slow machine: each frame costs the same whatever its length.
    const float dt = 0.1f;
    for (int frame = 0; frame < 20; ++frame)
    {
        if (frame % 4 == 2)
        {
            // A press on a cell and one beside it, from the input's own bytes.
            const int column = size ? data[frame % size] % 9 - 1 : 0;
            const int row = size ? data[(frame + 1) % size] % 9 : 0;
            const VX::Vector2<float> at = field.cellTopLeft(float(column) + 0.5f, float(row) + 0.5f);
            field.mFieldController->onPress(at);
            field.mFieldController->onPress(at + VX::Vector2<float>(90.0f, 0.0f));
            field.mFieldController->onRelease();
            if (Cell* cell = field.getCell(column, row))
                field.destroyChip(cell->chip, true, false);
        }
        mode.update(dt);
        on.tasks.update(dt);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string level(reinterpret_cast<const char*>(data), std::min<size_t>(size, 1 << 16));
    if (fieldfuzz::MemoryReader* media = shippedMedia())
        media->set(kFuzzLevelPath, level);
    else
        fieldfuzz::environment().set("level_xml", level);
    FieldRandom::useFixedSeed(size);
    try
    {
        Stage& on = stage();
        play(on, data, size);
        // As a mode leaves a level: its tasks go with it.
        on.tasks.removeTasks(true);
        on.mode.unloadLevel();
    }
    catch (const fieldfuzz::FatalError&)
    {
        // Stopped half way, the mode is not played on: the next input gets a new one.
        delete gStage;
        gStage = nullptr;
    }
    AE::clearSpriteXmlCache(); // the level's sheets, as the mode clears them between levels
    // No frame ends here: the textures the level let go are deleted as the end of a frame would.
    if (VX::TextureManager* textures = VX::TextureManager::getSingletonPtr())
        textures->deleteFreedTextures();
    FieldRandom::useFixedSeed(std::nullopt);
    return 0;
}
