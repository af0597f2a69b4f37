#pragma once
// Test helpers shared by every layer's tests: watch the log, and turn a fatal engine error into a
// C++ exception so that a test can check its report and go on.
#include "core/log_system.h"
#include "core/log_watchers.h"
#include "core/raise_error.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace VX::test {

// Watches every line of whichever log system is live for its lifetime, also one that replaces
// the system live at its construction (an application's start makes its own); creates a LogSystem
// when none exists (and deletes it again at the end).
class ScopedLogCapture {
public:
    ScopedLogCapture()
    {
        if (!LogSystem::getSingletonPtr())
            mOwnSystem = std::make_unique<LogSystem>();
        addLogWatcher(&mTarget);
    }
    ~ScopedLogCapture() { removeLogWatcher(&mTarget); }
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

    std::vector<std::string> lines() const
    {
        std::lock_guard<std::mutex> lock(mShared->mutex);
        return mShared->lines;
    }
    // True when some line starts with the prefix (e.g. "ERROR:") and contains the fragment.
    bool contains(const std::string& fragment, const std::string& prefix = "") const
    {
        const auto all = lines();
        return std::any_of(all.begin(), all.end(), [&](const std::string& l) {
            return l.rfind(prefix, 0) == 0 && l.find(fragment) != std::string::npos;
        });
    }
    bool hasError() const { return contains("", "ERROR"); }
    bool hasWarning() const { return contains("", "WARNING"); }

private:
    struct Shared {
        std::mutex mutex;
        std::vector<std::string> lines;
    };
    struct Target : LogTarget {
        explicit Target(std::shared_ptr<Shared> s) : shared(std::move(s)) {}
        void write(const std::string& text) override
        {
            std::lock_guard<std::mutex> lock(shared->mutex);
            shared->lines.push_back(text);
        }
        std::shared_ptr<Shared> shared;
    };

    std::shared_ptr<Shared> mShared = std::make_shared<Shared>();
    std::unique_ptr<LogSystem> mOwnSystem;
    Target mTarget{mShared};
};

// Thrown in place of ending the process while a ScopedFatalCapture is alive.
struct FatalError : std::runtime_error {
    FatalError(const std::string& title, const std::string& text)
        : std::runtime_error(text), title(title), report(text)
    {
    }
    std::string title;
    std::string report;
};

class ScopedFatalCapture {
public:
    ScopedFatalCapture()
    {
        mPrevious = setErrorReporter([](const std::string& title, const std::string& text) -> ErrorReply {
            throw FatalError(title, text);
        });
    }
    ~ScopedFatalCapture() { setErrorReporter(mPrevious); }

private:
    ErrorReporter mPrevious;
};

} // namespace VX::test
