#pragma once
// A widget's named visual state: a list of timed changes, each moving one property of a widget
// (transparency, offset, colour or a sprite's scale) toward an end value. Entering a state
// animated starts its changes; entering it at once finishes them (end values written).
//
// A change steps from whatever value it finds in its target, so another writer of the same
// property is blended toward the end value too. Colours move by truncated integer steps and reach
// their end value only on the last step or through finish.
//
// Ownership: a state owns its changes; a widget owns its states. A change points into a widget
// that must outlive it (the widget owning the state or one of its descendants).
// Threads: those of the widget tree (see ui_widget.h).
#include "core/color.h"
#include "core/vector2.h"

#include <memory>
#include <string>
#include <vector>

namespace VX {

class UIWidget;

class UIState
{
public:
    class IPropertyChange
    {
    public:
        virtual ~IPropertyChange() = default;
        virtual void update(float dt) = 0;
        virtual void start() = 0;
        virtual void finish() = 0;
    };

    // One property of type T (float, Vector2<float> or Color) of `owner`, at `target`.
    template <class T>
    class PropertyChange : public IPropertyChange
    {
    public:
        PropertyChange(UIWidget* owner, float duration, T* target, const T& end)
            : mOwner(owner), mDuration(duration), mTarget(target), mEnd(end)
        {
        }

        void update(float dt) override;
        void start() override
        {
            mElapsed = 0.0f;
            mActive = true;
        }
        void finish() override
        {
            *mTarget = mEnd;
            mActive = false;
        }

        UIWidget* mOwner;
        float mDuration;
        float mElapsed = 0.0f;
        bool mActive = true;
        T* mTarget;
        T mEnd;
    };

    explicit UIState(std::string name) : mName(std::move(name)) {}

    const std::string& getName() const { return mName; }
    // Takes ownership; changes run in the order they were added.
    void addPropertyChange(IPropertyChange* change) { mChanges.emplace_back(change); }
    std::size_t getChangeCount() const { return mChanges.size(); }
    IPropertyChange* getChange(std::size_t index) const { return mChanges[index].get(); }

    void update(float dt);
    void start();
    void finish();

private:
    std::string mName;
    std::vector<std::unique_ptr<IPropertyChange>> mChanges;
};

// One easing step: value moves by the fraction f (0..1) of its distance to end.
void stepToward(float& value, const float& end, float f);
void stepToward(Vector2<float>& value, const Vector2<float>& end, float f);
void stepToward(Color& value, const Color& end, float f);

template <class T>
void UIState::PropertyChange<T>::update(float dt)
{
    if (!mActive)
        return;
    mElapsed += dt;
    const float remaining = mDuration - mElapsed > 0.0f ? mDuration - mElapsed : 0.0f;
    if (remaining <= 1.1920929e-7f) {
        finish();
        return;
    }
    float f = (dt < remaining ? dt : remaining) / remaining;
    f = f < 0.0f ? 0.0f : f > 1.0f ? 1.0f : f;
    stepToward(*mTarget, mEnd, f);
}

} // namespace VX
