#pragma once
// Spiders that climb the field ("SpiderGameElement"). Spiders appear on row 9, each in a column of
// its own, and climb one row with every player move (on its first destruction); a spider dies
// when a chip is destroyed in its column at its row or below. Each death brings two new spiders
// while no more than six count as alive. The cell under a spider cannot be clicked. Goal: a
// living spider on the top row. A field with fewer than 9 rows gets no spiders.
//
// Reads no level parameters. Saves "mActive", then the living spiders' cells ("mSpiders") and
// the count kept for respawning ("mSpiderCount"), so that a loaded level goes on with the same
// spiders; a save without them starts with one new spider.
// Spawning reseeds the random generator at a field reseed point (FieldRandom::reseed): the
// performance counter, or nothing while a fixed field seed is in force, so that the field's draws
// go on instead of starting over at every spawning.
// Ownership: owns the spiders' scenes; the trigger belongs to the trigger manager.
// Thread: loadParameters while the level loads; the rest on the main thread.
#include "core/vector2.h"
#include "game/game_elements/core/element_moves.h"
#include "game/game_elements/core/game_element.h"

#include <memory>
#include <vector>

class Cell;
class Chip;
class GameTrigger;

class SpiderGameElement : public IGameElement
{
public:
    struct Spider
    {
        std::unique_ptr<AE::ISceneNode> scene;
        float x = 0.0f; // cell units; the cell's centre once updated
        float y = 0.0f;
        bool dead = false;
        Cell* cell = nullptr;
    };
    static constexpr int kSpawnRow = 9;
    static constexpr int kMostAlive = 6;

    SpiderGameElement(GameElementsManager* manager, ElementHost* owner);
    ~SpiderGameElement() override;

    void loadParameters(const pugi::xml_node& node) override;
    void activate() override;
    void deactivate() override;
    void restoreAfterLoad() override;
    void update(float dt) override;
    void drawBottomLayers() override;
    float getProgress() override;
    std::string getTypeName() const override { return "SpiderGameElement"; }
    int save(SaveGameOutputSerializer& out) override;
    int load(SaveGameInputSerializer& in) override;

    void onChipsDestroyed(std::vector<Chip*>* chips);
    void spawn(int count);
    void climb();

    GameTrigger* mTrigger = nullptr;
    std::vector<Spider> mSpiders;
    MoveGate mLastSwapCount;
    int mSpiderCount = 0;

private:
    void kill(Spider& spider);
    // Places a spider (its scene loaded) on a cell; false when the field has no such cell.
    bool addSpider(VX::Vector2<int> at, float x, float y);
    Cell* cellAt(VX::Vector2<int> at) const;
};
