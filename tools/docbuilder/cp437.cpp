/*
 * Decodes UTF-8 one character at a time and maps code points to code page 437 bytes; both steps
 * report failure with an empty result.
 */
#include "tools/docbuilder/cp437.h"

#include "platform/cp437.h"

namespace docbuilder {

std::optional<std::uint8_t> UnicodeToCp437(char32_t code_point, bool glyphs) {
  // Printable ASCII has the same codes in both sets, so it needs no lookup.
  if (code_point >= 0x20 && code_point < 0x7F) return static_cast<std::uint8_t>(code_point);
  std::uint8_t code = 0;
  if (!platform::Cp437CodeOfGlyph(code_point, code)) return std::nullopt;
  if (code >= 0x80 || glyphs) return code;
  return std::nullopt;  // a glyph of the control range, or the house at 7Fh
}

std::optional<char32_t> ReadUtf8(std::string_view text, std::size_t& pos) {
  if (pos >= text.size()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(text[pos]);
  int extra = 0;
  char32_t value = 0;
  if (lead < 0x80) {
    value = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    value = lead & 0x07;
  } else {
    return std::nullopt;
  }
  // A character cut off by the end of the text is refused before its bytes are read.
  if (pos + 1 + extra > text.size()) return std::nullopt;
  for (int i = 1; i <= extra; ++i) {
    const auto next = static_cast<unsigned char>(text[pos + i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    // Each following byte adds six bits: C3h A9h gives 3 * 64 + 29h = E9h.
    value = (value << 6) | (next & 0x3F);
  }
  // Overlong forms are not UTF-8.
  if ((extra == 1 && value < 0x80) || (extra == 2 && value < 0x800) || (extra == 3 && value < 0x10000)) {
    return std::nullopt;
  }
  // The position moves only on success; after a failure the caller still stands at the bad
  // sequence.
  pos += 1 + extra;
  return value;
}

}  // namespace docbuilder
