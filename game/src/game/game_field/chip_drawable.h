#pragma once
// What a chip looks like: a sprite, an animated sprite, a particle effect, an animated scene, a
// coloured light, or the light layer that field lights brighten on a sprite. Each behaviour layer
// carries idle drawables (drawn with the chip) and destroy drawables (cloned into the field's
// effects where the chip was). A drawable hands itself to the renderer's draw list with its layer
// number; the renderer draws the list sorted by layer.
//
// Resources: sprites, light meshes and animations are made at construction, effects, lights and
// scenes of clones at their first use. Without the sprite manager (or, for effects, the particle
// system) a drawable keeps only its names and draws nothing, so the field runs headless.
// Errors: a sprite table missing from its description, or a description that cannot be loaded, is
// fatal; a missing scene leaves a scene drawable that stops playing at once.
// Thread: created while prototypes load; updated and drawn on the main thread.
#include "core/color.h"
#include "core/rect.h"
#include "core/vector2.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace AE {
class ISceneNode;
}
namespace VX {
class Animation;
class ParticleFX;
class RenderData;
class Sprite;
}
class FieldLight;
class FieldLightList;
class FieldPointColorLight;
class LuaScript;

class Drawable
{
public:
    enum Kind : int
    {
        KindSprite = 0,
        KindLightLayer = 1,
        KindLight = 2,
        KindAnimSprite = 3,
        KindParticleFX = 4,
        KindSceneNode = 5,
    };

    explicit Drawable(std::int32_t layer) : mLayer(layer) {}
    virtual ~Drawable() = default;

    virtual void draw(float x, float y) = 0;
    virtual Drawable* clone() const = 0;
    virtual bool isPlaying() const = 0;
    virtual void update(float dt) = 0;
    virtual int getKind() const { return KindSprite; }

    // Reads the current table of the script (a drawable table); colourIndex picks the entry of the
    // `tables` and `lightTable` lists. Null for an unknown `type`.
    static Drawable* create(LuaScript& script, int colourIndex);

    void setActive(bool active)
    {
        mPreviousActive = mActive;
        mActive = active;
    }
    bool isJustActivated() const { return mActive && !mPreviousActive; }
    void setAlpha(float alpha) { mAlpha = alpha < 1.0f ? alpha : 1.0f; }
    void setRestartOnActivate(bool restart) { mRestartOnActivate = restart; }
    void setCellSize(float width, float height)
    {
        mCellWidth = width;
        mCellHeight = height;
    }

    bool mActive = false;
    bool mPreviousActive = false;
    std::int32_t mLayer;
    bool mRestartOnActivate = true;
    float mAlpha = 1.0f;
    bool mClipEnabled = false;
    VX::Rect mClipRect;
    float mCellWidth = 90.0f;
    float mCellHeight = 90.0f;
    FieldLightList* mLightList = nullptr;
};

// "Sprite": a sprite of a sprite-description file, centred in the cell, scaled to the cell size.
class SpriteDrawable : public Drawable
{
public:
    SpriteDrawable(std::string file, std::string table, std::string lightTable, std::int32_t layer);
    ~SpriteDrawable() override;
    SpriteDrawable& operator=(const SpriteDrawable&) = delete;
    void draw(float x, float y) override;
    Drawable* clone() const override { return new SpriteDrawable(*this); }
    bool isPlaying() const override { return true; }
    void update(float) override {}

    std::string mLightTable;
    std::string mFile;
    std::string mTable;
    VX::Sprite* mSprite = nullptr; // made and destroyed through the sprite manager

protected:
    SpriteDrawable(const SpriteDrawable& other);
};

// The light layer of a sprite, drawn one layer above it where field lights touch it.
// Its 3 x 3 additive quads take the summed light colours sampled on a 4 x 4 grid; nothing is drawn
// while no light touches the sprite's top-left corner.
class LightSpriteDrawable : public Drawable
{
public:
    struct MeshPoint
    {
        float x, y;
        VX::Color color;
    };

    LightSpriteDrawable(std::string file, std::string lightTable, std::int32_t layer);
    ~LightSpriteDrawable() override;
    LightSpriteDrawable& operator=(const LightSpriteDrawable&) = delete;
    void draw(float x, float y) override;
    Drawable* clone() const override { return new LightSpriteDrawable(*this); }
    bool isPlaying() const override { return true; }
    void update(float) override {}
    int getKind() const override { return KindLightLayer; }

    std::string mFile;
    std::string mLightTable;
    MeshPoint mPoints[16];
    std::vector<FieldLight*> mTouching; // scratch of each draw
    std::unique_ptr<VX::RenderData> mMesh;
    float mWidth = 0.0f;
    float mHeight = 0.0f;

protected:
    LightSpriteDrawable(const LightSpriteDrawable& other);

private:
    void build();
};

// "AnimSprite": a sprite with its animation from the same table.
// Drawn at the cell's corner unscaled; restarts when it becomes active again if its restart flag
// is set (destroy drawables), keeps running otherwise (idle drawables).
class AnimSpriteDrawable : public Drawable
{
public:
    AnimSpriteDrawable(std::string file, std::string table, std::int32_t layer);
    ~AnimSpriteDrawable() override;
    AnimSpriteDrawable& operator=(const AnimSpriteDrawable&) = delete;
    void draw(float x, float y) override;
    Drawable* clone() const override { return new AnimSpriteDrawable(*this); }
    bool isPlaying() const override { return true; }
    void update(float dt) override;
    int getKind() const override { return KindAnimSprite; }

    std::string mFile;
    std::string mTable;
    VX::Sprite* mSprite = nullptr; // through the sprite manager
    std::unique_ptr<VX::Animation> mAnimation;

protected:
    AnimSpriteDrawable(const AnimSpriteDrawable& other);
};

// "ParticleFX": a particle effect by description name; plays while it has an effect running.
// The effect is taken from the particle system and handed back with the drawable; a clone takes
// its own at its first update or draw.
class ParticleFXDrawable : public Drawable
{
public:
    ParticleFXDrawable(std::string name, std::int32_t layer);
    ~ParticleFXDrawable() override;
    ParticleFXDrawable(const ParticleFXDrawable&) = delete;
    ParticleFXDrawable& operator=(const ParticleFXDrawable&) = delete;
    void draw(float x, float y) override;
    Drawable* clone() const override { return new ParticleFXDrawable(mName, mLayer, false); }
    bool isPlaying() const override;
    // Advances the effect while the drawable is active.
    void update(float dt) override;
    int getKind() const override { return KindParticleFX; }

    VX::ParticleFX* mEffect = nullptr;
    std::string mName;

private:
    ParticleFXDrawable(std::string name, std::int32_t layer, bool takeEffect);
    bool takeEffect();
};

// "Light": a coloured point light of the field's light list, at the centre of its cell, that may
// flicker (pulsar) over its range in pixels. The light is made at the first draw (a clone has
// none) and taken out of the list with the drawable, so the list must outlive it.
class LightSourceDrawable : public Drawable
{
public:
    LightSourceDrawable(VX::Color color, float pulsar, float range, std::int32_t layer);
    ~LightSourceDrawable() override;
    LightSourceDrawable(const LightSourceDrawable&) = delete;
    LightSourceDrawable& operator=(const LightSourceDrawable&) = delete;
    void draw(float x, float y) override;
    Drawable* clone() const override;
    bool isPlaying() const override { return true; }
    // Flickers toward a random level every 0.1 s (none without pulsar: it fades in).
    void update(float dt) override;
    int getKind() const override { return KindLight; }

    FieldPointColorLight* mLight = nullptr; // owned by mLightList
    VX::Color mColor;
    float mPulsar;
    float mRange;
    float mFlickerValue = 1.0f;
    float mFlickerTarget = 1.0f;
    float mFlickerTimer = 0.0f;
};

// "SceneNode": an animated scene that plays for its lifetime once loaded.
// A clone loads its scene at its first update; a scene that does not load ends the drawable.
class SceneNodeDrawable : public Drawable
{
public:
    SceneNodeDrawable(std::string file, std::int32_t layer);
    ~SceneNodeDrawable() override;
    SceneNodeDrawable(const SceneNodeDrawable&) = delete;
    SceneNodeDrawable& operator=(const SceneNodeDrawable&) = delete;
    void draw(float x, float y) override;
    Drawable* clone() const override;
    bool isPlaying() const override { return mLifetime > mElapsed; }
    void update(float dt) override;
    int getKind() const override { return KindSceneNode; }

    std::unique_ptr<AE::ISceneNode> mScene;
    std::string mFile;
    float mLifetime = 0.0f;
    float mElapsed = 0.0f;

private:
    SceneNodeDrawable(std::int32_t layer, std::string file); // no scene yet
    void loadScene();
};
