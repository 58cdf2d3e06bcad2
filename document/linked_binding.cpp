#include "document/linked_binding.h"

#include "document/binding.h"
#include "document/format.h"
#include "document/linked.h"

namespace document {

std::vector<platform::ImagePiece> LinkedDocumentPieces() {
  const LinkedDocument& linked = GetLinkedDocument();
  std::vector<platform::ImagePiece> pieces;
  pieces.push_back({linked.block, format::BlockSize});
  for (int k = 0; k < linked.part_count; ++k) pieces.push_back({linked.parts[k], format::TextPartSize});
  pieces.push_back({linked.word_table, format::WordTableEntries * (format::WordEntryCapacity + 1)});
  return pieces;
}

void PlaceLinkedDocument() { platform::SetLoadImage(LinkedDocumentPieces()); }

bool BindLinkedDocument(std::size_t first_piece) {
  const int part_count = GetLinkedDocument().part_count;
  if (part_count < 1 || part_count > static_cast<int>(format::MaxTextParts)) return false;
  std::vector<platform::FarPointer> parts;
  for (int k = 1; k <= part_count; ++k) parts.push_back(platform::LoadImagePiece(first_piece + k));
  return BindDocument(platform::LoadImagePiece(first_piece), parts,
                      platform::LoadImagePiece(first_piece + part_count + 1));
}

}  // namespace document
