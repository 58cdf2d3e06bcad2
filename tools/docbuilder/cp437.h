// Code page 437 (platform/cp437.h) as the stored document takes it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace docbuilder {

// The byte for a code point, when code page 437 has it. With glyphs false
// the control-range glyphs (01h..1Fh, 7Fh) are not accepted: in running text
// those bytes would be taken as marks and codes.
std::optional<std::uint8_t> UnicodeToCp437(char32_t code_point, bool glyphs);

// Reads one UTF-8 character at text[pos]; advances pos. Empty on a bad sequence.
std::optional<char32_t> ReadUtf8(std::string_view text, std::size_t& pos);

}  // namespace docbuilder
