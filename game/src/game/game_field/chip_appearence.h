#pragma once
// Chips moving along animations while the field waits: the shuffle when no move is left
// (ChipMixing). Every plain chip is paired with another plain chip, the two exchange their cells
// at once, and each flies a loop out of the bottom of the field, up one side, over the top and
// down into its new cell; chips with other layers loop back into their own cells.
// Thread: main thread.
#include "core/vector2.h"
#include "render/animation.h"

#include <cstdint>
#include <memory>
#include <vector>

class Chip;
class GameField;

class ChipAppearence
{
public:
    struct Entry
    {
        Chip* chip;
        std::unique_ptr<VX::Animation> animation;
        float delay;
    };

    explicit ChipAppearence(float durationCoefficient) : mDurationCoefficient(durationCoefficient) {}
    // Every remaining chip takes its final position at once.
    virtual ~ChipAppearence();
    ChipAppearence(const ChipAppearence&) = delete;
    ChipAppearence& operator=(const ChipAppearence&) = delete;

    virtual void start(GameField* field) = 0;
    // Clips each chip to the field, counts its delay down, then moves it; a finished chip leaves
    // the list and checks its new cell again.
    void update(float dt);
    bool isFinished() const;

    std::vector<Entry> mEntries;
    GameField* mField = nullptr;
    float mDurationCoefficient;
};

class ChipMixing : public ChipAppearence
{
public:
    using ChipAppearence::ChipAppearence;

    void start(GameField* field) override;
    // Chip b flies into the cell of chip a (the cells are exchanged now).
    void addMove(Chip* a, Chip* b);
};

class ChipAppearenceManager
{
public:
    explicit ChipAppearenceManager(GameField* field) : mField(field) {}

    void add(ChipAppearence* appearance) { mAppearances.emplace_back(appearance); }
    // The chosen index becomes min(n - 1, n * rand / 32767).
    void chooseRandom();
    // The chosen appearance, or null when the index is not valid.
    ChipAppearence* chosen() const;
    // True without a valid chosen appearance.
    bool isFinished() const;
    // Deletes every appearance (putting its chips in place); the index stays.
    void clear() { mAppearances.clear(); }

    std::vector<std::unique_ptr<ChipAppearence>> mAppearances;
    std::uint32_t mChosen = 0;
    GameField* mField;
};
