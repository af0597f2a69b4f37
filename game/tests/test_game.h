#pragma once
// The game's application on the test data (game/tests/data/media), started without a window: the
// engine's managers exist, the render device does not.
#include "application/game_application.h"
#include "core/data_root.h"

#include <string>

namespace test {

struct MediaRoot
{
    explicit MediaRoot(const std::string& root = VX_TEST_DATA_DIR "/media/") { gDataRoot = root; }
};

struct TestGame : MediaRoot, GameApplication
{
    TestGame() { gApplication = this; }
    explicit TestGame(const std::string& root) : MediaRoot(root) { gApplication = this; }
    ~TestGame() override
    {
        shutdownEngine();
        gApplication = nullptr;
    }
};

} // namespace test
