#pragma once
// One growing stem of the wonder tree: a two-row textured strip along a path through pivot points
// (the owner fills `path`'s "position" track, its time running 0 to 1), swaying in a fixed wave,
// thickening from the root as it grows toward `growTarget` at one time unit per second, with
// leaves on alternating sides drawn as sprites.
//
// Ownership: the sprout owns its strip, its sprite and its leaf sprites (destroyed through the
// sprite manager). The caller draws the strip (getRenderData) with back-face culling off, then
// the leaves. Threads: main thread only. Errors: creating the strip twice is a fatal engine error.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/color.h"
#include "core/vector2.h"
#include "render/animation.h"

namespace VX {
class RenderData;
class Sprite;
} // namespace VX

class SproutMesh {
public:
    static constexpr uint32_t kMaxLeafKinds = 16;

    struct Segment {
        VX::Vector2<float> point;
        VX::Vector2<float> tangent{1.0f, 0.0f};  // kept while a column has no neighbour to aim at
        VX::Vector2<float> normal{0.0f, 1.0f};
        float width = 0.0f;
    };
    struct Leaf {
        uint32_t segment = 0;
        uint32_t kind = 0;
        uint32_t color = 0xFFFFFFFFu;  // packed VX::Color
        float scale = 1.0f;
    };

    // A segment count of 0 is raised to 1 (the strip needs a column).
    SproutMesh(const std::string& spriteTable, uint32_t segmentCount, const std::string& spriteFile,
               uint32_t leafCount, float growPhase, float maxSproutWidth, float txRepeat,
               const VX::Vector2<float>& position);
    ~SproutMesh();
    SproutMesh(const SproutMesh&) = delete;
    SproutMesh& operator=(const SproutMesh&) = delete;

    // The path through the pivots in order, its time running 0 to 1 over equal steps.
    void setPivots(const std::vector<VX::Vector2<float>>& pivots);
    // Takes the leaf sprite (may be null: that kind draws nothing) with its attachment offset as a
    // fraction of the strip's half-width. Beyond kMaxLeafKinds the kind is refused (false, logged)
    // and its sprite destroyed.
    bool addLeafKind(VX::Sprite* sprite, float offset);
    // Gives every leaf its segment, shade, scale and kind; run after the leaf kinds are added.
    void placeLeaves();
    void update(float dt);
    void drawLeaves();

    VX::RenderData* getRenderData() const { return mesh.get(); }

    std::unique_ptr<VX::RenderData> mesh;
    uint32_t segmentCount;
    uint32_t rowCount = 2;
    VX::Vector2<float> basePosition;
    VX::Vector2<float> spriteSize;
    VX::Sprite* sprite = nullptr;
    float growTime = 0.0f;
    float waveTime = 0.0f;
    float growDuration;
    float growTarget = 1.0f;
    float growPhase;
    VX::Animation path;
    VX::Vector2<float> pathPoint;
    std::vector<Segment> segments;
    float maxSproutWidth;
    std::array<VX::Sprite*, kMaxLeafKinds> leafSprites{};
    std::array<float, kMaxLeafKinds> leafOffsets{};
    std::array<VX::Vector2<float>, kMaxLeafKinds> leafSizes{};
    uint32_t leafKindCount = 0;
    std::vector<Leaf> leaves;
    uint32_t leafsCount;
    float txRepeat;
    float alpha = 1.0f;

private:
    void createMesh();
    void initVertices();
    void buildSpine();
    void computeDirections();
    // Half-width factor of vertex column j: taper toward the tip times the ripple's narrowing.
    float edgeFactor(uint32_t j) const;
    float along(uint32_t i) const { return float(i) / float(segmentCount); }
};
