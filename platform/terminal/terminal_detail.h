// What the run time and the programs need of the terminal session beyond
// terminal.h: why Open failed, the hook for terminating signals, and a reset
// for tests.
#pragma once

namespace platform::terminal {

// Why the last Open returned false: "not a terminal" or "too small"
// (smaller than 80x25); empty after a successful Open.
const char* LastOpenError();

// SIGTERM, SIGHUP and SIGINT call this handler (from the signal handler, so
// it should only note the signal or end the program in order). Without one,
// or with nullptr, the terminal is restored and the process ends with
// 128 + the signal number. Crash signals (SIGSEGV, SIGABRT, SIGBUS, SIGFPE)
// always restore the terminal and then take their default action.
using SignalHandler = void (*)(int signal_number);
void SetSignalHandler(SignalHandler handler);

// Closes the terminal if it is open and forgets the session's state (frames,
// pending scrolls, pending input, the saved terminal settings).
void ResetTerminalSession();

}  // namespace platform::terminal
