#pragma once
// Draws the field: the chips' and the field effects' drawables sorted by layer, the floating
// score texts of destroyed chips, the overlay scene and the fire particles placed on cells. It
// keeps the field's lights and fades the field in and out with a radial wipe.
//
// The field builds it with itself and deletes it with itself; the mode updates it once a frame
// after the field, and the field's draw passes call draw and drawOverlay.
// Ownership: owns the light list (always made, so point lights always have a list), the overlay
// scene, the fire particles' effects (handed back to the particle system) and the score texts;
// the field and the drawables in the draw list are not owned.
// Errors: a missing graphics configuration, overlay scene or fire-particle document is logged;
// the renderer then draws without the overlay scene or fire particles.
// Threads: built with the field (possibly on a loading thread), then used on the main thread.
#include "core/color.h"
#include "core/string_utils.h"
#include "core/vector2.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace AE {
class ISceneNode;
}
namespace VX {
class ParticleFX;
class UIFont;
}
class Drawable;
class FieldLightList;
class GameField;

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
        VX::WString text;
        float age;
        VX::Vector2<float> position; // where it was created
        VX::Color color;
        bool rush; // created during the rush mode: lives and rises twice as long, drawn larger
    };
    // Where a score text stands `age` seconds after its creation, and how it looks.
    struct ScoreTextFrame
    {
        VX::Vector2<float> position;
        float alpha; // before the field's own alpha
        float scale;
    };
    struct FireParticle
    {
        VX::ParticleFX* effect;
        int cellX, cellY;
        float alpha;
    };

    explicit GameFieldRenderer(GameField* field);
    ~GameFieldRenderer();
    GameFieldRenderer(const GameFieldRenderer&) = delete;
    GameFieldRenderer& operator=(const GameFieldRenderer&) = delete;

    // The configuration must load; then the overlay scene and the fire particles load.
    void loadConfig(const char* name);
    void loadFireParticles();

    // The wipe's centre and radius from the level grid; the field shows whole.
    void setupFade();
    // 1 where the field shows, 0 where the wipe still hides it.
    float fadeFactor(const VX::Vector2<float>& point) const;
    // The level's end, won or lost: the field wipes out, and everything the level's elements draw
    // fades with it (levelEndFade) until a level starts again.
    void fadeOutLevel();
    // 1 while the level plays; from its end on, the fade as it runs out (0 once it has).
    float levelEndFade() const { return mLevelFading ? mFadeValue : 1.0f; }

    // Texts age, the fade moves toward its target, fire particles and lights advance.
    void update(float dt);
    void draw();
    void drawOverlay();

    void addToDrawList(Drawable* drawable, float x, float y, std::int32_t layer);
    void clearDrawList() { mDrawList.clear(); }
    // "+points" at a screen point, in the colour of the chip group.
    void addScoreText(float x, float y, std::uint32_t points, std::uint8_t group);
    // Restarts the fire particles placed on that cell (none: nothing happens).
    void startFireParticle(int cellX, int cellY);
    FieldLightList* getLightList() { return mLightList.get(); }

    static VX::Color groupColor(std::uint8_t group);
    static ScoreTextFrame scoreTextFrame(const ScoreText& text);

    GameField* mField;
    VX::Vector2<float> mFieldCentre;
    float mFadeValue = 1.0f;
    float mFadeTarget = 1.0f;
    float mFadeTime = 2.0f;
    bool mLevelFading = false;
    float mWipeSoftness = 0.2f;
    float mFieldRadius = 1.0f;
    std::unique_ptr<AE::ISceneNode> mFieldScene;
    std::vector<FireParticle> mFireParticles;
    std::unique_ptr<FieldLightList> mLightList;
    std::vector<DrawEntry> mDrawList;
    VX::UIFont* mScoreFont = nullptr;
    std::vector<ScoreText> mScoreTexts;

private:
    void drawScoreText(const ScoreText& text, float alpha);
};
