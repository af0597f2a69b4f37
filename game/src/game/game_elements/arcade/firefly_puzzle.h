#pragma once
// Fireflies of a level goal: a row of fireflies (fires) sits on random chips, "maxChips" at a time,
// whose cells the player cannot click. Destroying a firefly's chip "maxHits" times catches it: three
// comets fly from its chip to a fixed point of the screen and the next firefly of the row flies
// in. A firefly whose chip survives "maxSteps" destruction events hops to another chip.
//
// - The firefly puzzle ("PuzzleSvetlyak") makes "maxChips" + "arraySize" fireflies and reaches its
//   goal after "arraySize" catches; comets fly to (400, 78).
// - The chip fire array ("ChipFireArray") makes "arraySize" fireflies and reaches its goal when all
//   are caught; comets fly to (734, 50).
// Both save "mActive", "mLastActiveChipID", "mFireChipsList" (per firefly "mHits", "mActive",
// "mSteps", "mPosition" (where it rests), "mAlpha", "mDestroyed", then "mChipPosition", its chip's,
// (-1, -1) without one) and "mChipDestroyingInspectingTrigger". After a load each firefly stands on
// its chip again; then "mFireScenes" (how each firefly's scene plays, firefly_flock.h). A save
// without chip positions (an older one) sends the fireflies off the screen
// at (1800, -100) until the field has appeared and 1 s has passed, then they fly in; a firefly
// puzzle's save holding "mActive" only brings its first batch in again. A save with more fireflies
// than the level makes is read as far as the level's; one with fewer drops the rest.
// "arraySize" 0 or less is no goal (progress 1.0).
//
// Level parameters: "maxHits", "arraySize", "FireSceneFile", "maxChips", "maxSteps", "startX",
// "startY" (where new fireflies come from; both 0 give (1800, -100)).
// Ownership: owns the fireflies and comets (FireflyFlock); the trigger belongs to the trigger manager.
// Thread: loadParameters while the level loads; the rest on the main thread.
#include "game/game_elements/arcade/firefly_flock.h"
#include "game/game_elements/core/game_element.h"

#include <cstdint>
#include <vector>

class GameTrigger;

class FireflyRow : public IGameElement
{
public:
    ~FireflyRow() override;

    void loadParameters(const pugi::xml_node& node) override;
    void activate() override;
    void deactivate() override;
    void update(float dt) override;
    void drawBottomLayers() override;
    float getProgress() override;
    std::string getTypeName() const override { return mTypeName; }

    void onChipsDestroyed(std::vector<Chip*>* chips);
    int caught() const;
    int save(SaveGameOutputSerializer& out) override;
    int load(SaveGameInputSerializer& in) override;

    // The saved form of one firefly.
    struct FireChip
    {
        int save(SaveGameOutputSerializer& out);
        int load(SaveGameInputSerializer& in);

        std::int32_t mHits = 0;
        bool mActive = false;
        std::int32_t mSteps = 0;
        VX::Vector2<float> mPosition;
        float mAlpha = 0.0f;
        bool mDestroyed = false;
        // A save from before chip positions were kept holds none: kNotSaved.
        static constexpr float kNotSaved = -2.0f;
        VX::Vector2<float> mChipPosition{kNotSaved, kNotSaved};
    };

    std::int32_t mArraySize = 0;
    std::int32_t mMaxChips = 0;
    std::int32_t mLastActiveChipID = 0;
    FireflyFlock mFlock;
    GameTrigger* mChipDestroyingInspectingTrigger = nullptr;
    bool mPlacementPending = false;
    float mPlacementTimer = 0.0f;
    VX::Vector2<float> mStartPosition;

protected:
    FireflyRow(GameElementsManager* manager, ElementHost* owner, const char* typeName, VX::Vector2<float> ribbonTarget);
    // How many fireflies the level's numbers make, and how many catches reach the goal.
    virtual int recordCount() const = 0;
    virtual int goalCount() const = 0;
    // The firefly puzzle leaves caught fireflies out of its first batch.
    virtual bool skipsCaught() const { return false; }

    // The last load held the fireflies.
    bool mLoadedFireflies = false;

private:
    std::string mTypeName;
    // The level's lack of a move limit is said once, at the first switch-on.
    bool mLimitChecked = false;
};

class PuzzleSvetlyak : public FireflyRow
{
public:
    PuzzleSvetlyak(GameElementsManager* manager, ElementHost* owner);

    void loadParameters(const pugi::xml_node& node) override;
    // A save holding "mActive" only: the first batch comes back as activate brings it.
    void restoreAfterLoad() override;

protected:
    int recordCount() const override { return mMaxChips + mArraySize; }
    int goalCount() const override { return mArraySize; }
    bool skipsCaught() const override { return true; }
};

class ChipFireArray : public FireflyRow
{
public:
    ChipFireArray(GameElementsManager* manager, ElementHost* owner);

    void activate() override;

protected:
    int recordCount() const override { return mArraySize; }
    int goalCount() const override { return static_cast<int>(mFlock.mFireOnChipList.size()); }
};
