/*
 * Puts the shared display state back to its declared defaults, such as 25 rows.
 */
#include "document/display_state.h"

namespace document {

void ResetDisplayState() { Display() = DisplayState{}; }

}  // namespace document
