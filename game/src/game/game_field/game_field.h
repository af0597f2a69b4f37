#pragma once
// The playing field of one level: the level and working grids of cells, the chips standing in
// them, the score and the level time, and the field-wide effects (shaking, destroy drawables,
// fire lines).
//
// A mode's field extension (its FieldHost) constructs it, has it load a level (loadLevel fills the level
// grid), activates the level (the level grid becomes the working grid) and calls update,
// updateVisuals and the three draw passes every frame. Game elements act on it through the entry
// points below and through queued game tasks. Members named by other parts of the game are
// public, as they read and write them directly.
//
// Coordinates are cell units: the centre of cell (column, row) is (column + 0.5, row + 0.5);
// row 0 lies above the visible field. A screen point is cell units times the cell size plus the
// working grid's offset (the top-left corner of row 0).
//
// Errors: a missing "gamefield_lua" or "chip_prototypes_lua" is fatal; a level that cannot be
// loaded is logged and reported by loadLevel's result. Lookups outside the grid give null.
// Thread: the main thread; a level may load on a mode's job thread while the main thread leaves
// the field alone.
#include "core/vector2.h"
#include "game/game_field/cell.h"
#include "game/game_field/chip_def.h"
#include "game/game_field/game_field_properties.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pugi {
class xml_node;
}

class Chip;
class ChipAppearenceManager;
class ChipManager;
class Drawable;
class FieldElements;
class FieldHost;
class FireLineEffect;
class GameFieldRenderer;
class LuaScript;
class SaveGameInputSerializer;
class SaveGameOutputSerializer;
class SwapFieldController;
class Task;
class TaskManager;

class GameField
{
public:
    // A destroy drawable that plays on where its chip was.
    struct FieldEffect
    {
        std::unique_ptr<Drawable> drawable;
        float x, y;
        std::int32_t layer;
    };

    // Builds the chip manager (reading the prototypes), the appearance manager, the swap
    // controller, the renderer and the fire-line effect. Tasks go to `tasks`.
    GameField(FieldHost* owner, TaskManager* tasks);
    virtual ~GameField();
    GameField(const GameField&) = delete;
    GameField& operator=(const GameField&) = delete;

    // ---- lifetime of a level ----
    // Reads the level file into a new level grid. False when the file is missing or malformed
    // or has no "Field" (such a level never plays); the reason is logged.
    bool loadLevel(const std::string& name);
    // Reads "gamefield_lua" into the field, the level grid and the shared chip constants.
    void loadConfig();
    // The same from the `Parameters` table of a script that has run.
    void readConfig(LuaScript& script);
    // Ends the level: drops the queued tasks except channel 2 and empties the level grid.
    void clearLevel();
    // What a mode's activation does to the field: the level grid becomes the working grid and the
    // appearance starts (the chip manager's pool follows the working grid).
    void activateLoadedLevel();
    // After a saved game's chips were made: recount the limiters, put the chips into their cells,
    // restart the appearance. The cells a cascade left open are refilled as the appearance ends.
    void relinkChipsAfterLoad();
    // A cell chips can fill holds none and none is on its way to it.
    bool hasOpenCell() const;
    // Chips fall and new ones come in, in frame steps run at once, until no cell is open (at most
    // ten seconds of them): a loaded field plays on full, its new chips falling into place.
    void refillOpenCells();

    // ---- per frame ----
    void update(float dt);
    // Idle drawables of every chip (column by column, bottom row up), the combo system, the
    // controller's no-moves scene.
    void updateVisuals(float dt);
    void draw();
    void drawMiddle();
    void drawTop();

    // ---- entry points ----
    Cell* getCellAt(float x, float y) const;
    Cell* getCell(int column, int row) const;
    Cell* getCellAtScreenPoint(float x, float y) const;
    // Removes the chip's outermost behaviour and, with its last one, the chip. A null chip, one
    // already destroyed or removed, or one not standing is left alone.
    void destroyChip(Chip* chip, bool showScore, bool silent);
    // A chip of the prototype ("Random" allowed) at the position; a chip in that cell is
    // destroyed first. The new chip becomes the cell's chip.
    Chip* createChipInCell(VX::Vector2<float> position, const std::string& prototypeName);
    void shakeChipsInRadius(float radius, float power, float centreX, float centreY);
    bool isLevelCompleted() const;
    void disableCellRespawn(int column, int row);
    // Row 1 of the level grid becomes the respawn row.
    void resetRespawnRow();
    void deleteAllChips();
    // Snapshots of the working grid's live chips (not those being destroyed); a swapping chip's
    // snapshot stands (the chip itself swaps on). More than 8 behaviours on a chip is fatal.
    void collectChipDefs(std::vector<ChipDef>& defs) const;
    // A chip for every snapshot, in order. A snapshot that cannot stand on this field (unknown
    // prototype, no cell of the working grid under it or its target, a cell another snapshot
    // already took, an unknown state) is left out with a warning, as a save may be damaged.
    void createChipsFromDefs(const std::vector<ChipDef>& defs);

    // ---- save games ----
    // The live count of one prototype limiter.
    struct ChipPrototypeLimiterDef
    {
        std::uint32_t mCurrentCount = 0;
        int save(SaveGameOutputSerializer& out);
        int load(SaveGameInputSerializer& in);
    };
    // The field as a save game holds it, with the controller's combo progress and swaps under way
    // (SwapFieldController::capture). Saving first lets the level's delayed actions happen, lands
    // the flying bonus groups and ends every appearance, and otherwise leaves the running game as
    // it was. Loading first resets the controller (selection, hint, swaps, bonus groups, combo),
    // then restores what the save holds. It expects the saved level already loaded and activated;
    // values that do not fit it are skipped (see the grid's load).
    int save(SaveGameOutputSerializer& out);
    int load(SaveGameInputSerializer& in);
    void saveChipPrototypeLimiters(SaveGameOutputSerializer& out);
    // The counts apply only when there is one per limiter of the chip manager.
    void loadChipPrototypeLimiters(SaveGameInputSerializer& in);
    void startChipMixing();
    void scheduleDestroyChipInCell(int column, int row, float delay);
    void scheduleSetCellSolidity(int column, int row, int solidity, float delay);
    // Queues a task (owned by the queue from then on).
    void addTask(Task* task);
    void clearFieldEffects();

    // ---- parts of a frame ----
    // Runs the physics sub-steps for T seconds; returns how many ran.
    int updateChipsPhysics(float T);
    void respawnChips();
    void updateShaking(float dt);
    void updateFieldEffects(float dt);
    void updateCellReservation(float dt);
    void spawnDestroyDrawables(Chip* chip);

    // ---- helpers ----
    GameFieldProperties* workingGrid() const { return mGameFieldProperties.get(); }
    GameFieldProperties* levelGrid() const { return mOtherProperties.get(); }
    // Deletes the level grid a load made and no activation took over.
    void releaseLoadedLevel() { releaseGrid(mOtherProperties); }
    // The working grid's game elements, or null.
    FieldElements* elements() const;
    ChipManager* chipManager() const { return mChipManager.get(); }
    // The top-left screen corner of a cell of the working grid.
    VX::Vector2<float> cellTopLeft(float column, float row) const;
    // A position in cell units on screen (working grid), not corrected by half a cell.
    VX::Vector2<float> toScreen(VX::Vector2<float> position) const;
    // The owner's values, with neutral ones when the field has no owner.
    float ownerFieldAppearance() const;
    float ownerAnimationSpeed() const;
    bool rushActive() const;
    // The destroyed-chip counters: type 1, 2, 3, 4 and plain.
    enum DestroyedCounter { Destroyed1, Destroyed2, Destroyed3, Destroyed4, DestroyedPlain, DestroyedCounterCount };

    FieldHost* mOwner;
    std::string levelName;
    std::string playingTrackId;
    std::uint8_t gridWidth = 9;
    std::uint8_t gridHeight = 9;
    float mCellWidth = 90.0f;
    float mCellHeight = 90.0f;
    float mCellScaleX = 1.0f;
    float mCellScaleY = 1.0f;
    std::unique_ptr<GameFieldProperties> mGameFieldProperties; // the working grid
    std::unique_ptr<GameFieldProperties> mOtherProperties;     // the level grid a load fills
    std::vector<Cell*> reservedAfterDestroyingCells;
    float mEsitmateAfterDestroyingCellsReservationTime = 0.0f;
    struct PhysicsPair
    {
        Chip* upper;
        Chip* lower;
        float overlap;
    };
    std::vector<PhysicsPair> mPhysicsPairs;
    int mAppearancePhase = 0; // 0 not started, 1 appearing, 2 fading in, 3 playing
    bool mRefillAfterAppearance = false; // a loaded field, refilled as it starts to play
    std::unique_ptr<ChipManager> mChipManager;
    float mEstimateSuspendTime = 0.0f;
    float mEstimateNonRespawnTime = 0.0f;
    float mEstimateDontFallilngTime = 0.0f;
    bool mRespawnChips = true;
    TaskManager* mTaskManager;
    float mShakingAttenuation = 0.0f;
    float mShakeCoeff = 0.0f;
    float mMaxChipOffset = 0.0f;
    float mFieldShakingPower = 0.0f;
    float mShakingTimer = 0.0f;
    float mChipHotspotPeriod = 0.0f;
    float mChipHotspotAnimationSpeed = 0.0f;
    float mChipHotspotTimer = 0.0f;
    float mChipHotspotDelayCoeff = 0.0f;
    float mCellHotspotPeriod = 0.0f;
    std::vector<FieldEffect> mFieldEffects;
    std::unique_ptr<GameFieldRenderer> mGameFieldRenderer;
    std::unique_ptr<FireLineEffect> mFireLineEffect;
    float mLastFieldClickTime = 0.0f;
    float mHintPeriod = 0.0f;
    bool mIsChipsMoving = false;
    float mStillTime = 0.0f;
    VX::Vector2<float> mLastClickPoint;
    std::uint32_t mGamePoints = 0;
    std::uint32_t mTotalGamePoints = 0;
    float mElapsedLevelTime = 0.0f;
    float mTotalLevelTime = 0.0f;
    std::uint32_t mClickCounter = 0;
    std::uint32_t mClickMissCounter = 0;
    bool mPenalizedForClickMisses = false;
    bool mTimeAddedOnUnlimitedGameLevel = false;
    float mTotalGameTime = 0.0f;
    bool mPlay = false;
    bool mFinished = false;
    std::uint32_t mDestroyedChips[DestroyedCounterCount] = {};
    // The fire helper was launched in this level (set by the combo system, cleared by a level load).
    bool mFireHelperUsed = false;
    std::unique_ptr<ChipAppearenceManager> mChipAppearenceManager;
    std::int32_t mSolidityReducedSound = 0;
    std::unique_ptr<SwapFieldController> mFieldController;

private:
    void init();
    void getSoundResourceHandles();
    void releaseGrid(std::unique_ptr<GameFieldProperties>& grid);
    // Drops the reservations held in `grid`'s cells before those cells go.
    void forgetReservedCells(const GameFieldProperties& grid);
    void loadLevelBody(const pugi::xml_node& root);
    void createLevelGrid();
    void loadCells(const pugi::xml_node& field);
    void loadChips(const pugi::xml_node& chips);
    void loadAvailableChips(const pugi::xml_node& available);
};
