// Small documents laid out in DOS memory as the linked data is, for the
// line readers and the renderer to read in place.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "document/display_state.h"

namespace document::testing {

struct FixtureDocument {
  std::vector<std::string> lines = {};        // stored bytes of lines 1.., without the CR
  std::vector<std::uint16_t> part_bounds = {};  // PartLastLine of parts 1..N-1; the last part takes the rest
  int line_count = -1;                     // LineCount; -1: every line is a text line
  std::vector<std::string> words = {};        // WordTable entries from number 0; the rest "?"
  std::uint8_t text_packed = 1;
  std::uint8_t left_margin = 0;
  std::uint8_t page_break = 0x7E;
  std::vector<std::uint16_t> sections = {};  // SectionStart entries
};

// Colours the fixture sets, distinct so that a wrong attribute shows.
inline constexpr ColourSet TestColours{0x07, 0x0E, 0x0A, 0x0F, 0x70};
inline constexpr std::uint8_t TestBlockAttr = 0x70;

// Brings the program up afresh with the document in its load image, bound
// there, and sets the display state as start-up does.
void LoadFixture(const FixtureDocument& document);

// Bytes from small integers: Bytes({0x1B, 0x1E, 0xC4, 10}).
std::string Bytes(std::initializer_list<int> values);
// A word-code byte for entry number n.
inline std::string Word(int n) { return std::string(1, static_cast<char>(127 + n)); }

// Screen row read back from colour video memory.
std::string RowChars(int row);
std::vector<std::uint8_t> RowAttrs(int row);

}  // namespace document::testing
