#pragma once
// The verbs of behaviours: a named action with built-in parameters that runs on a field and the
// chip whose layer holds it. A destroy list's refusing action (false) keeps its layer unless the
// destruction is silent; an idle list's refusing action gets the chip destroyed.
//
// Period: at most 0 runs every time its list runs; a positive period runs in an idle list only
// when the layer's idle timer exceeds it (and then resets the timer), never in a destroy list.
// Actions hold no state besides their parameters; their delayed effects are queued game tasks.
// Thread: the thread that owns the field.
#include <string>

class Chip;
class GameField;

class Action
{
public:
    explicit Action(float period) : mPeriod(period) {}
    virtual ~Action() = default;

    virtual bool execute(GameField* field, Chip* chip) = 0;
    virtual Action* clone() const = 0;

    // The action of that exact name, or null for a name the factory does not know.
    static Action* create(const std::string& name);

    float mPeriod;
};
