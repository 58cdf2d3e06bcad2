// Seeds the key decoder with the key sequences of the terminal in use, from
// its terminfo entry.
#pragma once

#include "platform/terminal/key_decoder.h"

namespace platform::terminal {

// Adds the cursor, editing and function keys (kcuu1, kf1, ..., and the
// extended modifier names kUP5, kRIT3, ... where the entry has them) that
// terminfo knows for `term`. Returns how many it found; 0 when the entry is
// missing.
int SeedFromTerminfo(KeyDecoder& decoder, const char* term);

}  // namespace platform::terminal
