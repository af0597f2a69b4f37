/*
 * Owns the field's lights and adds up their colour at a point. collectTouching gathers the lights
 * for a point, and sumColors takes that selection with the same point. The gathered pointers are
 * borrowed and dangle once remove or the destructor deletes the light.
 */
#include "game/game_field/render/field_light_list.h"

#include "game/game_field/render/field_light.h"

#include <algorithm>
#include <cstdint>

FieldLightList::FieldLightList(GameField* field) : mField(field)
{
    add(new FieldCursorLight());
    add(new FieldFlashingLight());
}

FieldLightList::~FieldLightList()
{
    for (FieldLight* light : mLights)
        delete light;
}

void FieldLightList::add(FieldLight* light)
{
    light->mList = this;
    mLights.push_back(light);
}

void FieldLightList::remove(FieldLight* light)
{
    const auto it = std::find(mLights.begin(), mLights.end(), light);
    if (it != mLights.end())
        mLights.erase(it);
    // Deleted even when the search found nothing, so the caller's pointer is dead either way.
    delete light;
}

bool FieldLightList::collectTouching(std::vector<FieldLight*>& out, const VX::Vector2<float>& point) const
{
    bool any = false;
    for (FieldLight* light : mLights)
        if (light->touches(point)) {
            // Appended without clearing, so earlier entries stay; the result speaks for this call
            // alone.
            out.push_back(light);
            any = true;
        }
    return any;
}

VX::Color FieldLightList::sumColors(const std::vector<FieldLight*>& lights, const VX::Vector2<float>& point)
{
    // Wide sums let the clamp work: 200 + 100 gives 300, then 255, where a byte would wrap to 44.
    unsigned a = 0, r = 0, g = 0, b = 0;
    for (const FieldLight* light : lights) {
        const VX::Color c = light->colorAt(point);
        a += c.a();
        r += c.r();
        g += c.g();
        b += c.b();
    }
    const auto clamp = [](unsigned sum) { return std::uint8_t(std::min(sum, 255u)); };
    return VX::Color::fromBytes(clamp(r), clamp(g), clamp(b), clamp(a));
}

void FieldLightList::update(float dt)
{
    for (FieldLight* light : mLights)
        light->update(dt);
}
