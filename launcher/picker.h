// The X command: picks a run-marker line on screen and runs its program.
#pragma once

namespace launcher {

void SelectProgram();

}  // namespace launcher
