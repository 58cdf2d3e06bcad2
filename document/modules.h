// The document's modules in start-up order, each with its start and reset.
#pragma once

namespace document {

// Nothing to start: the program binds its document itself.
void StartModules();
// Every module of the floor back to its state before the start.
void ResetModules();

}  // namespace document
