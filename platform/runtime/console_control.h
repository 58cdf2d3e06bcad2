// The host side of the console: who owns the screen, and what the console
// said while the program did not own it.
#pragma once

#include <string>

namespace platform {

// True while the program shows its own screen (the terminal in full-screen
// mode). False once the program has handed the screen back: console output
// then also goes to the terminal's normal screen, as DOS would show it.
// Taking the screen again opens the terminal and repaints it.
void SetScreenOwnedByProgram(bool owned);
bool IsScreenOwnedByProgram();

// Console text written while the screen was handed back (for tests).
const std::string& ConsoleLineOutput();
void ClearConsoleLineOutput();

// Bells sounded while the program owned the screen (for tests).
unsigned long ConsoleBellCount();

// Milliseconds asked of ConsoleDelay; without a terminal nothing sleeps.
unsigned long ConsoleDelayedMilliseconds();

void ResetConsole();

}  // namespace platform
