#pragma once
// One instance per class T, reached from anywhere through T::getSingleton().
//
// The constructor of Singleton<T> registers the object being built (there is no check for an
// existing one: a second object replaces the first); the destructor clears the pointer, and since
// it runs last, T's own destructor still finds the instance. Deleting either of two objects clears
// the pointer. getSingleton() on a missing instance is a fatal error "Singleton not initialized".
// Threads: a plain pointer without a lock. Create singletons before the threads that read them
// start and delete them after those threads have ended.
#include "core/raise_error.h"

namespace VX {

template <class T>
class Singleton {
public:
    Singleton() { sInstance = this; }
    virtual ~Singleton() { sInstance = nullptr; }

    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

    static T* getSingleton()
    {
        if (!sInstance)
            VX_RAISE_ERROR("Singleton not initialized");
        return static_cast<T*>(sInstance);
    }

    // Null when there is no instance; for creators that may run twice.
    static T* getSingletonPtr() { return sInstance ? static_cast<T*>(sInstance) : nullptr; }

private:
    // The base part is stored and cast to T on access: the cast is only valid once T is built.
    static inline Singleton* sInstance = nullptr;
};

} // namespace VX
