// The toolkit's modules in start-up order, each with its start and reset.
#pragma once

namespace toolkit {

// The order matters: the regions read the video segment, and the keyboard
// overrides the console's snow-check switch.
void StartModules();
// Every module of the floor back to its state before the start.
void ResetModules();

}  // namespace toolkit
