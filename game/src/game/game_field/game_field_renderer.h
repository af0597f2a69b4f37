#pragma once
// What the field hands to its renderer: the draw list of drawables by layer, the floating score
// texts, the fade the appearance waits for, the appearance centre, the scene offset and the fire
// particles of cells. For now the renderer keeps these, eases the fade and draws nothing; the
// score texts and fire particles started since its last update stay readable until that update.
// Thread: main thread.
#include "core/vector2.h"

#include <cstdint>
#include <vector>

class Drawable;
class FieldLightList;
class GameField;
class GameFieldProperties;

class GameFieldRenderer
{
public:
    struct DrawEntry
    {
        Drawable* drawable;
        float x, y;
        std::int32_t layer;
    };
    struct ScoreText
    {
        float x, y; // screen point
        std::uint32_t points;
        std::uint8_t group;
    };

    explicit GameFieldRenderer(GameField* field) : mField(field) {}

    // The fade value moves toward the target over 2 s for the whole range.
    void update(float dt);
    void draw() {}
    void drawOverlay() {}

    void addToDrawList(Drawable* drawable, float x, float y, std::int32_t layer);
    void clearDrawList() { mDrawList.clear(); }
    void addScoreText(float x, float y, std::uint32_t points, std::uint8_t group);
    // The centre the field appears from: the middle of the grid's rows 1..height on screen.
    void computeAppearanceCentre(const GameFieldProperties& grid);
    // Restarts the fire particles of a cell position (also off the field).
    void startFireParticle(int column, int row);
    // How much a point near the field's edge fades (1 inside).
    float getEdgeFade(float, float) const { return 1.0f; }
    FieldLightList* getLightList() { return nullptr; }

    GameField* mField;
    float mFadeValue = 1.0f;
    float mFadeTarget = 1.0f;
    float mFadeTime = 2.0f;
    VX::Vector2<float> mSceneOffset;
    VX::Vector2<float> mAppearanceCentre;
    std::vector<DrawEntry> mDrawList;
    std::vector<ScoreText> mScoreTexts;
    std::vector<VX::Vector2<int>> mFireParticleCells;
};
