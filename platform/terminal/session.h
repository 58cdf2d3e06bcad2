// The user's terminal: termios, signals, window size and poll around the
// renderer and the key decoder.
//
// Signals: SIGTERM, SIGHUP, SIGINT and every other signal whose default
// action ends the process (SIGQUIT, SIGUSR1, SIGALRM, SIGXCPU, a SIGPIPE sent
// by another process, ...) are noted, and the program ends in order at its
// next key wait or key test (PendingEndSignal); a second one ends it at once,
// the terminal restored. Crash signals restore the terminal and then take the
// action that was there before. SIGXFSZ is ignored, so that a write beyond
// the file size limit fails instead. A signal that was ignored when the
// program started stays ignored. SIGTSTP gives the terminal back while the
// program is stopped; SIGCONT takes it again, after any stop.
#pragma once

#include "platform/terminal/terminal.h"

namespace platform::terminal {

// Why the first Open refused the terminal.
enum class OpenError : unsigned char {
  None,
  NotATerminal,       // standard input or output is not a terminal
  SizeUnknown,        // the terminal reports no size
  TooSmall,           // smaller than 80x25, or than the rows the settings ask for
  NoCursorAddressing, // the terminal type cannot place the cursor (TERM=dumb)
};

Terminal& UserTerminal();
OpenError LastOpenError();
// "not a terminal", "size unknown", "too small", "no cursor addressing", "".
const char* OpenErrorText(OpenError error);
// True when the terminal type (TERM) has a terminfo entry; without one the
// xterm sequences are used.
bool IsTerminalTypeKnown();

}  // namespace platform::terminal
