/*
 * Copies one achievement counter between the field shell and a save, both ways returning the
 * serializer's result, where 0 means success.
 */
#include "game/game_elements/core/element_achievement.h"

#include "game/game_field/field_shell.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

int saveAchievementCount(SaveGameOutputSerializer& out, const char* member, const char* achievement)
{
    const FieldShell* shell = getFieldShell();
    return out.saveInt(member, shell ? static_cast<std::int32_t>(shell->achievementCounter(achievement)) : 0);
}

int loadAchievementCount(SaveGameInputSerializer& in, const char* member, const char* achievement)
{
    FieldShell* shell = getFieldShell();
    // Starts from the present count, and the shell is written only after a successful read, so a
    // failed load leaves the counter as it was.
    std::int32_t counter = shell ? static_cast<std::int32_t>(shell->achievementCounter(achievement)) : 0;
    const int result = in.loadInt(member, counter);
    if (result == 0 && shell)
        shell->setAchievementCounter(achievement, static_cast<std::uint32_t>(counter));
    return result;
}
