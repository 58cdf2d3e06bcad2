// The key loop and the moves of the view.
#pragma once

#include <cstdint>

#include "toolkit/keys.h"

namespace viewer {

struct KeyLoopState {
  std::uint8_t CommandKey = 0;  // after upper-casing and the F10 and Enter mappings
};

KeyLoopState& KeyLoop();
void ResetKeyLoopState();

// Runs commands until a plain Q; the quit question can end the program.
void RunKeyLoop();
// Moves the text window's contents one row down (down) or up; the caller draws the new row.
void ScrollTextWindow(bool down);
void ScrollLineDown();
void ScrollLeft8();
void ScrollRight8();

using toolkit::UpperKey;

}  // namespace viewer
