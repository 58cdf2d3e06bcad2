// Screen state that the viewer works out at start-up and the line readers and
// renderer read: rows, line count, margin and the colours in use.
#pragma once

#include <cstdint>

#include "platform/runtime/pstring.h"

namespace document {

struct ColourSet {
  std::uint8_t DefaultAttr = 0x07;
  std::uint8_t BoldAttr = 0x07;
  std::uint8_t ItalicAttr = 0x07;
  std::uint8_t UnderlineAttr = 0x07;
  std::uint8_t StatusAttr = 0x07;
  bool operator==(const ColourSet&) const = default;
};

using MarginString = platform::PString<80>;

struct DisplayState {
  std::uint8_t ScreenRows = 25;
  std::uint16_t TotalLines = 0;  // LineCount, copied once at start-up
  MarginString MarginText;       // LeftMargin blanks, at most 80
  ColourSet CurrentColours;
  std::uint8_t BlockAttr = 0x70;
};

// Inline: the line readers look at it for every line.
inline DisplayState& Display() {
  static constinit DisplayState state;
  return state;
}
void ResetDisplayState();

}  // namespace document
