#include "core/log_system.h"

#include "core/string_utils.h"

#include <algorithm>

namespace VX {

LogSystem::LogSystem()
{
    mMutex.lock();
    mMutex.unlock();
}

LogSystem::~LogSystem()
{
    ScopedLock lock(mMutex);
    for (LogTarget* target : mTargets)
        delete target;
    mTargets.clear();
}

void LogSystem::addTarget(LogTarget* target)
{
    if (!target)
        return;
    ScopedLock lock(mMutex);
    if (std::find(mTargets.begin(), mTargets.end(), target) == mTargets.end())
        mTargets.push_back(target);
}

bool LogSystem::removeTarget(LogTarget* target)
{
    ScopedLock lock(mMutex);
    const auto it = std::find(mTargets.begin(), mTargets.end(), target);
    if (it == mTargets.end())
        return false;
    mTargets.erase(it);
    return true;
}

void LogSystem::log(const std::string& text)
{
    ScopedLock lock(mMutex);
    for (LogTarget* target : mTargets)
        target->write(text);
}

void logText(const std::string& text)
{
    if (LogSystem* system = LogSystem::getSingletonPtr())
        system->log(text);
}

void logMessage(const char* format, ...)
{
    LogSystem* system = LogSystem::getSingletonPtr();
    if (!system)
        return;
    va_list args;
    va_start(args, format);
    const std::string text = formatStringV(format, args);
    va_end(args);
    system->log(text);
}

} // namespace VX
