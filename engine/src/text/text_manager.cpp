/*
 * Keeps localized texts by key and formats numbers with the localized digit separator.
 * loadLocalization reads a run of XML files through loadStringsFile, which hands the bytes to
 * loadStrings to check, convert to UTF-16 and store. An unknown key or a missing manager yields
 * one shared error text, which formatNumber in turn reads as a sign that no separator is set.
 */
#include "text/text_manager.h"

#include "core/file.h"
#include "core/file_system.h"
#include "core/log_system.h"
#include "core/raise_error.h"

#include <pugixml.hpp>
#include <utf8.h>

#include <cstdio>
#include <memory>

namespace VX {

namespace {

const WString& missingText()
{
    // Made on first use and kept for the program's life: callers may hold on to it.
    static const WString text = u"!ERROR!";
    return text;
}

} // namespace

void TextManager::loadLocalization()
{
    // Needed before a reload, since loadStrings does not overwrite a key that is already there.
    mTexts.clear();
    loadStringsFile("strings_xml", "localization");
    // The first number that cannot be opened ends the run, so even a complete set leaves one
    // failure in the log. The result for strings_xml is not tested and does not stop the numbered
    // files.
    for (int i = 0;; ++i) {
        if (loadStringsFile(formatString("strings%i_xml", i), "localization") == 1)
            break;
    }
}

int TextManager::loadStringsFile(const std::string& name, const std::string& package)
{
    FileSystem* fs = FileSystem::getSingletonPtr();
    std::unique_ptr<File> file(fs ? fs->openFile(package, name) : nullptr);
    if (!file) {
        logMessage("Failed to load locale: %s", name.c_str());
        return 1;
    }
    const std::int32_t size = file->size();
    std::unique_ptr<char[]> bytes(new char[size > 0 ? static_cast<std::size_t>(size) : 1]);
    const std::int32_t got = size > 0 ? file->read(bytes.get(), size) : 0;
    file->close();
    loadStrings(bytes.get(), got > 0 ? static_cast<std::size_t>(got) : 0);
    return 0;
}

void TextManager::loadStrings(const char* data, std::size_t size)
{
    pugi::xml_document doc;
    if (!doc.load_buffer(data, size))
        raiseError("VX", "Failed to parse XML", "text_manager", 48);
    // A document without an element named root yields no entries, and an entry without a text or
    // translate child gets an empty string for it.
    for (pugi::xml_node entry : doc.child("root").children()) {
        if (entry.type() != pugi::node_element)
            continue;
        const std::string key = entry.child("text").child_value();
        const std::string translation = entry.child("translate").child_value();
        // Overlong forms, surrogates and code points above U+10FFFF are all invalid here.
        if (!utf8::is_valid(translation.begin(), translation.end()))
            raiseError("VX", "", "text_manager", 58);
        WString wide;
        utf8::utf8to16(translation.begin(), translation.end(), std::back_inserter(wide));
        mTexts.emplace(key, std::move(wide));
    }
}

const WString& TextManager::getText(const std::string& key) const
{
    const auto it = mTexts.find(key);
    return it == mTexts.end() ? missingText() : it->second;
}

const WString& localizedText(const std::string& key)
{
    const TextManager* texts = TextManager::getSingletonPtr();
    return texts ? texts->getText(key) : missingText();
}

std::int32_t formatNumber(char* buffer, std::int32_t value)
{
    if (!buffer)
        return -1;
    bool grouping = false;
    char separator = ' ';
    if (const TextManager* texts = TextManager::getSingletonPtr()) {
        const std::string sep = toNarrow(texts->getText("SEPARATOR"));
        grouping = sep != "!ERROR!";
        // Only a one-byte character can stand between digits; a wider one becomes a blank.
        if (!sep.empty() && static_cast<unsigned char>(sep[0]) < 0x80)
            separator = sep[0];
    }
    // The longest value, -2147483648, takes 11 characters and the terminator.
    char digits[16];
    const int n = std::snprintf(digits, sizeof(digits), "%i", value);
    int out = 0;
    int pos = 0;
    bool wroteGroup = false;
    auto group = [&](int len) {
        if (len == 0)
            return;
        if (grouping && wroteGroup)
            buffer[out++] = separator;
        for (int i = 0; i < len; ++i)
            buffer[out++] = digits[pos++];
        wroteGroup = true;
    };
    // The sign goes first and is not a digit of any group.
    if (digits[0] == '-') {
        buffer[out++] = '-';
        pos = 1;
    }
    // The leading group takes the one or two digits left over, or none when the count divides by
    // three. For -1234567, n is 8 and pos is 1, so 7 % 3 = 1 writes 1, then 234 and 567 follow;
    // with a comma as separator the result is -1,234,567 and 10 is returned.
    group((n - pos) % 3);
    while (pos < n)
        group(3);
    buffer[out] = 0;
    return out;
}

} // namespace VX
