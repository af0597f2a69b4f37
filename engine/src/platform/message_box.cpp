#include "platform/message_box.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace VX {

namespace {

MessageBoxAnswer toStderr(const std::string& title, const std::string& text)
{
    std::fprintf(stderr, "[%s]\n%s\n", title.c_str(), text.c_str());
    std::fflush(stderr);
    const char* answer = std::getenv("VX_MESSAGEBOX_ANSWER");
    return answer && std::strcmp(answer, "cancel") == 0 ? MessageBoxAnswer::Cancel : MessageBoxAnswer::Ok;
}

} // namespace

MessageBoxAnswer showMessageBox(const std::string& title, const std::string& text,
                                MessageBoxButtons buttons, MessageBoxIcon icon)
{
    const char* mode = std::getenv("VX_MESSAGEBOX");
    if (mode && std::strcmp(mode, "stderr") == 0)
        return toStderr(title, text);

    SDL_MessageBoxButtonData data[2] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "OK"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "Cancel"},
    };
    SDL_MessageBoxData box{};
    box.flags = icon == MessageBoxIcon::Error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    box.title = title.c_str();
    box.message = text.c_str();
    box.numbuttons = buttons == MessageBoxButtons::OkCancel ? 2 : 1;
    box.buttons = data;
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0)
        return toStderr(title, text);
    return pressed == 1 ? MessageBoxAnswer::Ok : MessageBoxAnswer::Cancel;
}

} // namespace VX
