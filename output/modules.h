// The output's modules in start-up order, each with its start and reset.
#pragma once

namespace output {

// Nothing to start.
void StartModules();
// Every module of the floor back to its state before the start.
void ResetModules();

}  // namespace output
