// A named value: the name of a serialized member and a reference to it, handed to the archives.
#pragma once

#include <string>
#include <utility>

namespace VX {

template <class T>
class nvp
{
public:
    nvp(std::string name, T& value) : mName(std::move(name)), mValue(&value) {}
    virtual ~nvp() = default;

    const std::string& name() const { return mName; }
    T& value() const { return *mValue; }

private:
    std::string mName;
    T* mValue;
};

template <class T>
nvp<T> makeNvp(std::string name, T& value)
{
    return nvp<T>(std::move(name), value);
}

}  // namespace VX
