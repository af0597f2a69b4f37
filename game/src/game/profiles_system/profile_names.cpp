/*
 * Trims typed player names and compares names regardless of case, one UTF-16 unit at a time.
 */
#include "game/profiles_system/profile_names.h"

#include <clocale>
#include <cwctype>
#include <locale.h>

namespace {

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == 0x00A0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

// The C library's full case table without touching the process's own locale.
locale_t caseLocale()
{
    // Created once and kept; if it comes back null, lowered handles only A to Z.
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
    return locale;
}

char16_t lowered(char16_t c)
{
    // Half of a surrogate pair has no case of its own, so characters beyond the BMP match only
    // exactly.
    if (c >= 0xD800 && c <= 0xDFFF)
        return c;
    if (const locale_t locale = caseLocale()) {
        const wint_t low = towlower_l(wint_t(c), locale);
        return low <= 0xFFFF ? char16_t(low) : c;
    }
    return c >= u'A' && c <= u'Z' ? char16_t(c + 0x20) : c;
}

} // namespace

std::u16string trimmedProfileName(const std::u16string& typed)
{
    std::size_t begin = 0;
    std::size_t end = typed.size();
    while (begin < end && isBlank(typed[begin]))
        ++begin;
    // Stopping at begin makes an all-blank name come out empty.
    while (end > begin && isBlank(typed[end - 1]))
        --end;
    return typed.substr(begin, end - begin);
}

bool sameProfileName(const std::u16string& a, const std::u16string& b)
{
    // Lowering maps one unit to one unit, so names of different lengths can't match.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowered(a[i]) != lowered(b[i]))
            return false;
    }
    return true;
}
