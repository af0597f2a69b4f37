#pragma once
// Turns the player's presses and drags into swaps of two neighbouring chips, animates each swap,
// asks the group search whether it made a line and swaps back when it did not, keeps the
// selection, finds and wiggles a hint after a while without swaps, and has the field mix its chips
// when no move is left. Owns the combo system and the flying bonus groups.
//
// The group search (checkLineAt) serves the end of a swap and the checks of a landed chip
// (destroying), the hint search (counting) and the level-start recolouring (checkChipsGriops).
// Thread: main thread.
#include "core/vector2.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace AE {
class ISceneNode;
}

class BonusGroup;
class Cell;
class Chip;
class ComboSystem;
struct ControllerSaveData;
class GameField;
class SwapFieldController;

// One running swap: forward, then done (a line was found) or back and done.
class ChipSwap
{
public:
    enum State : std::int32_t
    {
        Forward = 0,
        Back = 1,
        Done = 2,
    };

    ChipSwap(SwapFieldController* controller, Chip* first, Chip* second);
    // h: the frame time times the combo coefficient.
    void update(float h);

    Chip* mFirst;  // the selected chip
    Chip* mSecond;
    std::int32_t mState = Forward;
    float mElapsed = 0.0f;
    SwapFieldController* mController;
};

class SwapFieldController
{
public:
    // Shared by every controller ("swap_controller_config_xml").
    static inline float sChipSwappingForwardDelay = 0.1f;
    static inline float sChipSwappingBackDelay = 0.1f;
    static inline float sBonusDelay = 0.2f;
    static constexpr std::size_t kMaxLineChips = 100;

    explicit SwapFieldController(GameField* field);
    ~SwapFieldController();
    SwapFieldController(const SwapFieldController&) = delete;
    SwapFieldController& operator=(const SwapFieldController&) = delete;

    // The left button went down at a screen point over the field.
    void onPress(VX::Vector2<float> point);
    // The left button went up: the selection marker moves to the selected cell, if any.
    void onRelease();
    void updateSelectionMarker();
    void update(float dt);
    void reset(bool resetCombo);
    // Every bonus chip still on its way stands at its place now (before a save, which keeps no
    // flight).
    void landBonusGroups();
    // What a save keeps of the play: the combo system's progress and the swaps under way. Reads
    // only: a save leaves the running game as it was.
    void capture(ControllerSaveData& data) const;
    // After a load has reset the controller and put the saved chips in their cells: the saved
    // progress back, and each saved swap goes on from where it stood. A swap whose cells are not
    // two neighbouring standing chips of the field is left out with a warning.
    void restore(const ControllerSaveData& data);
    bool canSwap(const Cell* a, const Cell* b) const;
    bool isCellSwappable(const Cell* cell) const;
    // The longest time a forward swap still needs; 0 without one.
    float getSwapRemainingTime() const;
    void onChipDestroyed(Chip* chip);
    // Whether a flying bonus group other than `except` lands in the cell.
    bool isBonusTarget(const Cell* cell, const BonusGroup* except = nullptr) const;
    bool isRushActive() const;
    void draw();
    void updateNoMovesScene(float dt);
    // The selection frame and the no-moves notice; the mode draws them over the field.
    void drawSelectionScene();
    void drawNoMovesScene();

    // The number of chips in the lines through the chip (0 without a line); with destroy, they
    // are destroyed in place or become a bonus group. 0 while input is disabled.
    int checkLineAt(Chip* chip, bool destroy);
    // The lines of a finished swap: the search from the first chip, then the search from the second on
    // the board the first line leaves, each line a bonus group or not by its chips as they are then;
    // then every crossing run of three or more through a chip of those lines, followed run by run,
    // goes in place without a bonus. The chips counted.
    int checkSwapLines(Chip* first, Chip* second);
    // Recolours plain chips that already form lines when a level starts.
    void checkChipsGriops();
    void findHint();
    // Nothing swaps, falls, waits to fall or to be checked after landing, flies as a bonus or holds
    // a destroyed chip's cell: the board the player sees is the one a hint or a mix may judge.
    bool boardAtRest() const;
    // The player's move a headless player makes: the pair a new hint search finds, swapped by two
    // clicks on their cells. False when the board holds no move.
    bool swapHintedPair();

    GameField* mField;
    std::uint32_t mMoveCounter = 0;
    // "chip_selection_xml" and "no_possible_moves_xml"; null when missing (then nothing is drawn,
    // while the visible flags and the position below still follow the play).
    std::unique_ptr<AE::ISceneNode> mChipSelectionScene;
    std::unique_ptr<AE::ISceneNode> mNoMovesScene;
    // The selection scene's state: shown at the top-left corner of mMarkerCell.
    bool mSelectionVisible = false;
    VX::Vector2<float> mSelectionPosition;
    bool mCycleStarted = false;
    Cell* mSelectedCell = nullptr;
    Cell* mMarkerCell = nullptr;
    std::vector<std::unique_ptr<ChipSwap>> mSwaps;
    Chip* mLastSwapFirst = nullptr;
    Chip* mLastSwapSecond = nullptr;
    std::vector<Chip*> mLine; // the chips of the last search, the searched chip first
    std::vector<std::unique_ptr<BonusGroup>> mBonusGroups;
    std::unique_ptr<ComboSystem> mComboSystem;
    float mChipDestroyingDelay = 0.1f;
    VX::Vector2<float> mDragPoint;
    VX::Vector2<float> mPressPoint;
    bool mButtonHeld = false;
    Chip* mHintFirst = nullptr;
    Chip* mHintSecond = nullptr;
    float mHintAnimationTime = 0.0f;
    float mHintDelay = 6.1f;
    float mHintTimer = 0.0f;
    // The no-moves scene's state.
    bool mNoMovesVisible = false;
    float mNoMovesTime = 0.0f;
    bool mInputEnabled = true;

private:
    friend class ChipSwap;

    void readConfig();
    void updateDrag();
    void updateSelectionScene(float dt);
    void updateHint(float dt);
    void startSwap(Chip* first, Chip* second);
    void exchangeChips(Chip* a, Chip* b);
    void hideSelection();
    void dropHint();
    bool chipsMatch(const Chip* a, const Chip* b) const;
    // The search of checkLineAt into mLine. A destroyed chip is searched from its cell in its colour.
    int searchLine(Chip* chip);
    // Whether a found line of plain chips may become a bonus group.
    bool canBecomeBonus(const std::vector<Chip*>& line) const;
    // Destroys a found line in place, or starts its bonus group; its chip count. The chips in
    // `spared` an earlier line of the same move hit: they count but are not hit again.
    int destroyLine(const std::vector<Chip*>& line, bool bonus, const std::vector<Chip*>& spared = {});
    // Whether a pair of cells may be swapped for a hint.
    bool hintPairQualifies(const Cell* a, const Cell* b) const;
};
