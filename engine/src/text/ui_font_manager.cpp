/*
 * Hands out one shared font per name and counts its users in the font itself, so each successful
 * getFont needs one releaseFont. The font package is resolved when the first font is created.
 */
#include "text/ui_font_manager.h"

#include "core/file.h"
#include "core/file_system.h"
#include "core/raise_error.h"
#include "text/ui_font.h"

#include <memory>
#include <pugixml.hpp>
#include <vector>

namespace VX {

// Deletes the fonts whatever their counts, so pointers still held elsewhere end here.
UIFontManager::~UIFontManager()
{
    for (auto& [name, font] : mFonts)
        delete font;
    mFonts.clear();
    mFontPackage.clear();
}

UIFont* UIFontManager::getFont(const std::string& name)
{
    if (name.empty())
        return nullptr;
    auto found = mFonts.find(name);
    if (found == mFonts.end())
        found = mFonts.emplace(name, new UIFont(name, getFontPackage())).first;
    ++found->second->mRefCount;
    return found->second;
}

void UIFontManager::releaseFont(UIFont* font)
{
    // The map is keyed by name, so a font is found by comparing pointers.
    for (auto it = mFonts.begin(); it != mFonts.end(); ++it) {
        if (it->second != font)
            continue;
        if (--font->mRefCount <= 0) {
            delete font;
            mFonts.erase(it);
        }
        return;
    }
}

const std::string& UIFontManager::getFontPackage()
{
    if (mPackageResolved)
        return mFontPackage;
    std::unique_ptr<File> file(FileSystem::getSingleton()->openFile("localization", "font_settings_xml"));
    if (file) {
        std::vector<char> bytes;
        char block[4096];
        for (std::int32_t n; (n = file->read(block, sizeof block)) > 0;)
            bytes.insert(bytes.end(), block, block + n);
        pugi::xml_document document;
        if (!document.load_buffer(bytes.data(), bytes.size()))
            raiseError("VX", "Failed to parse XML", "ui_font_manager", 90);
        // pugixml yields null nodes for missing elements, so a parsed document without
        // root/package gives an empty name, not "default".
        mFontPackage = document.child("root").child("package").attribute("value").as_string();
        file->close();
    } else {
        mFontPackage = "default";
    }
    mPackageResolved = true;
    return mFontPackage;
}

} // namespace VX
