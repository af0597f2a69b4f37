/*
 * Supplies the weights for a curl to the wave mesh's update, with no wave at u = 0.
 */
#include "game/main_menu/scene/hair_mesh.h"

HairMesh::HairMesh(uint32_t segmentNumX, uint32_t segmentNumY, const std::string& spriteFile,
                   const std::string& spriteTable, float angle, float scale, float phase, float stiffness,
                   const VX::Vector2<float>& position)
    : WaveMesh(segmentNumX, segmentNumY, spriteFile, spriteTable, angle, scale, phase, position, "hair_mesh"),
      mStiffness(stiffness)
{
}

WaveMesh::Weights HairMesh::weightsAt(float u, float v) const
{
    // At u = 1, stiffness 1 leaves 0.35 of mAngle and stiffness 0 all of it.
    return Weights{u, v, 1.0f - v, 1.0f, (1.0f - 0.65f * mStiffness * u) * mAngle};
}
