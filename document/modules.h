// The document's modules in start-up order, each with its start and reset.
#pragma once

namespace document {

// Binds the document in the program's load image.
void StartModules();
// Every module of the floor back to its state before the start.
void ResetModules();

}  // namespace document
