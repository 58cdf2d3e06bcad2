/*
 * Translates between code page 437 bytes and Unicode, with the UTF-8 form of all 256 glyphs built
 * at compile time, so Cp437ToUtf8 only indexes a table and its reference stays valid for the whole
 * run.
 */
#include "platform/terminal/cp437.h"

#include <array>

#include "platform/cp437.h"

namespace platform::terminal {
namespace {

// Covers code points up to FFFFh, as a larger one would spill out of the three-byte lead. For
// example, 2591h becomes E2 96 91.
constexpr Utf8Glyph EncodeUtf8(char32_t code) {
  Utf8Glyph glyph{};
  if (code < 0x80) {
    glyph.bytes[0] = static_cast<char>(code);
    glyph.length = 1;
  } else if (code < 0x800) {
    glyph.bytes[0] = static_cast<char>(0xC0 | (code >> 6));
    glyph.bytes[1] = static_cast<char>(0x80 | (code & 0x3F));
    glyph.length = 2;
  } else {
    glyph.bytes[0] = static_cast<char>(0xE0 | (code >> 12));
    glyph.bytes[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    glyph.bytes[2] = static_cast<char>(0x80 | (code & 0x3F));
    glyph.length = 3;
  }
  return glyph;
}

constexpr std::array<Utf8Glyph, 256> MakeUtf8Table() {
  std::array<Utf8Glyph, 256> table{};
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = EncodeUtf8(Cp437Glyphs[i]);
  return table;
}

constexpr std::array<Utf8Glyph, 256> Utf8Glyphs = MakeUtf8Table();

}  // namespace

char32_t Cp437ToUnicode(std::uint8_t code) { return Cp437Glyph(code); }

const Utf8Glyph& Cp437ToUtf8(std::uint8_t code) { return Utf8Glyphs[code]; }

bool UnicodeToCp437(char32_t code_point, std::uint8_t& code) {
  // Taken before any glyph lookup, so control characters keep their own value: 0Dh stays 0Dh.
  if (code_point < 0x80) {
    code = static_cast<std::uint8_t>(code_point);
    return true;
  }
  // Look-alikes that keyboards produce for the Greek-looking glyphs.
  switch (code_point) {
    case 0x03B2: code = 0xE1; return true;  // beta for the sharp s
    case 0x03BC: code = 0xE6; return true;  // mu for the micro sign
    case 0x2126: code = 0xEA; return true;  // ohm sign
    case 0x2208: code = 0xEE; return true;  // element of
    default: break;
  }
  return Cp437CodeOfGlyph(code_point, code);
}

}  // namespace platform::terminal
