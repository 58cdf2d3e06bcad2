// The host side of the console: what the console said while the program
// did not own the screen (for tests).
#pragma once

#include <string>

namespace platform {

// Console text written while the screen was handed back.
const std::string& ConsoleLineOutput();
void ClearConsoleLineOutput();

void ResetConsole();

}  // namespace platform
