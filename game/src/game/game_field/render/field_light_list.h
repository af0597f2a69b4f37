#pragma once
// The field's lights: always a cursor light and a flashing band (made with the list, in this
// order), and the point lights that chip drawables and the fire rush add and remove. Light layers
// of chip sprites collect the lights touching a point and sum their colours.
//
// Ownership: the list owns every light added to it and deletes them with itself; remove deletes a
// light even when it was not in the list. The field is not owned.
// Threads: main thread only.
#include "core/color.h"
#include "core/vector2.h"

#include <vector>

class FieldLight;
class GameField;

class FieldLightList
{
public:
    explicit FieldLightList(GameField* field);
    ~FieldLightList();
    FieldLightList(const FieldLightList&) = delete;
    FieldLightList& operator=(const FieldLightList&) = delete;

    // Takes ownership.
    void add(FieldLight* light);
    // Takes the first entry of the light out, then deletes the light (listed or not).
    void remove(FieldLight* light);
    // Appends every light touching the point, in list order; true when any was appended.
    bool collectTouching(std::vector<FieldLight*>& out, const VX::Vector2<float>& point) const;
    // Channel sums of the lights' colours at the point, each clamped to 255.
    static VX::Color sumColors(const std::vector<FieldLight*>& lights, const VX::Vector2<float>& point);
    void update(float dt);

    GameField* getField() const { return mField; }
    const std::vector<FieldLight*>& getLights() const { return mLights; }

private:
    std::vector<FieldLight*> mLights;
    GameField* mField;
};
