#pragma once
// A fluttering cloth of the main-menu background: a wave mesh whose vertices are also shaded by
// how far the waves moved them (kinds 0 and 1). Kind 2 (a dress) hangs still in its top tenth.
#include "game/main_menu/scene/wave_mesh.h"

class ClothMesh : public WaveMesh {
public:
    enum Kind : int32_t { Plain = 0, Kapor = 1, Dress = 2 };

    ClothMesh(uint32_t segmentNumX, uint32_t segmentNumY, const std::string& spriteFile,
              const std::string& spriteTable, float angle, float scale, float phase, int32_t kind,
              const VX::Vector2<float>& position);

    // The scene sets both to (first mesh's size / own size) so every cloth waves like the first.
    float mWidthRatio = 1.0f;
    float mHeightRatio = 1.0f;
    int32_t mKind;

protected:
    float referenceHeight() const override { return mHeight * mHeightRatio; }
    float waveLengthUnit() const override { return referenceHeight(); }
    float liftUnit() const override { return referenceHeight(); }
    Weights weightsAt(float u, float v) const override;
    void shadeVertex(uint32_t vertex, const VX::Vector2<float>& rest, const VX::Vector2<float>& moved) override;
};
