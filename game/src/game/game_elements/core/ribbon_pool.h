#pragma once
// A fixed set of comet ribbons (the comet defaults in one colour) that fly from a point to a target
// and come back to be flown again once finished. A launch takes the first free ones; with too few
// free nothing flies. The set never grows.
// Ownership: owns the ribbons and their parameter set.
// Thread: built while the level loads; the rest on the main thread.
#include "core/color.h"
#include "core/vector2.h"

#include <cstddef>
#include <memory>
#include <vector>

class RandomPathRibbon;
class RandomPathRibbonParametres;

class RibbonPool
{
public:
    RibbonPool(int count, const VX::Color& colour);
    ~RibbonPool();
    RibbonPool(const RibbonPool&) = delete;
    RibbonPool& operator=(const RibbonPool&) = delete;

    // `count` free ribbons set off from `from` to `to`; false, and none flies, with fewer free.
    bool launch(int count, VX::Vector2<float> from, VX::Vector2<float> to);
    // The flying ribbons advance and fade to `alpha`; a finished one is free again (at the back).
    void update(float dt, float alpha);
    void draw() const;

    std::size_t freeCount() const { return mFree.size(); }
    std::size_t flyingCount() const { return mFlying.size(); }

private:
    std::unique_ptr<RandomPathRibbonParametres> mParametres;
    std::vector<std::unique_ptr<RandomPathRibbon>> mFree;
    std::vector<std::unique_ptr<RandomPathRibbon>> mFlying;
};
