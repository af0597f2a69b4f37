#pragma once

// The typed key-frame tracks of VX::Animation. Include "render/animation.h".

#include "render/animation.h"

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "core/function.h"
#include "core/color.h"
#include "core/rect.h"
#include "core/vector2.h"

class LuaScript;

namespace VX {

class XmlDataReader;

// One named parameter of an animation: one key per frame, the variables that receive its value
// and the callbacks that run after each evaluation. Created and owned by its Animation; owns its
// callbacks, never its bound variables.
class Animation::IContainer {
public:
    explicit IContainer(std::string name) : mName(std::move(name)) {}
    IContainer(const IContainer&) = delete;
    IContainer& operator=(const IContainer&) = delete;
    virtual ~IContainer() = default;

    // Load the key of one frame from the value named like the track: a child of the reader's
    // current XML node, or a field of the script's current table. The first frame missing its
    // value disables the track quietly; a later one is the fatal error
    // "Failed to load animation parameter <name>".
    virtual void loadKeyFromXml(XmlDataReader& reader) = 0;
    virtual void loadKeyFromLua(LuaScript& script) = 0;
    // Writes the value between key `index` and key `next` at `fraction` into every bound variable.
    virtual void evaluate(unsigned index, unsigned next, float fraction) = 0;
    // No keys: appends the zero key; index < 0: repeats the last key; else duplicates key `index`.
    virtual void insertKey(int index) = 0;
    virtual void clearKeys() = 0;
    virtual void removeKey(unsigned index) = 0;
    // Same name, keys and flags; no bound variables and no callbacks.
    virtual std::unique_ptr<IContainer> clone() const = 0;

    const std::string& getName() const { return mName; }
    void addCallback(IFunction* callback) { mCallbacks.emplace_back(callback); }
    void runCallbacks() {
        for (auto& callback : mCallbacks) callback->call();
    }

    bool mSmooth = false;
    bool mInterpolate = true;

protected:
    std::string mName;
    std::vector<std::unique_ptr<IFunction>> mCallbacks;
};

template <class T> class Animation::Container final : public Animation::IContainer {
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, Vector2<float>> ||
                      std::is_same_v<T, Color> || std::is_same_v<T, Rect>,
                  "animation tracks hold float, Vector2<float>, Color or Rect");

public:
    explicit Container(std::string name) : IContainer(std::move(name)) {}

    void loadKeyFromXml(XmlDataReader& reader) override;
    void loadKeyFromLua(LuaScript& script) override;
    void evaluate(unsigned index, unsigned next, float fraction) override;
    void insertKey(int index) override;
    void clearKeys() override { mKeys.clear(); }
    void removeKey(unsigned index) override {
        if (index < mKeys.size()) mKeys.erase(mKeys.begin() + index);
    }
    std::unique_ptr<IContainer> clone() const override;

    void bindVariable(T* variable) { mBoundVariables.push_back(variable); }
    // Applies the outcome of reading one frame's key: the first frame missing its value disables
    // the track quietly; a later one is the fatal error "Failed to load animation parameter <name>".
    void acceptKey(bool found, const T& value);

    std::vector<T> mKeys;
    bool mEnabled = true;
    bool mFirstKeyPending = true;

    // Transparent black for colours, zeros otherwise.
    static T zeroKey();

private:
    T valueAt(unsigned index, unsigned next, float fraction) const;

    std::vector<T*> mBoundVariables;
};

extern template class Animation::Container<float>;
extern template class Animation::Container<Vector2<float>>;
extern template class Animation::Container<Color>;
extern template class Animation::Container<Rect>;

// Blends shared with the scene key-frame tracks. Colours use 8-bit channel arithmetic: a factor
// becomes a channel of factor * 255 truncated, products are x * y / 255 truncated. Colour factors
// are clamped into 0..1 so that a fraction outside it cannot wrap a channel.
Vector2<float> interpolateLinearVector2(const Vector2<float>& a, const Vector2<float>& b, float t);
Vector2<float> interpolateQuadraticVector2(const Vector2<float>& p0, const Vector2<float>& p1,
                                           const Vector2<float>& p2, float t);
Color interpolateLinearColor(Color a, Color b, float t);
Color interpolateQuadraticColor(Color p0, Color p1, Color p2, float t);
Rect interpolateLinearRect(const Rect& a, const Rect& b, float t);
Rect interpolateQuadraticRect(const Rect& p0, const Rect& p1, const Rect& p2, float t);
// Per channel a + (b - a) * 127 / 255, truncated toward zero: always between a and b.
Color midpointColor(Color a, Color b);

// ---- Animation members that need the track types ----

template <class T> Animation::Container<T>& Animation::trackOfType(const std::string& name,
                                                                  IContainer* track) {
    auto* typed = dynamic_cast<Container<T>*>(track);
    if (!typed) raiseTrackTypeError(name);
    return *typed;
}

template <class T> void Animation::bindParameter(const std::string& name, T* variable) {
    static_assert(!std::is_same_v<T, float>, "float tracks take an interpolate flag");
    IContainer* track = findTrack(name);
    if (!track) {
        auto created = std::make_unique<Container<T>>(name);
        created->mSmooth = mSmoothing;
        track = created.get();
        mTracks.push_back(std::move(created));
    }
    Container<T>& typed = trackOfType<T>(name, track);
    typed.mInterpolate = !std::is_same_v<T, Rect>;
    typed.bindVariable(variable);
}

template <class T> T& Animation::getKeyValue(const std::string& name, unsigned frame) {
    IContainer* track = findTrack(name);
    if (!track) raiseMissingTrackError();
    Container<T>& typed = trackOfType<T>(name, track);
    if (frame >= typed.mKeys.size()) raiseBadFrameError();
    return typed.mKeys[frame];
}

} // namespace VX
