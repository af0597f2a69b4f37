/*
 * Moves a fixed number of ribbons between a free queue and a flying list: launch takes from the
 * front of the free ones and update returns a finished one to the back, so the longest idle flies
 * next.
 */
#include "game/game_elements/core/ribbon_pool.h"

#include "game/game_field/tails/random_path_ribbon.h"

RibbonPool::RibbonPool(int count, const VX::Color& colour) : mParametres(std::make_unique<RandomPathRibbonParametres>())
{
    mParametres->setCometDefaults(colour);
    for (int i = 0; i < count; ++i)
        mFree.emplace_back(static_cast<RandomPathRibbon*>(mParametres->createTail()));
}

RibbonPool::~RibbonPool()
{
    // The ribbons read their parameter set to the end.
    mFree.clear();
    mFlying.clear();
}

bool RibbonPool::launch(int count, VX::Vector2<float> from, VX::Vector2<float> to)
{
    // Checked before a ribbon moves, so a refused launch changes nothing; a negative count is
    // turned away before the cast could make it huge.
    if (count < 0 || mFree.size() < static_cast<std::size_t>(count))
        return false;
    for (int i = 0; i < count; ++i)
    {
        std::unique_ptr<RandomPathRibbon> ribbon = std::move(mFree.front());
        mFree.erase(mFree.begin());
        ribbon->start(from, to);
        mFlying.push_back(std::move(ribbon));
    }
    return true;
}

void RibbonPool::update(float dt, float alpha)
{
    for (auto it = mFlying.begin(); it != mFlying.end();)
    {
        RandomPathRibbon& ribbon = **it;
        ribbon.update(dt);
        ribbon.setAlpha(alpha);
        if (!ribbon.isFinished())
        {
            ++it;
            continue;
        }
        mFree.push_back(std::move(*it));
        // erase returns the next ribbon, so this branch needs no ++it.
        it = mFlying.erase(it);
    }
}

void RibbonPool::draw() const
{
    for (const auto& ribbon : mFlying)
        ribbon->draw();
}
