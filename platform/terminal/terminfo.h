// The terminal's terminfo entry: the key sequences that seed the key decoder
// and the capability record.
#pragma once

#include "platform/terminal/key_decoder.h"

namespace platform::terminal {

// Adds the cursor, editing and function keys (kcuu1, kf1, ..., and the
// extended modifier names UP5, RIT3, ... where the entry has them) that
// terminfo knows for `term`. Returns how many it found; 0 when the entry is
// missing.
int SeedFromTerminfo(KeyDecoder& decoder, const char* term);

// The record for `term`: what its entry declares, and the Linux console's
// quirks for "linux" entries. False, with the xterm defaults (and nothing
// that an unknown terminal may lack: no bce, no rep), when there is no entry.
bool ReadCapabilities(const char* term, Capabilities& caps);

}  // namespace platform::terminal
