#pragma once
// The first game state: the logos listed in "/pc_logo/logo.xml", each for its own duration with a
// one-second fade from and to the render system's fade colour (the game's start colour, set by
// the application's create; black without it). A logo marked skippable ("esc") may be skipped
// with Escape, Enter, Space or a mouse click once it has shown for min(0.5, duration / 3) s; a key
// or button counts when it is released, so one held from before does not skip at once. After the
// last logo the state asks for the main menu and turns the manager's shaded transitions on.
//
// logo.xml: under "root" one element per logo in display order with "name" (image file, also its
// resource name), "duration" (s), "esc" (non-zero: skippable), "localized" (non-zero: the image
// lies in /pc_localization/, under the language's folder unless the language is "local").
// Errors: a missing logo.xml is logged and the state moves on at once; an image that is not a PNG
// shows black for its duration; a missing image, an unparsable list or no scratch memory are fatal.
// Threads: load runs on the switch job; update and render do nothing until it has finished.
#include "game/states/game_state.h"

#include <atomic>
#include <string>
#include <vector>

namespace VX {
class KeyboardDevice;
class MouseDevice;
class Sprite;
}

class LogoGameState : public IGameState
{
public:
    struct Logo
    {
        VX::Sprite* sprite = nullptr;
        float duration = 0.0f;
        unsigned skippable = 0;
        float elapsed = 0.0f;
    };

    // Ready from the start: the first switch shows it without a loading scene.
    LogoGameState();
    ~LogoGameState() override;

    void load() override;
    void unload() override;
    void update(float dt) override;
    void render() override;
    std::string getName() const override { return "LogoGameState"; }

    // Skips the current logo when it is skippable and has shown long enough.
    void skipLogo();
    // Escape, Enter or Space released in this frame, or a mouse button released.
    static bool skipInput(const VX::KeyboardDevice* keyboard, const VX::MouseDevice* mouse);
    // The image path of a logo for the current language.
    static std::string imagePath(const std::string& name, bool localized, const std::string& language);

    const std::vector<Logo>& getLogos() const { return mLogos; }
    unsigned getCurrent() const { return mCurrent; }
    bool isLoaded() const { return mLoaded.load(std::memory_order_acquire); }

private:
    void loadLogos();
    void checkSkip();
    void finish();
    bool hasCurrentLogo() const { return mCurrent < mLogos.size(); }

    std::vector<Logo> mLogos;
    unsigned mCurrent = 0;
    std::atomic<bool> mLoaded{false};
};
