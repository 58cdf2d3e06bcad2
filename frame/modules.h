// The screen frame's modules in start-up order, each with its start and reset.
#pragma once

namespace frame {

// Nothing to start: the viewer sets the text screen up.
void StartModules();
// Every module of the floor back to its state before the start.
void ResetModules();

}  // namespace frame
