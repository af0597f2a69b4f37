#pragma once
// The relax mode's game-field extension: the base level with its own end (the relax level has no
// goal, so it never ends) and the endless modes' in-game menu.
// Thread: as the base (loadResources on the relax state's loading job).
#include "game/game_modes/basic_gamefield_extension/basic_gamefield_extension.h"

class RelaxGamefieldExtension : public BasicGameFieldExtension
{
public:
    RelaxGamefieldExtension() = default;
    ~RelaxGamefieldExtension() override;

    void loadResources(TaskManager* tasks) override;
    std::string getName() const override { return "RelaxGamefieldExtension"; }
};
