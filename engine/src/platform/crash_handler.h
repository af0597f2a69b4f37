#pragma once
// The last resort when a thread faults (bad memory access, bus error, arithmetic or illegal
// instruction, abort) or a C++ exception escapes: a text report goes to "VX.dmp" in the current
// folder and to standard error, "Unhandled exception at 0x%p. Exception code 0x%p" is shown
// (titled "Dump"), and the process ends with status 1.
//
// The signal path does only async-signal-safe work (write(2), no allocation, no locks), so the
// box is shown only for escaped exceptions; after a signal its text goes to standard error.
namespace VX {

// Installs the handlers for the whole process (once; later calls do nothing) and prepares the
// calling thread. The handlers run on an alternate stack so that a stack overflow is reported too.
void installCrashHandler();

// Gives the calling thread its alternate signal stack and records its stack bounds for the report.
// Every thread that should survive its own stack overflow long enough to be reported calls it once
// at its start; without it a fault is still reported, but without the stack words.
void prepareThreadForCrashReport();

} // namespace VX
