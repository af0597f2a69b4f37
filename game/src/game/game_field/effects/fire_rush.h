#pragma once
// The fire helper's flight over the field. A run picks one configured path of its fire stage:
// three fire balls circle a point that flies from a fixed start through the path's points to a
// fixed end; at every path point an explosion destroys the chips of five cells in a plus shape and
// shakes the chips around. A white point light follows the balls while they fly.
//
// The paths come from "fire_rush_config_xml" (save-game XML naming: "pathVariations" holds the
// stages, each stage its paths, each path its points with "v0"/"v1"). The update runs in fixed
// steps of 0.01 s whatever the frame rate.
//
// Ownership: owns its balls, explosions, effects (handed back to the particle system) and paths;
// the run's light belongs to the field renderer's light list while the run lasts. The field is
// not owned and must outlive the fire rush.
// Errors: an unreadable configuration gives three empty stages; a start on a stage without a path
// (or outside the configured stages) does nothing and the rush stays finished. A ball whose sprite
// cannot be made is logged and flies without ribbon or head effect.
// Threads: main thread (built with the field, possibly on a loading thread).
#include "core/vector2.h"
#include "game/game_field/effects/fire_trail.h"

#include <memory>
#include <vector>

namespace VX {
class Animation;
class ParticleFX;
}
struct FireBlastSaveData;
class FieldPointColorLight;
class GameField;

class FireRushBall : public FireTrail
{
public:
    FireRushBall();

    // At `point`, flying again (not arrived), its head effect restarted, a new random orbit.
    void resetAt(VX::Vector2<float> point);
    // One step of orbiting `centre` at radius factor `factor`; when ending the ball stops circling
    // and arrives once within 10 units of its orbit point.
    void update(float step, VX::Vector2<float> centre, float factor, bool ending, float alpha);
    void draw();
    // Parked off screen, arrived, head effect off; so is a new ball.
    void hide();

    float mAngle = 0.0f;        // degrees
    float mAngularSpeed = 0.0f; // degrees per second
    float mRadius = 0.0f;
    VX::Vector2<float> mPosition;
    VX::Vector2<float> mLastOffset;
    bool mArrived = true;
};

class FireRushExplosion
{
public:
    FireRushExplosion();
    ~FireRushExplosion();
    FireRushExplosion(const FireRushExplosion&) = delete;
    FireRushExplosion& operator=(const FireRushExplosion&) = delete;

    // At the top-left corner of the cell under `point`.
    void start(GameField* field, VX::Vector2<float> point);
    // After 0.1 s the plus shape of cells goes off once.
    void update(GameField* field, float step, float alpha);

    VX::ParticleFX* mEffect = nullptr;
    VX::Vector2<float> mPosition;
    float mTimer = 0.0f;
    bool mDone = true;
};

class FireRush
{
public:
    using Path = std::vector<VX::Vector2<float>>;
    static constexpr int kBalls = 3;
    static constexpr int kExplosions = 55;
    static constexpr float kStep = 0.01f;
    // How far off the screen a resumed run's points may lie.
    static constexpr float kFarthestPoint = 1.0e6f;

    explicit FireRush(GameField* field);
    ~FireRush();
    FireRush(const FireRush&) = delete;
    FireRush& operator=(const FireRush&) = delete;

    void loadConfig();
    // Stage index 0 to 2 (fire stages 1 to 3).
    void start(int stage);
    void update(float dt);
    void draw();
    // Ends a run at once; nothing when finished.
    void reset();
    // For a save: the point the run flies from, the points still ahead (its end point last; none
    // once it turns back or when finished) and its blasts that have not gone off.
    void capture(VX::Vector2<float>& at, Path& ahead, std::vector<FireBlastSaveData>& blasts) const;
    // A saved run flies on from `at` through `ahead` (nothing flies when it is empty) and its saved
    // blasts go off in their cells; points and blasts kFarthestPoint or more off (or no numbers)
    // are left out, blasts beyond the pool too.
    void resume(VX::Vector2<float> at, const Path& ahead, const std::vector<FireBlastSaveData>& blasts);
    bool isFinished() const { return mFinished; }

    // Every run ends here, without an explosion: back in the combo indicator's medallion.
    static constexpr VX::Vector2<float> kEndPoint{370.0f, 530.0f};
    static constexpr VX::Vector2<float> kStartPoint{539.0f, 458.0f};

    float mAccumulator = 0.0f;
    std::vector<std::unique_ptr<FireRushBall>> mBalls;
    VX::ParticleFX* mHeadEffect = nullptr;
    VX::Vector2<float> mP{-1000.0f, 0.0f};
    std::unique_ptr<VX::Animation> mAnimation;
    float mSegmentScale = 0.0f;
    Path mRemainingPath;
    VX::Vector2<float> mSegmentTarget; // where the current segment ends
    VX::Vector2<float> mStartPoint;
    bool mEnding = false;
    bool mFinished = true;
    std::vector<std::unique_ptr<FireRushExplosion>> mExplosions;
    int mExplosionCount = 0;
    FieldPointColorLight* mLight = nullptr;
    GameField* mField;
    float mAlpha = 1.0f;
    std::vector<std::vector<Path>> mPathVariations;

private:
    // A run from `from` through `path` (not empty), the blasts of any run before cleared.
    void fly(VX::Vector2<float> from, Path path);
    void buildSegment(VX::Vector2<float> target);
    void step();
    VX::Vector2<float> ballsCentre() const;
    void removeLight();
};
