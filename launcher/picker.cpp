#include "launcher/picker.h"

namespace launcher {

// Running marked programs is not there yet; the X key leaves the screen as it is.
void SelectProgram() {}

}  // namespace launcher
