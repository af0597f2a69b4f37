#pragma once

#include <stdexcept>
#include <string>

#include "core/raise_error.h"

// Turns fatal engine errors into exceptions for the life of the object, so a test can observe
// the report instead of the process ending.
class FatalErrorCatcher {
public:
    struct Fatal : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    FatalErrorCatcher() {
        previous = VX::setErrorReporter([](const std::string&, const std::string& text) -> VX::ErrorReply {
            throw Fatal(text);
        });
    }
    ~FatalErrorCatcher() { VX::setErrorReporter(previous); }

    // The report text of the fatal error that `action` raises, or "" when it raises none.
    template <class F> static std::string reportOf(F&& action) {
        try {
            action();
        } catch (const Fatal& fatal) {
            return fatal.what();
        }
        return {};
    }

private:
    VX::ErrorReporter previous;
};

// The report of a fatal error holds its description on its own line.
inline bool reportHasDescription(const std::string& report, const std::string& description) {
    return report.find("Description:\n  " + description + "\n") != std::string::npos;
}
