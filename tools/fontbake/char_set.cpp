#include "char_set.h"

namespace fontbake {

// Decodes UTF-8 leniently: only well-formed sequences contribute code points.
void collectCodes(const std::string& text, std::set<uint32_t>& codes) {
  for (size_t i = 0; i < text.size();) {
    auto b = static_cast<unsigned char>(text[i]);
    uint32_t cp = 0;
    int n = 0;
    if (b < 0x80) { cp = b; n = 0; }
    else if ((b & 0xE0) == 0xC0) { cp = b & 0x1F; n = 1; }
    else if ((b & 0xF0) == 0xE0) { cp = b & 0x0F; n = 2; }
    else if ((b & 0xF8) == 0xF0) { cp = b & 0x07; n = 3; }
    else { ++i; continue; }
    if (i + n >= text.size()) break;  // a truncated sequence at the end
    bool ok = true;
    for (int k = 1; k <= n; ++k) {
      auto c = static_cast<unsigned char>(text[i + k]);
      if ((c & 0xC0) != 0x80) { ok = false; break; }
      cp = (cp << 6) | (c & 0x3F);
    }
    i += ok ? n + 1 : 1;
    // Control characters have no glyph; 0xFFFF is reserved by the UI font's character map.
    if (ok && cp >= 0x20 && !(cp >= 0x7F && cp < 0xA0) && cp < 0xFFFF) codes.insert(cp);
  }
}

}  // namespace fontbake
