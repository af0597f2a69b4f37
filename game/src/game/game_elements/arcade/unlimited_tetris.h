#pragma once
// The unlimited mode's lines game ("UnlimitedTetris"): the rising lines with the stage table
// "tetris_config_xml" (a maximum length of 0 is 9; minimum and maximum swapped when inverted), a
// candle ("svecha_xml", marker "progress") that grows with the highest line, and one
// AC_LINE_COMPLETE per cleared line. The game ends when a line reaches the row above the field.
// Its level gives no "hitsCount": the progress stays 0, so only the failure ends the game.
// Saves the lines' members (tetris_lines.h), then "linesCount" (the profile's AC_LINE_COMPLETE
// counter) and "mGauge" (the candle easing to the highest line); a save without the candle shows
// it at the loaded lines' height.
// Ownership: also owns the candle and its gauge.
// Thread: as TetrisLines.
#include "game/game_elements/arcade/tetris_lines.h"

class ProgressiveScene;

class UnlimitedTetris : public TetrisLines
{
public:
    UnlimitedTetris(GameElementsManager* manager, ElementHost* owner);
    ~UnlimitedTetris() override;

    void loadParameters(const pugi::xml_node& node) override;
    void update(float dt) override;
    void drawMiddleLayers() override;
    std::string getTypeName() const override { return "UnlimitedTetris"; }
    int save(SaveGameOutputSerializer& out) override;
    int load(SaveGameInputSerializer& in) override;

    std::unique_ptr<AE::ISceneNode> mCandle;
    std::unique_ptr<ProgressiveScene> mGauge;

protected:
    std::string configName(const pugi::xml_node&) const override { return "tetris_config_xml"; }
    void onLineRemoved() override;
};
