// The interrupt vectors that the run time hooks at its start (divide error,
// BIOS break, Ctrl-Break, critical error), and their exchange around a
// launched program: while the child runs, the system's own handlers must be
// in place, since the run time's handlers lie in the memory handed to it.
#pragma once

#include <cstdint>
#include <span>

namespace platform {

std::span<const std::uint8_t> RunTimeHookedVectors();

// Puts the system's handlers on those vectors, then hooks them for the run
// time, keeping the system's ones to exchange.
void InstallRunTimeVectors();
// Exchanges the hooked vectors with the kept ones (the run time's SwapVectors).
void SwapVectors();
// True while the run time's handlers are on every hooked vector.
bool RunTimeVectorsInPlace();
// How often the critical-error and break handlers of the run time answered.
int RunTimeBreakCount();
void ResetRunTimeVectors();

}  // namespace platform
