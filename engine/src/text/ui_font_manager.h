#pragma once
// The UI font manager: every UI font by resource name, created on first request from the font
// package of the current language, shared, and counted by reference.
//
// The font package is named by "font_settings_xml" of the package "localization" (the attribute
// "value" of root/package); without that document it is "default". It is resolved at the first
// request and kept for the manager's life.
//
// Ownership: a singleton the application creates after the UI manager and deletes at shut-down;
// it owns the fonts and deletes those still held when it goes.
// Threads: main thread only (no lock).
// Errors: a font settings document that does not parse is a fatal engine error; a missing font
// script is the font's own fatal error.
#include "core/singleton.h"

#include <map>
#include <string>

namespace VX {

class UIFont;

class UIFontManager : public Singleton<UIFontManager>
{
public:
    UIFontManager() = default;
    ~UIFontManager() override;

    // The font of that name with one more reference; null for an empty name.
    UIFont* getFont(const std::string& name);
    // One reference less; at zero the font is deleted. A font not held here is ignored.
    void releaseFont(UIFont* font);
    const std::string& getFontPackage();

    std::size_t getFontCount() const { return mFonts.size(); }

private:
    std::map<std::string, UIFont*> mFonts;
    std::string mFontPackage;
    bool mPackageResolved = false;
};

} // namespace VX
