#pragma once
// A swaying hair curl of the main-menu background: a wave mesh with a longer, higher wave whose
// bend along the curl the stiffness damps.
#include "game/main_menu/scene/wave_mesh.h"

class HairMesh : public WaveMesh {
public:
    HairMesh(uint32_t segmentNumX, uint32_t segmentNumY, const std::string& spriteFile,
             const std::string& spriteTable, float angle, float scale, float phase, float stiffness,
             const VX::Vector2<float>& position);

    float mStiffness;

protected:
    float referenceHeight() const override { return mHeight; }
    float waveLengthUnit() const override { return 4.0f * mHeight; }
    float liftUnit() const override { return 6.0f * mHeight; }
    Weights weightsAt(float u, float v) const override;
};
