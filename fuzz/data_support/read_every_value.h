// The Lua and XML data readers offer the same typed getters by key; a fuzz run asks every one of
// them for the same key, whatever the value holds.
#pragma once

#include "core/color.h"
#include "core/rect.h"
#include "core/vector2.h"

#include <cstdint>
#include <string>

namespace fuzzdata {

template <class Reader>
void readEveryValue(Reader& reader, const std::string& key)
{
    std::string text;
    bool b;
    std::int32_t i;
    std::uint32_t u;
    float f;
    VX::Vector2<float> v;
    VX::Rect r;
    VX::Color c;
    reader.getString(key, &text);
    reader.getBool(key, &b);
    reader.getInt(key, &i);
    reader.getUnsigned(key, &u);
    reader.getFloat(key, &f);
    reader.getVector2(key, &v);
    reader.getRect(key, &r);
    reader.getColor(key, &c);
}

}  // namespace fuzzdata
