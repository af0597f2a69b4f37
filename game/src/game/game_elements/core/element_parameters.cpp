/*
 * Reads numbers, flags, colours and sprite names from a level's XML and keeps each number inside a
 * given range. A value's text is found first, then parsed, then checked by checkedNumber, and thin
 * wrappers convert the result to int or float. Log lines take their level and element from the
 * innermost Scope of the thread, reached through Current. A refusal is marked on that same Scope,
 * where the code that opened it can ask for it.
 */
#include "game/game_elements/core/element_parameters.h"

#include "core/file_system.h"
#include "core/log_system.h"
#include "core/lua_script.h"
#include "game/game_field/level_parameters.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <utility>

namespace ElementParameters {

// Gives the functions here access to the innermost scope's private fields, with neutral answers
// when none is open: placeholder names, a 0 x 0 field and no refusal.
struct Current
{
    static thread_local Scope* scope;
    static const char* level() { return scope ? scope->mLevelFile.c_str() : "(level)"; }
    static const char* type() { return scope ? scope->mType.c_str() : "(element)"; }
    static int width() { return scope ? scope->mWidth : 0; }
    static int height() { return scope ? scope->mHeight : 0; }
    static bool refused() { return scope && scope->mRefused; }
    static void markRefused()
    {
        if (scope)
            scope->mRefused = true;
    }
};

thread_local Scope* Current::scope = nullptr;

// The scope open before is saved in mOuter before this one takes its place, so scopes form a
// chain. They must close in reverse order on the thread that opened them, as local variables do.
// Negative sizes become 0, which turns the cell check off.
Scope::Scope(std::string levelFile, std::string type, int fieldWidth, int fieldHeight)
    : mLevelFile(std::move(levelFile)), mType(std::move(type)), mWidth(std::max(fieldWidth, 0)),
      mHeight(std::max(fieldHeight, 0)), mOuter(Current::scope)
{
    if (mLevelFile.empty())
        mLevelFile = "(level)";
    Current::scope = this;
}

Scope::~Scope()
{
    Current::scope = mOuter;
}

namespace {

// A level's text as it appears in a line: short, whatever the file holds.
std::string quotedValueText(std::string_view text)
{
    // A text of 50 characters shows its first 40 and then three dots.
    constexpr std::size_t kShown = 40;
    std::string shown(text.substr(0, kShown));
    if (text.size() > kShown)
        shown += "...";
    return shown;
}

// The 1e15 limit keeps the cast to long long in range; fractions such as 0.5 and infinities take
// the to_chars path.
std::string numberTextOf(double value)
{
    // Whole numbers as a level author writes them (100000, not 1e+05).
    if (std::trunc(value) == value && std::fabs(value) < 1e15)
        return std::to_string(static_cast<long long>(value));
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return error == std::errc() ? std::string(buffer, end) : std::string("?");
}

enum class ParsedKind
{
    Missing,
    Number,
    NotANumber,
};

// The leading number of the text in the C locale (blanks and a '+' before it allowed), as the
// level format has always read it; NaN and infinities count as no number.
ParsedKind parseLeadingNumber(const char* text, double& value)
{
    // An empty text counts as missing, so it gives the default without a warning.
    if (!text || !*text)
        return ParsedKind::Missing;
    std::string_view rest(text);
    // from_chars accepts neither leading blanks nor a plus sign, so both are skipped by hand.
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t' || rest.front() == '\n' || rest.front() == '\r'))
        rest.remove_prefix(1);
    if (!rest.empty() && rest.front() == '+')
        rest.remove_prefix(1);
    // Parsing stops at the first character that does not fit, so "12abc" reads as 12.
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    if (error == std::errc::result_out_of_range)
    {
        // Too large or too small for a double: past every range, on its own side.
        value = !rest.empty() && rest.front() == '-' ? -HUGE_VAL : HUGE_VAL;
        return ParsedKind::Number;
    }
    if (error != std::errc() || !std::isfinite(value))
        return ParsedKind::NotANumber;
    (void)end;
    return ParsedKind::Number;
}

// The checked value of a text in low..high, or `fallback`; logs what it did.
double checkedNumber(const char* text, const char* key, double fallback, double low, double high, bool whole)
{
    double value = 0.0;
    switch (parseLeadingNumber(text, value))
    {
    case ParsedKind::Missing:
        // The fallback is returned unchecked, so a default may lie outside low..high.
        return fallback;
    case ParsedKind::NotANumber:
        warn(key, "= " + quotedValueText(text) + " is not a number; " + numberTextOf(fallback) + " is used");
        return fallback;
    case ParsedKind::Number:
        break;
    }
    // Cutting the fraction comes before the range check: in 0..8 a whole number given as "8.9"
    // becomes 8 and passes without a warning.
    if (whole && std::isfinite(value))
        value = std::trunc(value);
    if (value < low || value > high || !std::isfinite(value))
    {
        // A value that gets here and is not below low lies above high, so two ends are enough: in
        // 0..32, -5 gives 0 and "1e999" gives 32.
        const double used = value < low ? low : high;
        warn(key, "= " + quotedValueText(text) + " is out of range " + numberTextOf(low) + ".." + numberTextOf(high) +
                      "; " + numberTextOf(used) + " is used");
        return used;
    }
    return value;
}

// A missing node or attribute gives an empty pugixml handle, so the chain needs no checks between
// its steps. The returned text belongs to the document and must not outlive it.
const char* valueText(const pugi::xml_node& block, const char* key)
{
    const pugi::xml_attribute v = LevelParameters::findParameter(block, key).child("Value").attribute("v");
    return v ? v.value() : nullptr;
}

} // namespace

int countText(const char* text, const char* key, int fallback, int low, int high)
{
    // A double holds every int exactly, so neither the bounds nor the result lose anything on the
    // way.
    return static_cast<int>(checkedNumber(text, key, fallback, low, high, true));
}

float numberText(const char* text, const char* key, float fallback, float low, float high)
{
    return static_cast<float>(checkedNumber(text, key, fallback, low, high, false));
}

// The first parse only separates numbers from other text; countText then parses again to apply the
// range. A number out of range is therefore clamped and kept, not dropped, and the fallback 0 is
// never used.
std::optional<int> entryCount(const char* text, const char* key, int low, int high)
{
    double value = 0.0;
    if (parseLeadingNumber(text, value) != ParsedKind::Number)
    {
        warn(key, "= " + quotedValueText(text ? text : "") + " is not a number; the entry is left out");
        return std::nullopt;
    }
    return countText(text, key, 0, low, high);
}

int count(const pugi::xml_node& block, const char* key, int fallback, int low, int high)
{
    return countText(valueText(block, key), key, fallback, low, high);
}

float number(const pugi::xml_node& block, const char* key, float fallback, float low, float high)
{
    return numberText(valueText(block, key), key, fallback, low, high);
}

int count(const pugi::xml_node& block, const char* key, Bounds range, int fallback)
{
    // The cast needs bounds that fit an int, as the shared ranges in the header do.
    return static_cast<int>(checkedNumber(valueText(block, key), key, fallback, range.low, range.high, true));
}

float number(const pugi::xml_node& block, const char* key, Bounds range, float fallback)
{
    return static_cast<float>(checkedNumber(valueText(block, key), key, fallback, range.low, range.high, false));
}

bool flag(const pugi::xml_node& block, const char* key)
{
    // The fraction is cut first, so "0.7" is false, while "5" is clamped to 1 with a warning and
    // is true.
    return count(block, key, kSwitch) > 0;
}

VX::Vector2<float> point(const pugi::xml_node& block, const char* xKey, const char* yKey)
{
    return {number(block, xKey, kScreen), number(block, yKey, kScreen)};
}

VX::Color tint(const pugi::xml_node& block, const std::string& prefix)
{
    // Reading red, green and blue into locals first fixes the order of the warnings; the order of
    // function arguments is not fixed.
    const auto channel = [&](const char* name) { return number(block, (prefix + name).c_str(), kUnit); };
    const float red = channel("R");
    const float green = channel("G");
    const float blue = channel("B");
    return VX::Color(red, green, blue, channel("A"));
}

int attribute(const pugi::xml_node& node, const char* name, int low, int high)
{
    // pugixml gives an empty text for a missing attribute, which leads to the silent 0.
    return countText(node.attribute(name).value(), name, 0, low, high);
}

int attribute(const pugi::xml_attribute& attribute, int low, int high)
{
    return countText(attribute.value(), attribute.name(), 0, low, high);
}

int screenPoint(const pugi::xml_node& block, const char* key)
{
    return count(block, key, 0, -kMaxScreenPoint, kMaxScreenPoint);
}

int toInt(float value, int low, int high)
{
    // NaN would pass through the clamp unchanged, and converting it to int is undefined.
    if (std::isnan(value))
        return low;
    // Compared as doubles: every int is exact there, and a clamped value converts safely.
    const double clamped = std::clamp(static_cast<double>(value), static_cast<double>(low), static_cast<double>(high));
    return static_cast<int>(clamped);
}

bool cellOnField(const char* key, int x, int y)
{
    const int width = Current::width();
    const int height = Current::height();
    // Columns start at 0 but rows at 1: on an 8 x 8 field (7, 8) is inside, while (8, 8) and (0,
    // 0) are not.
    if (width == 0 || height == 0 || (x >= 0 && x < width && y >= 1 && y <= height))
        return true;
    warn(key, "cell (" + std::to_string(x) + ", " + std::to_string(y) + ") lies outside the " + std::to_string(width) +
                  " x " + std::to_string(height) + " field; it is left out");
    return false;
}

int fieldWidth()
{
    return Current::width();
}

int fieldHeight()
{
    return Current::height();
}

bool requireSprite(const char* key, const std::string& file, const std::string& table)
{
    if (file.empty() || table.empty())
    {
        refuse(key, "names no sprite (\"" + file + "\", \"" + table + "\")");
        return false;
    }
    LuaScript script;
    // The order matters: each step runs only if the one before it succeeded, and the table is open
    // only when all have. The script is local, so the probe ends with this call.
    if (!VX::FileSystem::getSingletonPtr() || !script.loadScript(file, "default") || !script.openTable(table))
    {
        refuse(key, "no sprite \"" + table + "\" in \"" + file + "\"");
        return false;
    }
    script.closeTable();
    return true;
}

bool requireSprite(const pugi::xml_node& block, const char* fileKey, const char* tableKey)
{
    return requireSprite(fileKey, LevelParameters::getString(block, fileKey), LevelParameters::getString(block, tableKey));
}

void warn(const char* key, const std::string& what)
{
    // The message is passed as an argument, not as the format, so a percent sign in a level's text
    // prints as it is.
    VX::logMessage("WARNING: %s: %s \"%s\" %s", Current::level(), Current::type(), key, what.c_str());
}

void refuse(const char* key, const std::string& why)
{
    // Without a scope this is false, so each such refusal is logged.
    if (Current::refused())
        return;
    const std::string named = key && *key ? std::string("\"") + key + "\" " : std::string();
    VX::logMessage("ERROR: %s: %s %s%s; the level cannot be played", Current::level(), Current::type(), named.c_str(),
                   why.c_str());
    // Only the innermost scope is marked; closing it does not pass the mark to the outer one.
    Current::markRefused();
}

} // namespace ElementParameters
