// Code page 437, the PC's character set, as Unicode.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform::terminal {

struct Utf8Glyph {
  char bytes[4] = {};
  std::uint8_t length = 0;
  std::string_view View() const { return {bytes, length}; }
};

// The glyph the PC shows for a code (00h as a blank).
char32_t Cp437ToUnicode(std::uint8_t code);
const Utf8Glyph& Cp437ToUtf8(std::uint8_t code);
// The code of a Unicode character in code page 437; false when it has none.
// Code points below 80h are their own code.
bool UnicodeToCp437(char32_t code_point, std::uint8_t& code);

}  // namespace platform::terminal
