/*
 * A file-local kMagic that is a callable testing a text's first character.
 */
#include <functional>

namespace {

const std::function<bool(const char*)> kMagic = [](const char* text) { return text[0] == 'V'; };

}  // namespace
