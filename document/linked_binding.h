// The program's own document: its block, parts and word table go into the
// load image, and the line readers are bound to them there.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/dos/dos_memory.h"

namespace document {

// Block, parts in order, then the word table.
std::vector<platform::ImagePiece> LinkedDocumentPieces();
// Hands the pieces to the platform; before the run time starts.
void PlaceLinkedDocument();
// Binds to the pieces placed from first_piece on; false when they are missing.
bool BindLinkedDocument(std::size_t first_piece = 0);

}  // namespace document
