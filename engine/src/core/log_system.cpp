#include "core/log_system.h"
#include "core/log_watchers.h"

#include "core/string_utils.h"

#include <algorithm>
#include <mutex>

namespace VX {

namespace {

struct Watchers {
    std::mutex mutex;
    std::vector<LogTarget*> list;
};

Watchers& watchers()
{
    static Watchers instance;
    return instance;
}

} // namespace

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
    {
        ScopedLock lock(mMutex);
        for (LogTarget* target : mTargets)
            target->write(text);
    }
    Watchers& all = watchers();
    std::lock_guard<std::mutex> lock(all.mutex);
    for (LogTarget* watcher : all.list)
        watcher->write(text);
}

void addLogWatcher(LogTarget* watcher)
{
    if (!watcher)
        return;
    Watchers& all = watchers();
    std::lock_guard<std::mutex> lock(all.mutex);
    if (std::find(all.list.begin(), all.list.end(), watcher) == all.list.end())
        all.list.push_back(watcher);
}

bool removeLogWatcher(LogTarget* watcher)
{
    Watchers& all = watchers();
    std::lock_guard<std::mutex> lock(all.mutex);
    const auto it = std::find(all.list.begin(), all.list.end(), watcher);
    if (it == all.list.end())
        return false;
    all.list.erase(it);
    return true;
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
