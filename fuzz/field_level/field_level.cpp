// Level files of arbitrary bytes loaded onto a field and played for two seconds with presses,
// drags and destructions: a broken level is refused with a clear line; nothing may crash, hang or
// touch memory outside the field's grids.
#include "../field_support/field_fuzz_environment.h"

#include "game/services/task_manager.h"
#include "game/game_field/chip.h"
#include "game/game_field/field_random.h"
#include "game/game_field/game_field.h"
#include "game/game_field/swap_field_controller.h"
#include "game/game_modes/basic_gamefield_extension/basic_gamefield_extension.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fieldfuzz::MemoryReader& memory = fieldfuzz::environment();
    memory.set("level_xml", std::string(reinterpret_cast<const char*>(data), std::min<size_t>(size, 1 << 16)));
    FieldRandom::useFixedSeed(size);
    try
    {
        TaskManager tasks;
        BasicGameFieldExtension mode;
        mode.loadResources(&tasks);
        GameField& field = *mode.mGameField;
        mode.loadLevel("level_xml");
        mode.activate();
        mode.mGamefieldAlpha = 1.0f;
        field.mAppearancePhase = 3;
        const float dt = 1.0f / 30.0f;
        for (int frame = 0; frame < 60; ++frame)
        {
            if (frame % 10 == 5)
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
            tasks.update(dt);
        }
    }
    catch (const fieldfuzz::FatalError&)
    {
    }
    FieldRandom::useFixedSeed(std::nullopt);
    return 0;
}
