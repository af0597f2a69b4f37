#pragma once
// Rising lines over the match game, the machinery both line elements share (unlimited_tetris.h,
// tetris_game_element.h). Coloured lines one row high lie over the cells; after each player move
// that hit no line a new line rises from below the field and every live line moves up a row. A
// chip of a line's colour group destroyed on one of its cells kills that line and every live line
// of its group touching it; a second later they are removed for 10 points per cell and the lines
// above fall into the gap. A line in the hidden row above the field fails the level.
//
// Cells are (column, row): row 0 is the hidden row above the field, rows 1..9 the field, row 10 the
// row below it. The field is taken as nine columns by nine rows of the field's cell size.
// Stage table (a configuration file): <root><stage actions= minlength= maxlength=/>...</root>; a
// stage holds while the move count is at most its actions. No stage: lines one cell long.
// Level parameters: "hitsCount" (lines to clear for full progress; 0 or less: progress 0).
// Saves "mActive", "mTrigger", "zoneLinesDefs" (cells, length, group, dead flag and position per
// line, a line still moving at the place it comes to rest; then its flight: "mDropTime",
// "mRiseTime", "mFlightFrom", so that it flies on after a load), "mActionsCount", "mStagesList",
// "mCurrentHitsCount". A load sets the field's move count to the saved one, so it is no move; the
// clearing is not saved: lines saved while dying are removed a second after the load.
// Ownership: owns its lines, scenes, row effect and sounds; the whole-field trigger belongs to the
// trigger manager.
// Thread: loadParameters while the level loads; the rest on the main thread.
#include "game/game_elements/core/element_sound.h"
#include "game/game_elements/core/game_element.h"

#include "core/vector2.h"

#include <memory>
#include <vector>

namespace AE {
class ISceneNode;
}
namespace VX {
class Animation;
class ParticleFX;
} // namespace VX
class Chip;
class GameTrigger;

class TetrisLines : public IGameElement
{
public:
    struct Stage
    {
        std::int32_t mActions = 0;
        std::int32_t mMinLength = 0;
        std::int32_t mMaxLength = 0; // not saved
        int save(SaveGameOutputSerializer& out);
        int load(SaveGameInputSerializer& in);
    };
    // The saved form of one line.
    struct ZoneLineDef
    {
        std::vector<VX::Vector2<int>> mCellsList;
        std::int32_t mLenght = 0;
        std::int32_t mGroup = 0;
        bool mDead = false;
        VX::Vector2<float> mPosition{0.0f, 0.0f};
        // A line in flight: how far its drop or its rise had played (-1: none) and where it set out.
        float mDropTime = -1.0f;
        float mRiseTime = -1.0f;
        VX::Vector2<float> mFlightFrom{0.0f, 0.0f};
        int save(SaveGameOutputSerializer& out);
        int load(SaveGameInputSerializer& in);
    };
    struct ZoneLine
    {
        ZoneLine();
        ~ZoneLine();
        std::unique_ptr<AE::ISceneNode> mPlate;
        std::vector<VX::Vector2<int>> mCellsList; // one row, left to right; never empty
        std::int32_t mLenght = 0;
        std::int32_t mGroup = 0;
        bool mDead = false;
        // Track "pos" over mPosition: fall 0.4 s, bounce 0.1 s, settle 0.1 s.
        std::unique_ptr<VX::Animation> mDrop;
        // Track "pos" over mPosition: slide up 0.5 s.
        std::unique_ptr<VX::Animation> mRise;
        VX::Vector2<float> mPosition{0.0f, 0.0f}; // screen point of the first cell as shown
        bool mPlateMarkerPlayed = false;
    };

    static constexpr float kClearDelay = 1.0f;
    static constexpr int kPointsPerCell = 10;

    ~TetrisLines() override;

    void loadParameters(const pugi::xml_node& node) override;
    void activate() override;
    void deactivate() override;
    void restoreAfterLoad() override;
    void update(float dt) override;
    float getProgress() override;
    void drawBottomLayers() override;
    void drawMiddleLayers() override;
    int save(SaveGameOutputSerializer& out) override;
    int load(SaveGameInputSerializer& in) override;

    // Replaces the stage table by the configuration's stages (see the twin's rules for lengths).
    void readStages(const pugi::xml_node& root);
    // A new line under the newest one (or in row 10 when there is none), at the end of the list.
    void createLine();
    // Once per move: a move that hit nothing (or an empty list) adds a line and lifts the others.
    void advanceLines(bool noHit);
    void onChipsDestroyed(std::vector<Chip*>* chips);
    // Kills the line and, through shared cell edges, every live line of its group touching it.
    void hitLine(ZoneLine* line, int group);
    void removeDeadLines();
    void dropLines();
    bool canLineFall(const ZoneLine* line) const;
    ZoneLine* findLineAt(const VX::Vector2<int>& cell) const;
    // The screen point of a cell's top-left corner.
    VX::Vector2<float> cellPoint(const VX::Vector2<int>& cell) const;
    // A line with its scene and resting animations, not yet in the list.
    std::unique_ptr<ZoneLine> makeLine() const;

    GameTrigger* mTrigger = nullptr;
    std::vector<std::unique_ptr<ZoneLine>> lines; // oldest first
    std::int32_t mActionsCount = -1;
    std::vector<Stage> mStagesList;
    std::int32_t mHitsGoal = 0;
    std::int32_t mCurrentHitsCount = 0;
    VX::ParticleFX* mRowEffect = nullptr;
    std::unique_ptr<AE::ISceneNode> mStencil;
    std::unique_ptr<AE::ISceneNode> mWarning;
    // The highest row a line reached in the last update (10: none).
    int mTopRow = 10;
    bool mClearing = false;
    float mClearTimer = 0.0f;
    ElementSound mCreateSound;
    ElementSound mDeleteSound;

protected:
    // The unlimited twin tints its warning, plays it whatever mActive says, normalises its stage
    // lengths, restarts the row effect only at the start of a clearing and steps by the cell width.
    TetrisLines(GameElementsManager* manager, ElementHost* owner, bool unlimited);

    // The stage table's resource name.
    virtual std::string configName(const pugi::xml_node& node) const = 0;
    // A line was removed.
    virtual void onLineRemoved() {}

    const bool mUnlimited;

private:
    // The stages the configuration gave; a save may hold more.
    std::size_t mConfiguredStages = 0;

    void liftLines();
    void startDrop(ZoneLine& line, VX::Vector2<float> target);
    void startRise(ZoneLine& line, VX::Vector2<float> target);
    void drawLineCells(ZoneLine& line);
};
