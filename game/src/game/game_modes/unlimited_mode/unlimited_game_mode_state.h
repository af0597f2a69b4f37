#pragma once
// The unlimited mode ("UnlimitedGameMode"): four endless variants, each one level that only one of
// its elements can end. A game that ends enters its points into the variant's top table; a game
// left while running is saved per profile and variant ("unlim_<code>_progress_<profile id>.dat")
// and continued when the main menu asks for it.
//
// Ownership: owns the background scene and the extension. Threads: load and unload on the
// state-switch job under the state mutex; the rest on the main thread.
#include "game/profiles_system/profile_stats.h"
#include "game/states/game_state.h"
#include "game/states/startable_mode.h"

#include <cstdint>
#include <memory>
#include <string>

namespace AE {
class ISceneNode;
}

class SaveGameInputSerializer;
class SaveGameOutputSerializer;
class UnlimitedGamefieldExtension;

class UnlimitedGameModeState : public IGameState, public StartableMode
{
public:
    struct Variant
    {
        const char* fileCode;
        const char* background;
        const char* level;
        bool ProfileStats::Data::*hintShown;
        bool ProfileStats::Data::*started;
    };
    static const Variant kVariants[4];

    UnlimitedGameModeState();
    ~UnlimitedGameModeState() override;

    void load() override;
    void unload() override;
    void update(float dt) override;
    void render() override;
    std::string getName() const override { return "UnlimitedGameMode"; }
    void handleInput(const InputSnapshot& input) override;
    // The in-game menu's restart: a new game of the variant.
    void restartLevel() override;
    // The cached blurred background is drawn again.
    void onDeviceReset() override;

    // The game's chips, its elements and its points.
    int save(SaveGameOutputSerializer& out);
    int load(SaveGameInputSerializer& in);
    // Reads the variant's save file; with readGame the game is restored from it. 0 when read; a
    // damaged or unreadable file clears savedGameReadable, a missing one changes nothing.
    int loadProgress(bool readGame);
    int saveProgress();
    // The application lost the focus: the in-game menu opens (when the mode has one).
    void pauseOnDeactivate() override;
    // The statistics window's "OK" after a game over.
    void goToMainMenu();
    // Chooses the variant (0..3) with its background and level, as the main menu does.
    void setVariant(int index);

    std::string backgroundName;
    std::string levelName;
    int variant = 0;
    // Started from the menu: the variant's saved game is read.
    bool checkSavedGame(int variant) override;
    void setContinueSavedGame(bool on) override { continueSavedGame = on; }

    bool continueSavedGame = false;
    bool savedGameReadable = true;

    UnlimitedGamefieldExtension* getExtension() const { return extension.get(); }
    AE::ISceneNode* getBackground() const { return background.get(); }
    bool isStatsShown() const { return statsShown; }
    std::string progressFileName() const;

private:
    void resetVariant();
    void silenceAmbient();

    std::unique_ptr<AE::ISceneNode> background;
    std::unique_ptr<UnlimitedGamefieldExtension> extension;
    bool statsShown = false;
    bool musicStarted = false;
};
