#pragma once
// What a chip looks like: a sprite, an animated sprite, a particle effect, an animated scene, a
// coloured light, or the light layer that field lights brighten on a sprite. Each behaviour layer
// carries idle drawables (drawn with the chip) and destroy drawables (cloned into the field's
// effects where the chip was). A drawable hands itself to the renderer's draw list with its layer
// number; the renderer draws the list sorted by layer.
//
// For now the drawables are the data their tables give (names, layer, colour, range); they load
// no sprite, effect or scene and draw nothing.
// Thread: created while prototypes load; updated and drawn on the main thread.
#include "core/color.h"
#include "core/rect.h"

#include <cstdint>
#include <string>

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
    void draw(float, float) override {}
    Drawable* clone() const override { return new SpriteDrawable(*this); }
    bool isPlaying() const override { return true; }
    void update(float) override {}

    std::string mLightTable;
    std::string mFile;
    std::string mTable;
};

// The light layer of a sprite, drawn one layer above it where field lights touch it.
class LightSpriteDrawable : public Drawable
{
public:
    LightSpriteDrawable(std::string file, std::string lightTable, std::int32_t layer);
    void draw(float, float) override {}
    Drawable* clone() const override { return new LightSpriteDrawable(*this); }
    bool isPlaying() const override { return true; }
    void update(float) override {}
    int getKind() const override { return KindLightLayer; }

    std::string mFile;
    std::string mLightTable;
};

// "AnimSprite": a sprite with its animation from the same table.
class AnimSpriteDrawable : public Drawable
{
public:
    AnimSpriteDrawable(std::string file, std::string table, std::int32_t layer);
    void draw(float, float) override {}
    Drawable* clone() const override { return new AnimSpriteDrawable(*this); }
    bool isPlaying() const override { return true; }
    void update(float) override {}
    int getKind() const override { return KindAnimSprite; }

    std::string mFile;
    std::string mTable;
};

// "ParticleFX": a particle effect by description name; plays while it has an effect running.
class ParticleFXDrawable : public Drawable
{
public:
    ParticleFXDrawable(std::string name, std::int32_t layer);
    void draw(float, float) override {}
    Drawable* clone() const override { return new ParticleFXDrawable(*this); }
    bool isPlaying() const override { return false; }
    void update(float) override {}
    int getKind() const override { return KindParticleFX; }

    std::string mName;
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
class SceneNodeDrawable : public Drawable
{
public:
    SceneNodeDrawable(std::string file, std::int32_t layer);
    void draw(float, float) override {}
    Drawable* clone() const override { return new SceneNodeDrawable(*this); }
    bool isPlaying() const override { return mLifetime > mElapsed; }
    void update(float) override {}
    int getKind() const override { return KindSceneNode; }

    std::string mFile;
    float mLifetime = 0.0f;
    float mElapsed = 0.0f;
};
