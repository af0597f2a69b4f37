#pragma once
// The key-frame tracks of a scene node's timeline: one named value per track, one key per key frame,
// blended linearly, stepwise or along a bezier curve, and written into every bound field. Include
// "animationeditor/scene_node_animation.h".
#include "animationeditor/scene_node_animation.h"
#include "core/function.h"

#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace AE {

// One key as it is stored and streamed, byte for byte: value, bezier handle, bezier coefficient,
// frame number, bezier flag, padding (20 bytes; 28 for 2-vectors, 16 for bools).
template <class T>
struct SceneNodeAnimation::Key {
    T value;
    T handle;
    float coefficient;
    std::int32_t frame;
    bool bezier;
    std::uint8_t padding[3];

    // A new key: handle 0, coefficient 0.5, flag off, padding zero so that streams are repeatable.
    static Key make(const T& value, std::int32_t frame)
    {
        Key key;
        std::memset(static_cast<void*>(&key), 0, sizeof key);
        key.value = value;
        key.handle = T();
        key.coefficient = 0.5f;
        key.frame = frame;
        key.bezier = false;
        return key;
    }
};

static_assert(sizeof(SceneNodeAnimation::Key<float>) == 20);
static_assert(sizeof(SceneNodeAnimation::Key<VX::Vector2<float>>) == 28);
static_assert(sizeof(SceneNodeAnimation::Key<VX::Color>) == 20);
static_assert(sizeof(SceneNodeAnimation::Key<std::int32_t>) == 20);
static_assert(sizeof(SceneNodeAnimation::Key<bool>) == 16);

class SceneNodeAnimation::IContainer {
public:
    explicit IContainer(std::string name) : mName(std::move(name)) {}
    IContainer(const IContainer&) = delete;
    IContainer& operator=(const IContainer&) = delete;
    virtual ~IContainer() = default;

    // Appends the key of one description frame from the field named like the track in the script's
    // current table. A first frame without it makes the track inactive; a later frame without it
    // is the fatal error "Failed to load animation parameter <name>".
    virtual void loadFromLua(LuaScript& script, std::int32_t frame) = 0;
    // The value between key0 and key1 at factor t, stored into every bound field.
    virtual void evaluate(int key0, int key1, float t) = 0;
    // A key repeating the last key's value (zero without keys); sorted unless keepOrder.
    virtual void addKey(std::uint32_t frame, bool keepOrder) = 0;
    virtual void clear() = 0;
    virtual void removeKey(std::uint32_t index) = 0;
    // Same type, name, keys and flags; no bound fields, no callbacks, in no timeline.
    virtual std::unique_ptr<IContainer> clone() const = 0;
    // Renumbers the first key of frame `from`; false when there is none.
    virtual bool moveKey(std::uint32_t from, std::uint32_t to) = 0;
    virtual void sortKeys() = 0;
    virtual void write(IBinaryStream& stream) const = 0;
    virtual void read(IBinaryStream& stream) = 0;
    virtual std::size_t getKeyCount() const = 0;

    const std::string& getName() const { return mName; }
    // Takes ownership; callbacks run after every evaluation, in the order they were added.
    void addCallback(VX::IFunction* callback) { mCallbacks.emplace_back(callback); }
    void runCallbacks()
    {
        for (auto& callback : mCallbacks)
            callback->call();
    }

    bool mInterpolate = true;

protected:
    std::string mName;
    std::vector<std::unique_ptr<VX::IFunction>> mCallbacks;
};

template <class T>
class SceneNodeAnimation::Container final : public SceneNodeAnimation::IContainer {
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, VX::Vector2<float>> ||
                      std::is_same_v<T, VX::Color> || std::is_same_v<T, std::int32_t> || std::is_same_v<T, bool>,
                  "scene tracks hold float, Vector2<float>, Color, int32_t or bool");

public:
    using KeyType = Key<T>;

    explicit Container(std::string name) : IContainer(std::move(name)) {}
    // A new track appended to the timeline's track list.
    static Container& create(SceneNodeAnimation& timeline, const std::string& name);

    void loadFromLua(LuaScript& script, std::int32_t frame) override;
    void evaluate(int key0, int key1, float t) override;
    void addKey(std::uint32_t frame, bool keepOrder) override;
    void clear() override { mKeys.clear(); }
    void removeKey(std::uint32_t index) override;
    std::unique_ptr<IContainer> clone() const override;
    bool moveKey(std::uint32_t from, std::uint32_t to) override;
    void sortKeys() override;
    void write(IBinaryStream& stream) const override;
    void read(IBinaryStream& stream) override;
    std::size_t getKeyCount() const override { return mKeys.size(); }

    // The value at key0/key1/t without storing it.
    T blend(int key0, int key1, float t) const;
    void bind(T* target) { mTargets.push_back(target); }
    void unbind(T* target);
    std::size_t getTargetCount() const { return mTargets.size(); }

    std::vector<KeyType> mKeys;
    bool mActive = true;
    bool mAwaitingFirstValue = true;

private:
    std::vector<T*> mTargets;
};

extern template class SceneNodeAnimation::Container<float>;
extern template class SceneNodeAnimation::Container<VX::Vector2<float>>;
extern template class SceneNodeAnimation::Container<VX::Color>;
extern template class SceneNodeAnimation::Container<std::int32_t>;
extern template class SceneNodeAnimation::Container<bool>;

// ---- Timeline members that need the track types

namespace detail {
[[noreturn]] void raiseTrackError(const char* description, int line);
}

template <class T>
SceneNodeAnimation::Container<T>& SceneNodeAnimation::findOrMake(const std::string& name)
{
    if (IContainer* track = findTrack(name)) {
        auto* typed = dynamic_cast<Container<T>*>(track);
        if (!typed)
            detail::raiseTrackError("Bad type specified", __LINE__);
        return *typed;
    }
    return Container<T>::create(*this, name);
}

template <class T>
void SceneNodeAnimation::bindParameter(const std::string& name, T* target)
{
    static_assert(!std::is_same_v<T, std::int32_t>, "int tracks take an interpolate flag");
    Container<T>& track = findOrMake<T>(name);
    track.mInterpolate = !std::is_same_v<T, bool>;
    track.bind(target);
}

template <class T>
void SceneNodeAnimation::unbindParameter(const std::string& name, T* target)
{
    IContainer* track = findTrack(name);
    if (!track)
        return;
    auto* typed = dynamic_cast<Container<T>*>(track);
    if (!typed)
        detail::raiseTrackError("Bad type specified", __LINE__);
    typed->unbind(target);
}

template <class T>
SceneNodeAnimation::Container<T>& SceneNodeAnimation::typedTrack(const std::string& name, int keyIndex,
                                                                int badIndexLine, int missingLine)
{
    IContainer* track = findTrack(name);
    if (!track)
        detail::raiseTrackError("Failed to find parameter with specified name", missingLine);
    auto* typed = dynamic_cast<Container<T>*>(track);
    if (!typed)
        detail::raiseTrackError("Bad type specified", __LINE__);
    if (keyIndex < 0 || std::size_t(keyIndex) >= typed->mKeys.size())
        detail::raiseTrackError("Bad frameIndex specified", badIndexLine);
    return *typed;
}

template <class T>
T& SceneNodeAnimation::getKeyValue(const std::string& name, int keyIndex)
{
    return typedTrack<T>(name, keyIndex, 583, 588).mKeys[std::size_t(keyIndex)].value;
}

template <class T>
T& SceneNodeAnimation::getKeyBezier(const std::string& name, int keyIndex)
{
    return typedTrack<T>(name, keyIndex, 621, 626).mKeys[std::size_t(keyIndex)].handle;
}

template <class T>
float& SceneNodeAnimation::getKeyBezierCoeff(const std::string& name, int keyIndex)
{
    return typedTrack<T>(name, keyIndex, 641, 646).mKeys[std::size_t(keyIndex)].coefficient;
}

template <class T>
bool& SceneNodeAnimation::getKeyBezierEnabled(const std::string& name, int keyIndex)
{
    return typedTrack<T>(name, keyIndex, 661, 666).mKeys[std::size_t(keyIndex)].bezier;
}

template <class T>
bool* SceneNodeAnimation::getInterpolateFlag(const std::string& name)
{
    IContainer* track = findTrack(name);
    if (!track)
        detail::raiseTrackError("Failed to find parameter with specified name", 607);
    if (!dynamic_cast<Container<T>*>(track))
        detail::raiseTrackError("Bad type specified", __LINE__);
    return &track->mInterpolate;
}

} // namespace AE
