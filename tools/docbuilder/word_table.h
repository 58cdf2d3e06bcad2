// The word table shared by the documents, and the packing of plain lines.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "document/format.h"
#include "tools/docbuilder/source.h"

namespace docbuilder {

struct WordTable {
  std::vector<std::string> entries;  // WordTableEntries entries of 1..6 characters
};

// Chooses the entries that save the most bytes over the packed lines of all
// the documents (a deterministic greedy choice).
WordTable ChooseWordTable(const std::vector<const DocumentSource*>& documents);

// The shortest encoding of text with word codes (code 127 + n for entry n).
std::string PackText(std::string_view text, const WordTable& table);

// The table as linked: 128 entries of a length byte and 6 characters (49h after the length).
std::array<std::uint8_t, document::format::WordTableEntries * 7> WordTableBytes(const WordTable& table);

// Whether a character may stand in a word entry: printable ASCII other than '~'.
bool IsWordCharacter(std::uint8_t ch);

}  // namespace docbuilder
