// Field save data of arbitrary text, read onto a loaded and activated level as a mode restores a
// game, then played for a second with presses. The input is the plain XML text, wrapped in a
// container with a correct checksum here so that mutations reach the records. Whatever loads must
// leave every chip in one cell of the level's grid and every reserved cell inside it.
#include "../field_support/field_fuzz_environment.h"

#include "game/services/task_manager.h"
#include "game/game_field/chip.h"
#include "game/game_field/field_random.h"
#include "game/game_field/game_field.h"
#include "game/game_field/game_field_properties.h"
#include "game/game_field/swap_field_controller.h"
#include "game/game_modes/basic_gamefield_extension/basic_gamefield_extension.h"
#include "game/save_game/save_game_container.h"
#include "game/save_game/save_game_input_serializer.h"

#include <cstdio>
#include <cstdlib>
#include <set>

namespace {

void checkWhole(const GameField& field)
{
    const GameFieldProperties* grid = field.workingGrid();
    if (field.gridWidth != 7 || field.gridHeight != 7)
        std::abort();
    std::set<const Chip*> inCells;
    for (int column = 0; column < 7; ++column)
        for (int row = 0; row <= 7; ++row)
            if (const Chip* chip = field.getCell(column, row)->chip; chip && !inCells.insert(chip).second)
                std::abort();
    for (const Cell* cell : field.reservedAfterDestroyingCells)
        if (cell < &grid->cellAt(0) || cell >= &grid->cellAt(0) + grid->getCellCount())
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = std::freopen("/dev/null", "w", stdout) != nullptr;
    (void)quiet;
    fieldfuzz::environment();
    const std::string_view input(reinterpret_cast<const char*>(data), std::min<size_t>(size, 1 << 17));
    SaveGameInputSerializer in;
    if (in.loadFromBytes(encodeSaveGameContainer(input), "fuzz.dat") != 0)
        return 0;
    FieldRandom::useFixedSeed(7u);
    try
    {
        TaskManager tasks;
        BasicGameFieldExtension mode;
        mode.loadResources(&tasks);
        GameField& field = *mode.mGameField;
        mode.loadLevel("level_xml");
        mode.activate();
        in.loadObject("field", field);
        checkWhole(field);
        mode.mGamefieldAlpha = 1.0f;
        const float dt = 1.0f / 30.0f;
        for (int frame = 0; frame < 30; ++frame)
        {
            if (frame % 10 == 5)
            {
                const VX::Vector2<float> at = field.cellTopLeft(float(frame % 7) + 0.5f, 3.5f);
                field.mFieldController->onPress(at);
                field.mFieldController->onPress(at + VX::Vector2<float>(0.0f, 90.0f));
                field.mFieldController->onRelease();
            }
            mode.update(dt);
            tasks.update(dt);
        }
        checkWhole(field);
    }
    catch (const fieldfuzz::FatalError&)
    {
    }
    FieldRandom::useFixedSeed(std::nullopt);
    return 0;
}
