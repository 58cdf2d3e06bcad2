// The machine as a whole: every platform module started and reset in order.
#pragma once

#include "platform/settings.h"
#include "platform/terminal/terminal.h"

namespace platform {

// Chooses the terminal, installs the BIOS, DOS and port handlers for the
// configured adapter and sets the start video mode and rows. Memory is not
// cleared.
void StartMachine(terminal::Terminal& terminal);
// The same on the terminal chosen before (the headless recorder after ResetMachine).
void StartMachine();
// A fresh machine with default settings: every module of the platform reset
// (memory cleared, the headless terminal chosen), then started.
void ResetMachine();
// What the program's main block starts before anything of its own: the run
// time (with the load image placed before), the console and the printer
// channel, in that order.
void StartRunTimeServices(int argc, char** argv);

}  // namespace platform
