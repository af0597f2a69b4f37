#pragma once
// The engine's fatal error report.
//
// raiseError builds the report text, logs it as an "ERROR:" line, hands it to the reporter and then
// ends the process: the operation that raised the error never continues. A reporter may throw to
// escape instead (tests do); raiseError itself never returns normally.
//
// The report is shown in the platform's task-modal box titled "An error was occured" with OK and
// Cancel (VX::showMessageBox; with VX_MESSAGEBOX=stderr, or without a display, it goes to stderr
// and VX_MESSAGEBOX_ANSWER gives the reply). A reporter set with setErrorReporter replaces the box
// (tests use it to observe the exact text).
// Replies: Cancel ends the process at once with exit code -1 (status 255). Ok stops in an attached
// debugger (SIGTRAP), and then, or without a debugger, also ends the process with status 255.
// Threads: may be called from any thread; installing reporters is thread-safe.
#include <functional>
#include <string>

namespace VX {

enum class ErrorReply { Ok, Cancel };

// title: the box title, text: the whole report. Runs on the thread that raised the error.
using ErrorReporter = std::function<ErrorReply(const std::string& title, const std::string& text)>;

inline constexpr const char* kErrorReportTitle = "An error was occured";
inline constexpr int kFatalExitCode = -1;

// The exact report text: "Name:\n  <category>\n\nDescription:\n  <description>\n\nFile:\n  <file>\n\nLine:\n  <line>".
std::string buildErrorReport(const char* category, const char* description, const char* file, int line);

[[noreturn]] void raiseError(const char* category, const char* description, const char* file, int line);
[[noreturn]] void raiseError(const char* category, const std::string& description, const char* file, int line);

// The fatal error of a required entry that a data file lacks: one "ERROR:" line first says which
// file misses what (the report itself has an empty description, so it would not), then the report
// with category "VX", an empty description and the given source name and line.
[[noreturn]] void raiseMissing(const char* source, int line, const std::string& missing);

// Returns the previous reporter; an empty function restores the platform's box.
ErrorReporter setErrorReporter(ErrorReporter reporter);

} // namespace VX

// The usual call site: category "VX", this source file and line.
#define VX_RAISE_ERROR(description) ::VX::raiseError("VX", (description), __FILE__, __LINE__)
// A module whose reports carry a fixed source name (its base name) with the line of the check.
#define VX_RAISE_ERROR_IN(source, description) ::VX::raiseError("VX", (description), (source), __LINE__)
