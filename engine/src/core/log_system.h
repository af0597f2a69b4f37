#pragma once
// The log: every log statement of the engine and the game ends here. The system registers no
// target of its own, so by default the text goes nowhere; a registered LogTarget receives every
// line (tests use one to watch for "ERROR:" and "WARNING:" lines).
// Threads: log statements may run on any thread; the plain mutex guards the target list only
// while a line is handed over, so logging never waits on the main thread's work.
#include "core/mutex.h"
#include "core/singleton.h"

#include <string>
#include <vector>

namespace VX {

class LogTarget {
public:
    virtual ~LogTarget() = default;
    // One log statement's text, on the logging thread, under the log system's mutex.
    virtual void write(const std::string& text) = 0;
};

class LogSystem : public Singleton<LogSystem> {
public:
    LogSystem();
    // Deletes every target under the mutex.
    ~LogSystem() override;

    // Takes ownership; a target already registered is not added twice.
    void addTarget(LogTarget* target);
    // Gives ownership back to the caller; false when the target was not registered.
    bool removeTarget(LogTarget* target);

    void log(const std::string& text);

private:
    std::vector<LogTarget*> mTargets;
    Mutex mMutex{Mutex::Kind::Plain};
};

// A log statement: formats with formatString and hands the text to the log system. Without a live
// log system the text goes to stderr and the log watchers once a system has ended (objects released
// after it), and is dropped before the first one is made; a log statement is never fatal.
void logMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logText(const std::string& text);

} // namespace VX
