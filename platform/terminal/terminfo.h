// The terminal's terminfo entry: the key sequences that seed the key decoder
// and the capability record.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/terminal/key_decoder.h"

namespace platform::terminal {

// What the entry of a terminal type gives, read in one go: the capability
// record, with the Linux console's quirks for "linux" entries, and the key
// sequences (kcuu1, kf1, ..., and the extended modifier names kUP5, kRIT3,
// ... where the entry has them). Without an entry (known false): the xterm
// defaults, and nothing an unknown terminal may lack (no bce, no rep).
struct TerminfoEntry {
  bool known = false;
  Capabilities caps;
  std::vector<std::pair<std::string, PcKey>> keys;
};
TerminfoEntry ReadTerminfo(const char* term);

// Adds the entry's key sequences to the decoder; answers how many.
int SeedFromTerminfo(KeyDecoder& decoder, const TerminfoEntry& entry);
int SeedFromTerminfo(KeyDecoder& decoder, const char* term);

}  // namespace platform::terminal
