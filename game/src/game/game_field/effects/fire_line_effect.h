#pragma once
// Fire lines across the field: the colour bomb starts a line from itself toward every chip it
// burns (a game mode may start lines too). A line is a textured strip that wriggles from its start
// to its end; its texture is a band of an animated flame scene that the effect renders into a
// 512 x 256 off-screen target every frame. Lines started in one batch share one flame scene, one
// "destroying" scene shown at the start point and one band of the target. A batch becomes visible
// when the next batch begins; it goes back once its flame has burnt out.
//
// The field owns the effect, updates it first in its update and draws it in its draw; after a
// render-device reset the next draw renders the target again.
// Ownership: owns its four groups (their flame and destroying scenes), its 60 lines (geometry,
// wriggle, end effect) and the render target.
// Errors: none reported. A start too short (under 200 units) or without a free line is ignored;
// a group whose flame scene is missing or empty counts as burnt out at once.
// Lines are taken from construction on; the graphics (target, texture) join at the first draw.
// Threads: main thread.
#include "core/vector2.h"

#include <memory>
#include <vector>

namespace AE {
class ISceneNode;
}
namespace VX {
class Animation;
class ParticleFX;
class RenderData;
class RenderTarget;
}

class FireLine
{
public:
    explicit FireLine(unsigned pointsPerLine);
    ~FireLine();
    FireLine(const FireLine&) = delete;
    FireLine& operator=(const FireLine&) = delete;

    // Lays the band (x0, y0)-(x1, y1) of the target's drawing space over the segments of a line
    // of length `length`.
    void setBand(float x0, float y0, float x1, float y1, float length);
    // The wriggle's pace and keys from `from` to `end`, a new width; the wriggle plays looped.
    void buildPath(VX::Vector2<float> from, VX::Vector2<float> end);
    void update(float dt);

    std::unique_ptr<VX::RenderData> mGeometry;
    VX::ParticleFX* mEndEffect = nullptr;
    std::vector<VX::Vector2<float>> mPoints;
    std::unique_ptr<VX::Animation> mWriggle;
    unsigned mPointsPerLine;
    unsigned mSegments = 0;
    unsigned mTailSegments = 0;
    float mBodyWidth = 100.0f;
    float mTailWidth = 40.0f;
    float mWidthFactor = 1.0f;
    float mHeadLength = 110.0f;
    unsigned mFrameCount = 10;

private:
    bool hasGeometry() const;
    // The wriggle's frames for the random value r in [0, 1].
    void setPace(float r);
};

struct FireLineGroup
{
    std::unique_ptr<AE::ISceneNode> mFlame;
    std::vector<FireLine*> mLines;
    std::unique_ptr<AE::ISceneNode> mDestroying;
};

class FireLineEffect
{
public:
    static constexpr int kGroups = 4;
    static constexpr int kLines = 60;
    static constexpr unsigned kTargetWidth = 512;
    static constexpr unsigned kTargetHeight = 256;

    FireLineEffect();
    ~FireLineEffect();
    FireLineEffect(const FireLineEffect&) = delete;
    FireLineEffect& operator=(const FireLineEffect&) = delete;

    // One line of the batch being gathered, from a screen point to another.
    void startLine(VX::Vector2<float> from, VX::Vector2<float> to);
    // Shows the batch gathered so far and begins the next one.
    void prepareNextLine();
    // Shows the batch gathered so far at once; the next line begins another batch.
    void launchPrepared();
    void update(float dt);
    void draw();
    // The flame scenes of the shown batches into the target.
    void renderToTexture();
    void initGraphics();

    std::unique_ptr<VX::RenderTarget> mRenderTarget;
    std::vector<std::unique_ptr<FireLineGroup>> mGroups; // every group, owned
    std::vector<FireLineGroup*> mTemplates;
    std::vector<FireLineGroup*> mActiveGroups;
    std::vector<std::unique_ptr<FireLine>> mLines; // every line, owned
    std::vector<FireLine*> mFreeLines;
    FireLineGroup* mPrepared = nullptr;
    unsigned mPointsPerLine = 64;
    float mBandWidth = 512.0f;
    float mBandHeight = 100.0f;
    bool mInitialized = false;

private:
    bool burntOut(const FireLineGroup& group) const;
    void launch(FireLineGroup* group);
    void releaseTarget();
};
