// The document linked into a program: its DocumentBlock, its TextParts and the
// word table of the packed text, as the document builder made them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace document {

struct LinkedDocument {
  const std::uint8_t* block = nullptr;        // format::BlockSize bytes
  const std::uint8_t* const* parts = nullptr;  // part_count parts of format::TextPartSize bytes
  int part_count = 0;
  const std::uint8_t* word_table = nullptr;   // 128 entries of 7 bytes (length + 6 characters)
};

// Defined once per program by the generated data of its document.
const LinkedDocument& GetLinkedDocument();

}  // namespace document
