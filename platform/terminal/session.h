// The user's terminal: termios, window size and poll around the renderer
// and the key decoder.
//
// Signals (platform/process owns the table; the session installs it when it
// first takes the terminal and puts it back at the end) are acted on here
// between frames and waits: a stop gives the terminal back while the
// program is stopped, a continue takes it again, a resize repaints, and
// once the program is asked to end a wait returns at once. A write waits for
// a terminal that is slow to take bytes, but once an end is asked it gives
// up after a short patience, so that no terminal holds the end up. A crash
// restores the terminal before the process dies of it.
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
