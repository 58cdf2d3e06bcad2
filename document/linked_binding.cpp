/*
 * Describes the linked document as address and size pairs, with sizes taken from the format
 * constants.
 */
#include "document/linked_binding.h"

#include "document/format.h"
#include "document/linked.h"

namespace document {

std::vector<platform::ImagePiece> LinkedDocumentPieces() {
  const LinkedDocument& linked = GetLinkedDocument();
  std::vector<platform::ImagePiece> pieces;
  pieces.push_back({linked.block, format::BlockSize});
  for (int k = 0; k < linked.part_count; ++k) pieces.push_back({linked.parts[k], format::TextPartSize});
  // Each entry has a length byte before its characters: 128 * (6 + 1) = 896 bytes.
  pieces.push_back({linked.word_table, format::WordTableEntries * (format::WordEntryCapacity + 1)});
  return pieces;
}

}  // namespace document
