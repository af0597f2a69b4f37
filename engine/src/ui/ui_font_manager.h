#pragma once
// The UI font manager: the UI fonts by name, shared and counted. For now its font map stays
// empty; the application creates and deletes it in its place in the start-up and shut-down.
// Thread: main thread.
#include "core/singleton.h"

#include <map>
#include <string>

namespace VX {

class UIFontManager : public Singleton<UIFontManager>
{
public:
    UIFontManager() = default;
    ~UIFontManager() override = default;

private:
    std::map<std::string, void*> mFonts;
};

} // namespace VX
