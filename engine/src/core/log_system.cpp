#include "core/log_system.h"
#include "core/log_watchers.h"

#include "core/string_utils.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>

namespace VX {

namespace {

struct Watchers {
    std::mutex mutex;
    std::vector<LogTarget*> list;
};

// Never destroyed: lines logged by static destructors at the process's end still find it.
Watchers& watchers()
{
    static Watchers* instance = new Watchers;
    return *instance;
}

void toWatchers(const std::string& text)
{
    Watchers& all = watchers();
    std::lock_guard<std::mutex> lock(all.mutex);
    for (LogTarget* watcher : all.list)
        watcher->write(text);
}

std::atomic<bool> gSystemEnded{false};

// A line with no live system to take it: once one has ended, objects released after it still
// report faults, so the line goes to stderr, and to the watchers, so tests see it too. Before any
// system was made (tools, fuzz targets) it is dropped.
void orphanLine(const std::string& text)
{
    if (!gSystemEnded.load(std::memory_order_relaxed))
        return;
    std::string line = text;
    if (line.empty() || line.back() != '\n')
        line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    toWatchers(text);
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
    gSystemEnded.store(true, std::memory_order_relaxed);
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
    toWatchers(text);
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
    else
        orphanLine(text);
}

void logMessage(const char* format, ...)
{
    if (!LogSystem::getSingletonPtr() && !gSystemEnded.load(std::memory_order_relaxed))
        return; // nothing would take it: not even formatted
    va_list args;
    va_start(args, format);
    const std::string text = formatStringV(format, args);
    va_end(args);
    logText(text);
}

} // namespace VX
