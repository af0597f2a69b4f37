#pragma once
// A save as one written before a member was added: every element named `member` taken out,
// whether it holds children or stands alone.
#include <cctype>
#include <cstddef>
#include <string>

// Scans rather than matching a pattern: a pattern over a whole save recursed once a character and
// ran out of stack in the sanitizer build.
inline std::string withoutMember(const std::string& saved, const std::string& member)
{
    const std::string open = "<" + member, close = "</" + member + ">";
    std::string out;
    std::size_t kept = 0; // what is before it is written out or dropped
    for (std::size_t at = saved.find(open); at != std::string::npos; at = saved.find(open, at + 1)) {
        const std::size_t name = at + open.size();
        // `<mTailLength` is not `<mTail`.
        if (name >= saved.size() ||
            (saved[name] != '>' && saved[name] != '/' && !std::isspace(static_cast<unsigned char>(saved[name]))))
            continue;
        const std::size_t tagEnd = saved.find('>', name);
        if (tagEnd == std::string::npos)
            break;
        std::size_t end = tagEnd + 1;
        if (saved[tagEnd - 1] != '/') {
            const std::size_t closing = saved.find(close, tagEnd);
            if (closing == std::string::npos)
                break;
            end = closing + close.size();
        }
        out.append(saved, kept, at - kept);
        kept = end;
        at = end - 1;
    }
    out.append(saved, kept, std::string::npos);
    return out;
}
