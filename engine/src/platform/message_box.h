#pragma once
// Modal message boxes that work before and without a window. When no box can be shown (no
// display), or when the environment variable VX_MESSAGEBOX is "stderr", the title and the text
// go to standard error and the answer is taken from VX_MESSAGEBOX_ANSWER ("cancel" gives Cancel,
// anything else OK). Thread-safe enough for the fatal paths that use it: any thread may call it.
// Not async-signal-safe.
// A request to end the program (SIGTERM, SIGINT) is not held up by a box: one asked for after it
// goes to standard error only, and one open when it comes is closed within 50 ms (the library
// shows it from a child process: the box's process is ended), its text going to standard error;
// the answer is then OK.
#include <string>

namespace VX {

enum class MessageBoxButtons
{
    Ok,
    OkCancel,
};

enum class MessageBoxIcon
{
    None,
    Error,
};

enum class MessageBoxAnswer
{
    Ok,
    Cancel,
};

MessageBoxAnswer showMessageBox(const std::string& title, const std::string& text,
                                MessageBoxButtons buttons, MessageBoxIcon icon = MessageBoxIcon::None);

} // namespace VX
