#pragma once
// The fire lines the colour bomb draws from itself to every chip it takes. For now the effect
// keeps the lines started in the launched groups and draws nothing.
// Thread: main thread.
#include "core/vector2.h"

#include <utility>
#include <vector>

class FireLineEffect
{
public:
    void update(float) {}
    void draw() {}
    // Takes the next free group of lines as the current one.
    void prepareNextLine() { mPrepared.clear(); }
    // Starts a line of the current group between two screen points.
    void startLine(VX::Vector2<float> from, VX::Vector2<float> to) { mPrepared.emplace_back(from, to); }
    // Plays the current group at once; none stays prepared.
    void launchPrepared()
    {
        mLaunched.insert(mLaunched.end(), mPrepared.begin(), mPrepared.end());
        mPrepared.clear();
    }

    std::vector<std::pair<VX::Vector2<float>, VX::Vector2<float>>> mPrepared;
    std::vector<std::pair<VX::Vector2<float>, VX::Vector2<float>>> mLaunched;
};
