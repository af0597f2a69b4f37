#pragma once
// The unlimited mode's game-field extension: its variant's endless level ends only when an element
// fails it. Then the failure scene plays, the interface hides after 3 s, the result enters the
// variant's top table once (compared with the table's best before it), and the mode state opens
// the statistics after levelEndDelay.
// Thread: as the base (loadResources on the mode's loading job).
#include "game/game_modes/basic_gamefield_extension/basic_gamefield_extension.h"

#include <memory>

class UnlimitedGamefieldExtension : public BasicGameFieldExtension
{
public:
    UnlimitedGamefieldExtension() = default;
    ~UnlimitedGamefieldExtension() override;

    void activate() override;
    void updateLevelEnd(float dt) override;
    void renderOverField() override;
    void loadResources(TaskManager* tasks) override;
    void unloadResources() override;
    // The quest's level end: the field, the buttons, the menus and the scores panel hide, and the
    // game stops playing.
    void hideInterface() override;
    std::string getName() const override { return "UnlimitedGamefieldExtension"; }
    // The goal displays' comets ask for longer (7 s) before the statistics open.
    void setLevelEndDelay(float delay) override { levelEndDelay = delay; }

    bool levelEndInterfaceHidden = false;
    bool levelEndStarted = false;
    float levelEndTime = 0.0f;
    float levelEndDelay = 5.0f;
    int topTableIndex = 0;
    std::unique_ptr<AE::ISceneNode> levelFinishedScene;
    // The best result of the variant's table before this game's result entered it.
    VX::WString bestName;
    std::uint64_t bestPoints = 0;
};
