#pragma once
// The quest mode's game-field extension: when a level is won it plays "level_finished_scene_xml",
// fades the music and ambience out over 0.4 s and takes the level's result; 3 s later it hides the
// interface, and once the finish delay (5 s unless a level script set another) has passed the
// quest mode takes over (isLevelFinishDelayPassed). A lost level plays the failure banners of
// every mode instead (the reason's, then "level_failed_xml"), takes no result, fades the sounds
// and hides the interface alike, and is over kLostLevelEnd after the loss (isLevelLostShown). The
// finish flags and time go into the saved game, so a restored level goes on where it was.
//
// It also keeps the quest level being played (its hint shows once per profile) and the background
// nodes the scripts hide while the field shows.
// Threads: as the base (loadLevel on the quest mode's job, everything else on the main thread).
#include "game/game_modes/basic_gamefield_extension/basic_gamefield_extension.h"
#include "game/game_modes/basic_gamefield_extension/level_finish_sequence.h"

#include <vector>

class QuestLevel;

class QuestGamefieldExtension : public BasicGameFieldExtension
{
public:
    static constexpr float kDefaultFinishDelay = 5.0f;
    static constexpr float kHideInterfaceAfter = 3.0f;
    // As the puzzle: the reason's banner, then "level_failed_xml" for as long again.
    static constexpr float kLostLevelEnd = 3.0f;

    QuestGamefieldExtension() = default;
    ~QuestGamefieldExtension() override;

    // Clears the finish sequence and the result, starts the level, hides the stars and rewinds the
    // finish scene; the finish delay returns to 5 s.
    void activate() override;
    void updateLevelEnd(float dt) override;
    void renderOverField() override;
    // The finish scene (stopped), then the base.
    void loadResources(TaskManager* tasks) override;
    void unloadResources() override;
    // The level end shared with the unlimited mode: the field, the buttons, the menus and the
    // scores panel hide and the game stops playing; the music keeps its fade.
    void hideInterface() override;
    // The level's hint is shown now: it is not shown again.
    void onLevelStart() override;
    std::string getName() const override { return "QuestGamefieldExtension"; }
    void setLevelEndDelay(float delay) override { mLevelFinishDelay = delay; }
    int save(SaveGameOutputSerializer& out) override;
    int load(SaveGameInputSerializer& in) override;

    // A won level's result is due.
    bool isLevelFinishDelayPassed() const { return !mLevelFailed && mLevelFinishDelay < mAfterFinishLevelTime; }
    // A lost level's banners have been shown.
    bool isLevelLostShown() const { return mLevelFailed && mLevelFailedTime >= kLostLevelEnd; }

    // The scripts' background nodes (gScenes concealable nodes): shown only while the field is away.
    void addConcealableNode(AE::ISceneNode* node);
    void clearConcealableNodes() { mConcealableNodes.clear(); }
    void updateConcealableNodes();

    bool mLevelFinishProcessed = false;
    bool mFinishLevelAnimationStarted = false;
    float mAfterFinishLevelTime = 0.0f;
    float mLevelFinishDelay = kDefaultFinishDelay;
    LevelFinishSequence mFinishSequence;
    QuestLevel* mCurrentQuestLevel = nullptr;

private:
    std::vector<AE::ISceneNode*> mConcealableNodes;
};
