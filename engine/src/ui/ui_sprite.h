#pragma once
// A widget that draws one fast sprite at its absolute position, scaled by its scale (which the
// state property "scale" animates), tinted by the widget colour and faded by its transparency.
//
// Description keys: before construction imagename, tablename and package (default "default")
// name the sprite description; after the common keys size (the sprite's and the widget's) and
// color (the sprite's own colour).
// Ownership: destroys an owned sprite through the fast-sprite manager. Threads: widget tree.
#include "core/color.h"
#include "ui/ui_widget.h"

namespace VX {

class FastSprite;

class UISprite : public UIWidget
{
public:
    // Takes `sprite` (may be null); the widget's size becomes the sprite's.
    UISprite(const std::string& name, UIWidget* parent, FastSprite* sprite);
    ~UISprite() override;

    static UIWidget* create(LuaScript& script, const std::string& id, UIWidget* parent);

    // The size times the scale.
    Vector2<float> getSize() const override;
    std::int32_t getType() const override { return kSprite; }
    void draw() override;
    void load(LuaScript& script) override;

    FastSprite* getSprite() const { return mSprite; }

    FastSprite* mSprite;
    bool mOwnsSprite = true;
    Vector2<float> mScale{1.0f, 1.0f};
    // The sprite's own colour; drawing multiplies it by the widget colour.
    Color mSpriteColor{0xFFFFFFFFu};
};

} // namespace VX
