#pragma once
// Two hooks on everything handed to the renderer. AlphaScale: a factor on the alpha of whatever is
// drawn while it stands, for a caller that fades a group of drawings it does not draw itself
// (scopes nest and multiply). DrawnQuads: while one stands, every quad the renderer is handed with
// any alpha above 0 (after the factor), with colour writes on and no stencil test is listed with
// where it lands on the virtual screen, so that a check can see what a frame covers without
// reading pixels (a draw clipped by a stencil mask shows elsewhere than its quad: it is left out).
// Thread: the main thread (the one that draws).
#include <vector>

namespace VX {

class RenderData;

class AlphaScale {
public:
    explicit AlphaScale(float factor);
    // Full alpha while it stands, whatever the scopes outside it.
    struct Whole {};
    explicit AlphaScale(Whole);
    ~AlphaScale();
    AlphaScale(const AlphaScale&) = delete;
    AlphaScale& operator=(const AlphaScale&) = delete;

    // The product of the standing scopes' factors (1 with none), clamped to 0..1.
    static float current();

private:
    float mPrevious;
};

struct DrawnQuad {
    float left, top, right, bottom;
    // The largest vertex alpha, 0..1.
    float alpha;
};

class DrawnQuads {
public:
    // Starts listing; a list made while another stands takes over until it goes.
    DrawnQuads();
    ~DrawnQuads();
    DrawnQuads(const DrawnQuads&) = delete;
    DrawnQuads& operator=(const DrawnQuads&) = delete;

    const std::vector<DrawnQuad>& quads() const { return mQuads; }
    void clear() { mQuads.clear(); }

    // The renderer hands over each render data it draws; lines are not listed.
    static void seen(const RenderData& data);

private:
    DrawnQuads* mPrevious;
    std::vector<DrawnQuad> mQuads;
};

} // namespace VX
