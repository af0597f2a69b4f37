/*
 * Stores binders by command name and hands out raw pointers to them, while ownership stays in the
 * map until removal or destruction.
 */
#include "core/lex_binded_function_manager.h"

#include "core/log_system.h"

namespace VX {

LexBindedFunctionManager::~LexBindedFunctionManager()
{
    ScopedLock lock(mMutex);
    mBinders.clear();
}

void LexBindedFunctionManager::addBinder(const std::string& name, ILexBinder* binder)
{
    // Owned before the lock is taken, so on a taken name the early return releases this lock first
    // and then deletes the rejected binder.
    std::unique_ptr<ILexBinder> owned(binder);
    ScopedLock lock(mMutex);
    if (mBinders.count(name) != 0)
    {
        logMessage("WARNING: Command '%s' is already registered; the first registration stays.", name.c_str());
        return;
    }
    mBinders.emplace(name, std::move(owned));
}

ILexBinder* LexBindedFunctionManager::findBinder(const std::string& name) const
{
    ScopedLock lock(mMutex);
    auto found = mBinders.find(name);
    return found == mBinders.end() ? nullptr : found->second.get();
}

void LexBindedFunctionManager::removeBinder(const std::string& name, const void* owner)
{
    ScopedLock lock(mMutex);
    auto found = mBinders.find(name);
    if (found != mBinders.end() && found->second->getOwner() == owner)
        mBinders.erase(found);
}

}  // namespace VX
