// The launcher's modules in start-up order, each with its start and reset.
#pragma once

namespace launcher {

// The swap core puts its exit procedure at the head of the exit chain.
void StartModules();
// Every module of the floor back to its state before the start.
void ResetModules();

}  // namespace launcher
