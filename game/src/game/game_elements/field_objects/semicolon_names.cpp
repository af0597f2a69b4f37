/*
 * Cuts a list at its semicolons and returns the trimmed, non-empty pieces in text order, with
 * repeats kept.
 */
#include "game/game_elements/field_objects/semicolon_names.h"

namespace {

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

} // namespace

std::vector<std::string> splitSemicolonNames(const std::string& text)
{
    std::vector<std::string> names;
    for (std::size_t start = 0; start < text.size();)
    {
        const std::size_t end = text.find(';', start);
        std::string name = trimmed(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (!name.empty())
            names.push_back(std::move(name));
        if (end == std::string::npos)
            break;
        // Steps past the semicolon, so "A; ;B" is cut into "A", a blank piece that is dropped, and
        // "B".
        start = end + 1;
    }
    return names;
}
