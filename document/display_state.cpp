#include "document/display_state.h"

namespace document {

DisplayState& Display() {
  static DisplayState state;
  return state;
}

void ResetDisplayState() { Display() = DisplayState{}; }

}  // namespace document
