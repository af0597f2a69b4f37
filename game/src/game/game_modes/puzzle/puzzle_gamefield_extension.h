#pragma once
// The puzzle mode's game-field extension: a won level plays "level_finished_scene_xml", fades the
// field and the music out and stops the level's elements; 4 s later the interface hides, and the
// state records the result at 5 s (levelEndTime past levelEndDelay + 1). A lost level runs no
// end sequence of its own: the base's failure scenes play and the state returns to the menu.
//
// The level's stars, bar and gold target show on the scores panel, which sits lower left.
// Threads: as the base (loadLevel on the state's job, everything else on the main thread).
#include "game/game_modes/basic_gamefield_extension/basic_gamefield_extension.h"
#include "game/game_modes/basic_gamefield_extension/level_finish_sequence.h"

class PuzzleGamefieldExtension : public BasicGameFieldExtension
{
public:
    static constexpr float kLevelEndDelay = 4.0f;
    // The scores panel's place in this mode, lower left between the field, the combo indicator's
    // bar and the buttons: its scene moved by this offset and drawn at this scale to fit there.
    static constexpr float kScoresPanelX = -21.0f;
    static constexpr float kScoresPanelY = 600.0f;
    static constexpr float kScoresPanelScale = 0.8f;

    PuzzleGamefieldExtension() = default;
    ~PuzzleGamefieldExtension() override;

    // Clears the end sequence, starts the level, shows the stars, hides the combo indicator's plaque
    // and gives it its starting fire, and starts the gameplay music.
    void activate() override;
    // The background's far layer slows as the field comes into view.
    void updateMode(float dt) override;
    void updateLevelEnd(float dt) override;
    void renderOverField() override;
    // The end scene (stopped), then the base.
    void loadResources(TaskManager* tasks) override;
    void unloadResources() override;
    // Hides the field, the hint button and the menus; the music keeps its fade.
    void hideInterface() override;
    void setLevelEndDelay(float delay) override { mLevelEndDelay = delay; }

    // True once the result is due: 5 s into a won level's end.
    bool isResultDue() const { return mLevelEndTime > mLevelEndDelay + 1.0f; }

    bool mLevelEndInterfaceHidden = false;
    bool mLevelEndStarted = false;
    float mLevelEndTime = 0.0f;
    float mLevelEndDelay = kLevelEndDelay;
    LevelFinishSequence mFinishSequence;
};
