#pragma once
// A count a kind grows while it plays (flights under way, chips waiting in a queue), bounded by what
// the level's field holds: one per cell of its working grid. The first time the level asks for
// more, one WARNING names the level, the element and the key that asks for it
// (ElementParameters::warn); later refusals are silent.
// Thread: the element's (the level's loading thread while it loads, then the main thread).
#include <cstddef>
#include <string>

class IGameElement;

class FieldBound
{
public:
    // `what` ends the WARNING after the key, before "; at most <n> ...".
    FieldBound(const char* key, std::string what, std::string kept);

    // The cells of the element's working grid; 1 without a field.
    static std::size_t cells(const IGameElement& element);
    // True while `count` is below the field's cells; false (with the WARNING, once) from there on.
    bool admits(const IGameElement& element, std::size_t count);
    bool warned() const { return mWarned; }

private:
    const char* mKey;
    std::string mWhat;
    std::string mKept; // what the at-most number counts: "fly at once"
    bool mWarned = false;
};
