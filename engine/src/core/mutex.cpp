/*
 * Wraps a pthread mutex; if its creation failed, lock and unlock do nothing and tryLock answers
 * false.
 */
#include "core/mutex.h"

namespace VX {

Mutex::Mutex(Kind kind)
{
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    // Lets the holding thread lock again, with one unlock owed per lock.
    if (kind == Kind::Recursive)
        pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    mCreated = pthread_mutex_init(&mMutex, &attr) == 0;
    pthread_mutexattr_destroy(&attr);
}

Mutex::~Mutex()
{
    if (mCreated)
        pthread_mutex_destroy(&mMutex);
}

void Mutex::lock()
{
    if (mCreated)
        pthread_mutex_lock(&mMutex);
}

bool Mutex::tryLock()
{
    return mCreated && pthread_mutex_trylock(&mMutex) == 0;
}

void Mutex::unlock()
{
    if (mCreated)
        pthread_mutex_unlock(&mMutex);
}

} // namespace VX
