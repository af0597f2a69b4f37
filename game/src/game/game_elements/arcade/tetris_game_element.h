#pragma once
// The rising lines of an ordinary level ("TetrisGameElement"): the level sets how many lines to
// clear ("hitsCount") and the stage table ("configName", a configuration resource, lengths used as
// read); its progress is the share cleared, above 1 when more are cleared. No gauge.
// Saves the lines' members (tetris_lines.h); after a load its trigger is switched on again.
// Thread: as TetrisLines.
#include "game/game_elements/arcade/tetris_lines.h"

class TetrisGameElement : public TetrisLines
{
public:
    TetrisGameElement(GameElementsManager* manager, ElementHost* owner) : TetrisLines(manager, owner, false) {}

    std::string getTypeName() const override { return "TetrisGameElement"; }

protected:
    std::string configName(const pugi::xml_node& node) const override
    {
        return getStringParameter(node, "configName");
    }
};
