#pragma once
// The unlimited mode's lines game ("UnlimitedTetris"): the rising lines with the stage table
// "tetris_config_xml" (a maximum length of 0 is 9; minimum and maximum swapped when inverted), a
// candle ("svecha_xml", marker "progress") that grows with the highest line, and one
// AC_LINE_COMPLETE per cleared line. The game ends when a line reaches the row above the field.
// Its level gives no "hitsCount": the progress stays 0, so only the failure ends the game.
// Saves "mActive", "mTrigger", "zoneLinesDefs" (cells, length, group, dead flag, position per
// line), "mActionsCount", "mStagesList", "mCurrentHitsCount", "linesCount" (the profile's
// AC_LINE_COMPLETE counter). A load sets the field's move count to the saved one, so it is no move.
// Ownership: also owns the candle and its gauge.
// Thread: as TetrisLines.
#include "game/game_elements/arcade/tetris_lines.h"

class ProgressiveScene;

class UnlimitedTetris : public TetrisLines
{
public:
    struct ZoneLineDef
    {
        std::vector<VX::Vector2<int>> mCellsList;
        std::int32_t mLenght = 0;
        std::int32_t mGroup = 0;
        bool mDead = false;
        VX::Vector2<float> mPosition{0.0f, 0.0f};
        int save(SaveGameOutputSerializer& out);
        int load(SaveGameInputSerializer& in);
    };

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

private:
    std::size_t mConfiguredStages = 0;
};
