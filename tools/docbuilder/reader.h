// A plain reference reader of a linked document: the text of a line as the
// viewer's line access gives it, for checking what the builder made.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/docbuilder/assemble.h"

namespace docbuilder {

struct DocumentView {
  const std::uint8_t* block = nullptr;
  std::vector<const std::uint8_t*> parts;
  const std::uint8_t* word_table = nullptr;
};

DocumentView ViewOf(const DocumentImage& image);

// The plain text of line (1-based): word codes and cell runs expanded, TAB as
// 8 blanks, cut at 255; attribute codes kept or dropped. Lines after the text
// (own menu screen) are read too when allow_beyond is set; otherwise a line
// past LineCount gives "".
std::string DecodeLine(const DocumentView& view, std::size_t line, bool keep_codes, bool allow_beyond = false);

// The stored bytes of a line, up to (not including) its CR.
std::string StoredBytes(const DocumentView& view, std::size_t line);

}  // namespace docbuilder
