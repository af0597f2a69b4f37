/*
 * Turns a fatal error into a report, logs it, asks the installed reporter or else the message box
 * for a reply, and ends the process. raiseMissing and the std::string overload both finish in the
 * const char* raiseError. The only shared state is the reporter slot, read and swapped under
 * reporterMutex.
 */
#include "core/raise_error.h"

#include "core/log_system.h"
#include "core/string_utils.h"
#include "platform/message_box.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>

namespace VX {
namespace {

// Built on first use, like the reporter slot below, so an error raised while another file's
// statics are being initialized still finds it ready.
std::mutex& reporterMutex()
{
    static std::mutex m;
    return m;
}
ErrorReporter& overrideReporter()
{
    static ErrorReporter r;
    return r;
}
ErrorReply showBox(const std::string& title, const std::string& text)
{
    return showMessageBox(title, text, MessageBoxButtons::OkCancel, MessageBoxIcon::Error) == MessageBoxAnswer::Cancel
               ? ErrorReply::Cancel
               : ErrorReply::Ok;
}

bool debuggerAttached()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The prefix is 10 characters long, so atoi starts right behind it and skips the blank; a
        // tracer id of 0 means no debugger. An unreadable status file also counts as none.
        if (line.rfind("TracerPid:", 0) == 0)
            return std::atoi(line.c_str() + 10) != 0;
    }
    return false;
}

[[noreturn]] void endProcess()
{
    // _Exit does not flush stdio, so buffered output would be lost without this.
    std::fflush(nullptr);
    // _Exit: other threads may still hold engine locks, so no static destructors run.
    std::_Exit(kFatalExitCode);
}

} // namespace

std::string buildErrorReport(const char* category, const char* description, const char* file, int line)
{
    std::string text = "Name:\n  ";
    text += category ? category : "";
    text += "\n\nDescription:\n  ";
    text += description ? description : "";
    text += "\n\nFile:\n  ";
    text += file ? file : "";
    text += "\n\nLine:\n  ";
    text += longToString(line);
    return text;
}

void raiseMissing(const char* source, int line, const std::string& missing)
{
    logMessage("ERROR: %s", missing.c_str());
    raiseError("VX", "", source, line);
}

ErrorReporter setErrorReporter(ErrorReporter reporter)
{
    std::lock_guard<std::mutex> lock(reporterMutex());
    std::swap(overrideReporter(), reporter);
    return reporter;
}

void raiseError(const char* category, const char* description, const char* file, int line)
{
    const std::string text = buildErrorReport(category, description, file, line);
    logMessage("ERROR: Assert occured\n %s", text.c_str());

    // Copied under the lock but called outside it: the mutex is not recursive, so a reporter that
    // calls setErrorReporter would otherwise deadlock.
    ErrorReporter reporter;
    {
        std::lock_guard<std::mutex> lock(reporterMutex());
        reporter = overrideReporter();
    }
    const ErrorReply reply = reporter ? reporter(kErrorReportTitle, text) : showBox(kErrorReportTitle, text);
    if (reply == ErrorReply::Cancel)
        endProcess();
    // Without a debugger SIGTRAP would kill the process by signal, and it would not end with
    // kFatalExitCode.
    if (debuggerAttached())
        std::raise(SIGTRAP);
    endProcess();
}

void raiseError(const char* category, const std::string& description, const char* file, int line)
{
    raiseError(category, description.c_str(), file, line);
}

} // namespace VX
