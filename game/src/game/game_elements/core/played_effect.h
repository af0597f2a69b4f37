#pragma once
// An effect under way as a save holds it: where it plays and how long it has played. A load plays
// it again from its start, frame by frame, up to that age, so that a continued level shows it on
// from where it stood.
// Thread: that of the archive.
#include "core/vector2.h"

class SaveGameInputSerializer;
class SaveGameOutputSerializer;

struct PlayedEffect
{
    static constexpr float kFrame = 1.0f / 60.0f;

    VX::Vector2<float> at;
    float age = 0.0f;

    int save(SaveGameOutputSerializer& out);
    int load(SaveGameInputSerializer& in);
    // The frames to play it on for, at most ten seconds' worth (longer than any effect of ours);
    // -1 for a damaged entry (a number not finite), which is left out.
    int frames() const;
};
