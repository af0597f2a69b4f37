#pragma once
// POSIX mutexes as the engine's managers use them: every manager that job threads may call owns a
// recursive Mutex and locks it for a whole public operation with a ScopedLock.
#include <pthread.h>

namespace VX {

class Mutex {
public:
    enum class Kind { Recursive, Plain };

    // Creates the mutex; isCreated() records whether that succeeded.
    explicit Mutex(Kind kind = Kind::Recursive);
    // Destroys the mutex (it must not be held).
    ~Mutex();

    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void lock();
    // True when the mutex was taken without waiting.
    bool tryLock();
    void unlock();
    bool isCreated() const { return mCreated; }
    pthread_mutex_t* native() { return &mMutex; }

private:
    pthread_mutex_t mMutex;
    bool mCreated = false;
};

// Locks the given mutex for the scope; a null pointer locks nothing.
class ScopedLock {
public:
    explicit ScopedLock(Mutex* mutex) : mMutex(mutex)
    {
        if (mMutex)
            mMutex->lock();
    }
    explicit ScopedLock(Mutex& mutex) : ScopedLock(&mutex) {}
    ~ScopedLock()
    {
        if (mMutex)
            mMutex->unlock();
    }

    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

private:
    Mutex* mMutex;
};

} // namespace VX
