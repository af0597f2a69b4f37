#pragma once
// An owned list of objects in insertion order, the base of a behaviour's action and drawable
// lists and of a chip's behaviour layers. T provides clone() returning a new T*.
#include <cstddef>
#include <memory>
#include <vector>

template <class T>
class ObjectsGroup
{
public:
    ObjectsGroup() = default;
    virtual ~ObjectsGroup() = default;
    ObjectsGroup(const ObjectsGroup&) = delete;
    ObjectsGroup& operator=(const ObjectsGroup&) = delete;

    // Appends, taking ownership; null is ignored.
    virtual void add(T* object)
    {
        if (object)
            mObjects.emplace_back(object);
    }
    virtual void clear() { mObjects.clear(); }

    // Empties the list, then appends a clone of every object of the other group in order.
    void copyFrom(const ObjectsGroup& other)
    {
        clear();
        for (const auto& object : other.mObjects)
            mObjects.emplace_back(object->clone());
    }

    std::size_t getCount() const { return mObjects.size(); }
    bool isEmpty() const { return mObjects.empty(); }
    T* at(std::size_t index) const { return mObjects[index].get(); }
    T* last() const { return mObjects.empty() ? nullptr : mObjects.back().get(); }

protected:
    std::vector<std::unique_ptr<T>> mObjects;
};
