#pragma once
// Bomb chips ("BombGameElement"): the cells of the zone "zone" cannot be clicked until a bomb frees
// them. Bombs are chips carrying the behaviour "behaviorName"; they come onto the field as new
// chips through a limiter over the prototypes "<behaviorName>_<colour>" whose minimum rises by one
// per move up to "bombsCount". Each bomb counts "forBoom" moves ("checkMoves" > 0) or seconds on
// its scene's "text" node, then explodes: the chips on eight rays of "radius" cells (never another
// bomb) go, the zone cells the rays cover are released, the field shakes, and the bomb's scene
// plays "boom" for 0.8 s. A chip that loses a BonusMark releases the zone cell under it too. The
// progress is the share of zone cells released; no zone cells is no goal (1.0).
//
// Level parameters: "radius", "checkMoves", "forBoom", "bombsCount", "behaviorName", zone "zone".
// A behaviour name that is not a chip behaviour (type 0, the plain layer every chip has) would make
// every chip a bomb: the element logs it and stays idle.
// Saves "mActive", then "mReleasedCells" (the zone cells released), "mReleasedBombs" and, per bomb
// not going off, its chip's cell ("mBombCells"), its moves ("mBombMoves") and its seconds
// ("mBombSeconds"), then its scene's play state ("mBombScenes"); a save without them loads with
// nothing released. restoreAfterLoad brings back the trigger, the move count seen and the bomb
// limiter, finds the bombs on the field again and gives each the counts and the scene state saved
// for its cell (a save without the scene's: its label plays from its start).
// Ownership: owns the bomb scenes; the trigger belongs to the trigger manager (handed back when
// the element goes).
// Thread: loadParameters while the level loads; the rest on the main thread.
#include "game/game_elements/core/element_moves.h"
#include "game/game_elements/core/game_element.h"
#include "game/game_elements/core/game_trigger.h"
#include "game/game_elements/field_objects/zone_cells.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Chip;
class ChipPrototype;
class GameFieldProperties;
class ScenenodeSaveData;

class BombGameElement : public IGameElement
{
public:
    struct Bomb
    {
        Chip* chip = nullptr;
        std::uint32_t generation = 0; // the chip's life when found: a reused chip is another one
        std::unique_ptr<AE::ISceneNode> scene;
        int movesCounted = 0;
        float secondsCounted = 0.0f;
        bool exploding = false;
        float removalDelay = 0.8f;
        float sinceExplosion = 0.0f;
    };

    BombGameElement(GameElementsManager* manager, ElementHost* owner);
    ~BombGameElement() override;

    void loadParameters(const pugi::xml_node& node) override;
    void activate() override;
    void deactivate() override;
    void restoreAfterLoad() override;
    int save(SaveGameOutputSerializer& out) override;
    int load(SaveGameInputSerializer& in) override;
    void update(float dt) override;
    // The bomb scenes, upper rows first, so that a lower bomb's label lies over an upper one's.
    void drawBottomLayers() override;
    float getProgress() override;
    std::string getTypeName() const override { return "BombGameElement"; }

    GameTrigger* mTrigger = nullptr;
    std::string mBehaviorName;
    std::int32_t mBehaviorType = 0;
    MoveGate mMoveGate;
    TriggerZone mZone;
    std::vector<ZoneCell> mZoneCells; // mDestroy: released
    int mRadius = 0;
    int mBombsCount = 0;
    bool mCountMoves = false;
    int mMovesToExplode = 0;
    float mSecondsToExplode = 0.0f;
    std::vector<Bomb> mBombs;
    float mReleasedBombs = 1.0f;
    std::vector<ChipPrototype*> mBombPrototypes;

    void explode(int radius, Bomb& bomb);
    void releaseZoneCell(int x, int y);

private:
    void onChipsDestroyed(std::vector<Chip*>* chips);
    void scanForBombs();
    void createBomb(Chip* chip);
    bool isTracked(const Chip* chip) const;
    void placeFirstBomb(GameFieldProperties& grid);
    void countMove();
    // The bombs' limiter: as many bombs on the field as released, one more coming.
    void setBombLimiter();
    GameFieldProperties* grid() const;

    struct LoadedCount
    {
        VX::Vector2<int> cell;
        int moves = 0;
        float seconds = 0.0f;
        std::shared_ptr<ScenenodeSaveData> scene; // or null: none saved
    };
    std::vector<LoadedCount> mLoadedCounts; // from load until restoreAfterLoad
};
