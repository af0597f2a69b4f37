#pragma once
// The relax mode ("RelaxGameMode"): one endless level without goal or stars. Destroyed chips fill
// a bar; each full bar is a relax level and grows the wonder tree beside the field by a stage. The
// points count toward the profile's total and rank (a new rank is announced once the achievement
// pop-up is idle). Leaving captures the game into the profile's RelaxProfileInfo and writes the
// tree to "relax_progress<profile id>.dat"; the main menu sets continueSavedGame to restore both.
//
// Ownership: owns the extension, the background scene (also the tree's scene), the tree, the bar,
// the rank pop-up scene and the restart question (a root of the UI manager, removed on unload).
// Threads: load and unload on the state-switch job under the state mutex; everything else on the
// main thread. captureRelaxProgress may come from the profile saving on any thread and reads the
// state only when its mutex is free and it is ready.
#include "game/game_modes/relax_mode/relax_level_progress.h"
#include "game/profile_info/relax_profile_info.h"
#include "game/states/game_state.h"
#include "game/states/startable_mode.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace AE {
class ISceneNode;
class TextSceneNode;
}
namespace VX {
class UIWidget;
}

class Chip;
class GameTrigger;
class RelaxGamefieldExtension;
class WonderTree;

inline constexpr const char* kRelaxProgressFile = "relax_progress%u.dat";

class RelaxGameModeState : public IGameState, public RelaxProgressHolder, public StartableMode
{
public:
    // The one level the mode plays (a media resource name).
    static constexpr const char* kLevel = "relax_level_xml";

    RelaxGameModeState();
    ~RelaxGameModeState() override;

    void load() override;
    void unload() override;
    void update(float dt) override;
    void render() override;
    std::string getName() const override { return "RelaxGameMode"; }
    void handleInput(const InputSnapshot& input) override;
    // The in-game menu's restart: asks first.
    void restartLevel() override;
    // The cached blurred background is drawn again.
    void onDeviceReset() override;

    bool captureRelaxProgress(RelaxProfileInfo& record) override;

    // The restart question's "yes": the new game starts at the next update.
    void restartRelax() { restartRequested = true; }
    // The tree from (checkOnly: only whether there is a readable) "relax_progress<id>.dat". 0 when
    // read; 1 on any failure, and a damaged or unreadable file clears progressFileValid.
    int loadProgress(bool checkOnly);
    // 0 when the tree is written (nothing without a tree).
    int saveProgress();
    // The application lost the focus: the in-game menu opens (when the mode has one).
    void pauseOnDeactivate() override;
    void showRankPopup(std::int32_t rank);
    void onChipsDestroyed(std::vector<Chip*>* chips);
    void restartGame();

    // Started from the menu: the tree file is only checked.
    bool checkSavedGame(int) override;
    void setContinueSavedGame(bool on) override { continueSavedGame = on; }

    // Set by the main menu before the switch.
    bool continueSavedGame = false;
    bool progressFileValid = true;

    RelaxGamefieldExtension* getExtension() const { return extension.get(); }
    WonderTree* getWonderTree() const { return wonderTree.get(); }
    const RelaxLevelProgress& getProgress() const { return progress; }
    AE::ISceneNode* getBackScene() const { return backScene.get(); }
    VX::UIWidget* getRestartQuestion() const { return restartQuestion; }
    AE::ISceneNode* getRankPopupScene() const { return rankPopup.scene.get(); }

private:
    struct RankPopup
    {
        std::unique_ptr<AE::ISceneNode> scene;
        AE::ISceneNode* image = nullptr;
        AE::TextSceneNode* text = nullptr;
    };

    void createCollectTrigger();
    void removeCollectTrigger();
    void restoreGame(const RelaxProfileInfo& record);
    // The points the panel shows since the last frame go to the relax achievement, the profile's
    // total and its rank.
    void updatePoints();
    void onLevelUpStarted();
    void onLevelUpEnded();
    static RelaxProfileInfo* profileRecord();

    std::unique_ptr<AE::ISceneNode> backScene;
    std::unique_ptr<RelaxGamefieldExtension> extension;
    std::unique_ptr<WonderTree> wonderTree;
    RankPopup rankPopup;
    float lastPoints = 0.0f;
    RelaxLevelProgress progress;
    GameTrigger* collectTrigger = nullptr;
    bool musicStarted = false;
    AE::ISceneNode* rootGroupNode = nullptr;
    AE::ISceneNode* basketNode = nullptr;
    VX::UIWidget* restartQuestion = nullptr;
    std::int32_t plantSound = 0;
    bool restartRequested = false;
};
