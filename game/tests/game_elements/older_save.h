#pragma once
// A save as one written before a member was added: every element named `member` taken out,
// whether it holds children or stands alone.
#include <regex>
#include <string>

inline std::string withoutMember(const std::string& saved, const std::string& member)
{
    return std::regex_replace(saved, std::regex("<" + member + "[\\s\\S]*?</" + member + ">|<" + member + "[^>]*/>"), "");
}
