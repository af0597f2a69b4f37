/*
 * Manages the stack of layers on one chip: adding and removing them, running their idle actions,
 * drawing them and answering the field's rule questions. Destruction works on the back of the
 * list, and the type of each layer destroyed that way is recorded. Idle timers live in a map keyed
 * by the layer's address, so code that deletes a single layer must drop its timer too. Actions may
 * change the list while it is being processed, which shapes the loops and the removal order.
 */
#include "game/game_field/behaviors_group.h"

#include "core/lua_script.h"
#include "game/game_field/chip.h"
#include "game/game_field/game_field.h"
#include "game/game_field/lua_list.h"
#include "sound_system/sound_manager.h"

#include <algorithm>

BehaviorsGroup::~BehaviorsGroup() = default;

void BehaviorsGroup::add(Behavior* behavior)
{
    if (!behavior)
        return;
    mObjects.emplace_back(behavior);
    mIdleTimers.emplace(behavior, 0.0f);
}

void BehaviorsGroup::clear()
{
    mIdleTimers.clear();
    mObjects.clear();
    mDestroyedTypes.clear();
}

void BehaviorsGroup::insertAt(Behavior* behavior, int index)
{
    if (!behavior)
        return;
    if (index < 0 || mObjects.empty())
    {
        add(behavior);
        return;
    }
    // With 3 layers, index 5 is cut to 2 and the new layer lands just beneath the outermost, which
    // therefore stays on top. No timer is made here; runIdleActions creates it at 0 on first use.
    const std::size_t at = std::min<std::size_t>(static_cast<std::size_t>(index), mObjects.size() - 1);
    mObjects.emplace(mObjects.begin() + static_cast<std::ptrdiff_t>(at), behavior);
}

void BehaviorsGroup::destroyLast(GameField* field, Chip* chip, bool silent)
{
    if (mObjects.empty())
        return;
    // The actions may destroy this chip again (the bombs, Destroy2x): they see the list without
    // this layer, and nothing here is held across them but the layer itself.
    std::unique_ptr<Behavior> layer = std::move(mObjects.back());
    // The move leaves a null slot behind, which must be gone before the actions run and look at
    // the list.
    mObjects.pop_back();

    if (layer->mDestroySound != 0)
        if (auto* sounds = VX::SoundManager::getSingletonPtr())
            sounds->playSoundByIndex(layer->mDestroySound);
    const bool ok = layer->mOnDestroyActions.run(field, chip, nullptr);
    if (!ok && !silent)
    {
        // The timer was not erased yet, so a layer that is put back goes on with its old idle
        // time.
        mObjects.push_back(std::move(layer));
        return;
    }
    mDestroyedTypes.push_back(layer->mTypeId);
    // The entry has to go before the layer is freed on return: a later layer allocated at the same
    // address would otherwise inherit the old time.
    mIdleTimers.erase(layer.get());
}

void BehaviorsGroup::runIdleActions(GameField* field, Chip* chip, float dt)
{
    bool ok = true;
    for (std::size_t i = mObjects.size(); i-- > 0;)
    {
        // An idle action can shrink the list during the pass, so the index is checked again before
        // each access.
        if (i >= mObjects.size())
            continue;
        Behavior* layer = mObjects[i].get();
        // The lookup creates a missing timer at 0, which covers layers added by insertAt or
        // loadFromLua.
        float& timer = mIdleTimers[layer];
        timer += dt;
        ok = layer->mOnIdleActions.run(field, chip, &timer) && ok;
    }
    // The destruction waits until the loop has ended, so several refusals in one pass still
    // destroy the chip once.
    if (!ok)
        field->destroyChip(chip, true, false);
}

void BehaviorsGroup::draw(GameFieldRenderer* renderer, GameField* field, const Chip* chip, float x, float y)
{
    // The cap keeps an enlarged chip from exceeding full opacity: appearance 1.0 at scale 1.5
    // gives 1.0, while 0.5 at scale 0.8 gives 0.4.
    const float alpha = std::min(field->ownerFieldAppearance() * chip->mScale, 1.0f);
    for (const auto& layer : mObjects)
    {
        DrawablesGroup& idle = layer->mOnIdleDrawables;
        for (std::size_t i = 0; i < idle.getCount(); ++i)
        {
            idle.at(i)->setActive(true);
            idle.at(i)->setAlpha(alpha);
        }
        idle.draw(renderer, chip, x, y);
    }
}

void BehaviorsGroup::setDrawablesCellSize(float width, float height)
{
    for (const auto& layer : mObjects)
        for (DrawablesGroup* group : {&layer->mOnIdleDrawables, &layer->mOnDestroyDrawables})
            for (std::size_t i = 0; i < group->getCount(); ++i)
                group->at(i)->setCellSize(width, height);
}

void BehaviorsGroup::removeFirstPlainBehavior()
{
    for (std::size_t i = mObjects.size(); i-- > 0;)
        if (mObjects[i]->mTypeId == BehaviorPlain)
        {
            // The timer goes first because its key is read from the layer that the next line
            // deletes.
            mIdleTimers.erase(mObjects[i].get());
            mObjects.erase(mObjects.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

void BehaviorsGroup::loadFromLua(LuaScript& script, int colourIndex)
{
    forEachListElement(script, [this, colourIndex](LuaScript& s) {
        if (!s.openElementTable())
            return;
        Behavior* behavior = Behavior::loadFromLua(s, colourIndex);
        s.closeTable();
        mObjects.emplace_back(behavior);
    });
}

bool BehaviorsGroup::canFall() const
{
    // A single layer that forbids falling holds the whole chip; a chip without layers can fall.
    return std::all_of(mObjects.begin(), mObjects.end(), [](const auto& b) { return b->mCanFalling; });
}

bool BehaviorsGroup::canIterateWithGroup() const
{
    return std::all_of(mObjects.begin(), mObjects.end(), [](const auto& b) { return b->mCanIterateWithGroup; });
}

bool BehaviorsGroup::isSpecial() const
{
    // One special layer is enough, and an empty group is not special.
    return std::any_of(mObjects.begin(), mObjects.end(), [](const auto& b) { return b->mIsSpecial; });
}

bool BehaviorsGroup::isDestroyOnlyInGroup() const
{
    return std::any_of(mObjects.begin(), mObjects.end(), [](const auto& b) { return b->mDestroyOnlyInGroup; });
}

bool BehaviorsGroup::hasType(std::int32_t type) const
{
    return std::any_of(mObjects.begin(), mObjects.end(), [type](const auto& b) { return b->mTypeId == type; });
}
