// The viewer's modules in start-up order, each with its start and reset.
#pragma once

namespace viewer {

// Nothing to start: the viewer module has nothing to do at start-up.
void StartModules();
// Every module of the floor back to its state before the start.
void ResetModules();

}  // namespace viewer
