// The program's floors from the bottom up, each with its start and reset:
// the programs' main() and every test fixture bring the program up and take
// it down through these two, so a new floor or module is registered once.
#pragma once

#include "platform/machine/machine.h"

namespace app {

// Every floor started in floor order: the machine on the start's terminal
// with the run time, console and printer channel, then the toolkit, the
// document (bound to the one in the load image), the frame, the output, the
// launcher and the viewer. False when the load image holds no document.
bool StartFloors(const platform::MachineStart& start);
// Every floor back to its state before the start, in the same order.
void ResetFloors();

}  // namespace app
