// The linked form of a document: its DocumentBlock, its TextParts and the word
// table, made from the source and checked against the rules of the format.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "document/format.h"
#include "tools/docbuilder/source.h"
#include "tools/docbuilder/word_table.h"

namespace docbuilder {

// Bytes after the last line of a text part.
constexpr std::uint8_t PartTailByte = 0x00;

struct DocumentImage {
  std::vector<std::uint8_t> block;               // format::BlockSize bytes
  std::vector<std::vector<std::uint8_t>> parts;  // format::TextPartSize bytes each
  std::array<std::uint8_t, document::format::WordTableEntries * 7> word_table{};
  std::vector<std::size_t> part_bytes_used;
};

// The stored bytes of one line, without its CR.
std::string StoreLine(const SourceLine& line, const WordTable& table);

// Lays the lines into parts and fills the block. Every rule that the source
// breaks is reported with its place; the image is complete only on success.
bool AssembleDocument(const DocumentSource& source, const WordTable& table, DocumentImage& image,
                      Problems& problems);

// Checks a finished image against the layout rules (counts and capacities,
// part bounds, line offsets, sections, filler and reserved bytes, line ends).
// The messages name the block field; where is used as the file name.
Problems CheckDocumentImage(const DocumentImage& image, const std::string& where);

// Little-endian word of the block.
std::uint16_t ReadWord(const std::vector<std::uint8_t>& block, std::size_t offset);

}  // namespace docbuilder
