#pragma once
// Builds every description table of a shipped `_ui` script through the UI manager, with the
// services a real start-up gives it (textures, sprites, particles, fonts, commands). A table is
// a description when it has an `id` and a `class`. Failures are test failures.
#include <string>

namespace tarnhex::test {

void buildEveryDescription(const std::string& package, const std::string& script);

} // namespace tarnhex::test
