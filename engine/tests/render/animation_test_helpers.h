#pragma once

#include <string>

#include "core_capture.h"

// The report of the fatal error that `action` raises, or "" when it raises none. Needs a
// VX::test::ScopedFatalCapture alive.
template <class F> std::string fatalReportOf(F&& action) {
    try {
        action();
    } catch (const VX::test::FatalError& fatal) {
        return fatal.report;
    }
    return {};
}

// The report of a fatal error holds its description on its own line.
inline bool reportHasDescription(const std::string& report, const std::string& description) {
    return report.find("Description:\n  " + description + "\n") != std::string::npos;
}
