// The machine as a whole: every platform module started and reset in order.
#pragma once

#include <string>
#include <vector>

#include "platform/memory.h"
#include "platform/settings.h"
#include "platform/terminal/terminal.h"

namespace platform {

// What the machine starts the program with.
struct MachineStart {
  terminal::Terminal* terminal = nullptr;  // the user's; nullptr: the headless recorder
  std::vector<ImagePiece> load_image = {}; // the program's linked data (its document)
  std::vector<std::string> arguments = {}; // the command line; [0] the program
};

// The PC and what the program's main block starts below its own modules:
// every platform module in order on the start's terminal (the BIOS, DOS and
// port handlers for the configured adapter, the start video mode and rows),
// then the run time (the program's memory built from the load image and the
// arguments), the console and the printer channel, in that order.
void StartPlatform(const MachineStart& start);
// Every platform module back to its state before the start: default
// settings, the headless terminal, memory cleared.
void ResetPlatform();

// For the tests of the platform alone, a machine without a program: every
// module reset, then started on the headless terminal.
void ResetMachine();
// The modules started again on the terminal in use (after a setting changed).
void StartMachine();

}  // namespace platform
