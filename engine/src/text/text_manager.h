#pragma once
// Localized texts: a map from key to the text shown to the player, read from the localization
// XML files "strings_xml", then "strings0_xml", "strings1_xml" and so on of the package
// "localization", and the grouping of numbers with the localized digit separator.
//
// Ownership: a singleton created empty by the engine start-up and deleted at shut-down.
// Threads: loaded on the main thread before any reader runs; afterwards only read, without a lock.
// Errors: a file that does not parse, or a translation that is not valid UTF-8, is a fatal engine
// error; a missing file is a log line.
#include "core/singleton.h"
#include "core/string_utils.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace VX {

class TextManager : public Singleton<TextManager>
{
public:
    TextManager() = default;
    ~TextManager() override = default;

    // Empties the map, then reads "strings_xml" and the numbered files from 0 up to the first
    // missing one. A key keeps the first text read for it.
    void loadLocalization();
    // 0 when the file was read, 1 when it could not be opened.
    int loadStringsFile(const std::string& name, const std::string& package);
    // Adds the entries of one localization document held in memory; `name` is for messages.
    void loadStrings(const char* data, std::size_t size);

    // The text of the key, or "!ERROR!" when there is none. The reference stays valid until the
    // texts are loaded again.
    const WString& getText(const std::string& key) const;
    bool hasText(const std::string& key) const { return mTexts.count(key) != 0; }
    std::size_t getTextCount() const { return mTexts.size(); }

private:
    std::map<std::string, WString> mTexts;
};

// The text of the key from the text manager, or "!ERROR!" when there is no text manager or no such
// key. The reference stays valid as getText's does.
const WString& localizedText(const std::string& key);

// Writes `value` in decimal with its digits grouped in threes, separated by the first character
// of the localized text "SEPARATOR" (a blank when that text is empty; no grouping when the key is
// missing). Returns the number of characters written without the terminating zero, or -1 for a
// null buffer. 15 characters suffice for any value.
std::int32_t formatNumber(char* buffer, std::int32_t value);

} // namespace VX
