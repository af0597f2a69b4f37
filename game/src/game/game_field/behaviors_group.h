#pragma once
// A chip's layers, innermost first (the last one is the outermost), their idle timers and the
// types destroyed this frame. Every destruction removes the outermost layer.
#include "game/game_field/behavior.h"

#include <cstdint>
#include <map>
#include <vector>

class BehaviorsGroup : public ObjectsGroup<Behavior>
{
public:
    BehaviorsGroup() = default;
    ~BehaviorsGroup() override;

    // Appends the new outermost layer; its idle timer starts at 0 (an existing timer is kept).
    void add(Behavior* behavior) override;
    void clear() override;
    // Negative index: appended as the outermost layer; otherwise inserted before the layer at
    // min(index, count - 1) counted from the innermost (appended on an empty group).
    void insertAt(Behavior* behavior, int index);
    // Takes the outermost layer out, plays its sound and runs its destroy actions. A refusing
    // action puts it back as the outermost unless silent; otherwise its type is recorded as
    // destroyed this frame and it is deleted. Safe against the actions destroying the same chip
    // again (nothing is held across them but the layer taken out).
    void destroyLast(GameField* field, Chip* chip, bool silent);
    // Outermost to innermost: each layer's timer grows by dt and its idle actions run with it;
    // when any refused, the chip is destroyed once with a score text.
    void runIdleActions(GameField* field, Chip* chip, float dt);
    // Innermost first: activates the idle drawables, gives them the alpha, queues them.
    void draw(GameFieldRenderer* renderer, GameField* field, const Chip* chip, float x, float y);
    void setDrawablesCellSize(float width, float height);
    // Deletes the outermost layer of type 0, if any.
    void removeFirstPlainBehavior();

    // Loads the current list of behaviour tables (no idle timers are made).
    void loadFromLua(LuaScript& script, int colourIndex);

    bool canFall() const;
    bool canIterateWithGroup() const;
    bool isSpecial() const;
    bool isDestroyOnlyInGroup() const;
    bool hasType(std::int32_t type) const;

    std::vector<std::int32_t> mDestroyedTypes; // emptied by the field's visual update
    std::map<const Behavior*, float> mIdleTimers;
};
