#pragma once
// One table per layer: each row provokes one fatal engine error and names the report it must give
// (category "VX", description, source name, line) and, where the description is empty, the log
// line that must come first to say what broke.
#include "core_capture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace VX::test {

struct FatalCase {
    const char* what;
    std::function<void()> provoke;
    std::string description;
    const char* source;
    // The line the report must name; 0 where only the source name is fixed (any line of it).
    int line;
    // A fragment of a log line that must come before the report; empty: none is asked for.
    std::string logged = {};
};

inline void expectFatalReports(const std::vector<FatalCase>& cases)
{
    for (const FatalCase& c : cases) {
        ScopedLogCapture log;
        std::string report;
        {
            ScopedFatalCapture fatal;
            try {
                c.provoke();
                ADD_FAILURE() << c.what << ": no fatal error";
                continue;
            } catch (const FatalError& error) {
                report = error.report;
            }
        }
        if (c.line != 0) {
            EXPECT_EQ(report, buildErrorReport("VX", c.description.c_str(), c.source, c.line)) << c.what;
        } else {
            const std::string head = buildErrorReport("VX", c.description.c_str(), c.source, 0);
            const std::string prefix = head.substr(0, head.size() - 1);
            EXPECT_EQ(report.substr(0, prefix.size()), prefix) << c.what;
            EXPECT_GT(std::atoi(report.c_str() + std::min(prefix.size(), report.size())), 0) << c.what << "\n" << report;
        }
        if (c.logged.empty())
            continue;
        const std::vector<std::string> lines = log.lines();
        std::size_t said = lines.size(), reported = lines.size();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (said == lines.size() && lines[i].find(c.logged) != std::string::npos)
                said = i;
            if (lines[i].rfind("ERROR: Assert occured", 0) == 0)
                reported = i;
        }
        EXPECT_LT(said, reported) << c.what << ": \"" << c.logged << "\" is not logged before the report";
    }
}

} // namespace VX::test
