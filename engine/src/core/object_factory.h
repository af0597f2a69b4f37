// The object factory: class name -> creator, for the polymorphic entries of the XML archive, and
// run-time class -> class name for writing them and for copies that keep their run-time class.
//
// Creators are registered once during start-up (a name already taken keeps its first creator)
// and deleted with the factory. Threads: no lock; after start-up the map is only read.
#pragma once

#include "core/serializable.h"
#include "core/singleton.h"

#include <map>
#include <memory>
#include <string>
#include <typeinfo>

namespace VX {

class ObjectCreatorInterface
{
public:
    virtual ~ObjectCreatorInterface() = default;
    // A new object of the creator's class, default-constructed; owned by the caller.
    virtual Serializable* create() const = 0;
    // A new copy of `source`; null when `source` is not of the creator's class.
    virtual Serializable* createCopy(const Serializable& source) const = 0;
    // The run-time type name of the creator's class (only ever compared with other such names).
    virtual std::string getTypeName() const = 0;
};

template <class T>
class ObjectCreator : public ObjectCreatorInterface
{
public:
    Serializable* create() const override { return new T(); }
    Serializable* createCopy(const Serializable& source) const override
    {
        const T* typed = dynamic_cast<const T*>(&source);
        return typed ? new T(*typed) : nullptr;
    }
    std::string getTypeName() const override { return typeid(T).name(); }
};

class ObjectFactory : public Singleton<ObjectFactory>
{
public:
    ObjectFactory() = default;
    ~ObjectFactory() override = default;

    template <class T>
    void registerCreator(const std::string& className)
    {
        if (mCreators.count(className) == 0)
            mCreators.emplace(className, std::make_unique<ObjectCreator<T>>());
    }

    // A new object of the class registered under `className`, or null when the name is unknown.
    Serializable* create(const std::string& className) const;

    // The name of the first creator, in name order, whose type name equals `typeName`; empty text
    // when none does.
    std::string getClassName(const std::string& typeName) const;

    // A copy of `source` with the same run-time class. When no creator knows that class, a plain B
    // made by B's copy constructor.
    template <class B>
    B* createCopy(const B& source) const
    {
        const std::string typeName = typeid(source).name();
        for (const auto& [name, creator] : mCreators)
        {
            if (creator->getTypeName() != typeName)
                continue;
            Serializable* copy = creator->createCopy(source);
            if (B* typed = dynamic_cast<B*>(copy))
                return typed;
            delete copy;
            break;
        }
        return new B(source);
    }

private:
    std::map<std::string, std::unique_ptr<ObjectCreatorInterface>> mCreators;
};

}  // namespace VX
