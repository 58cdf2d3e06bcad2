// The program's own document: its block, parts and word table, as the
// pieces of the load image that the machine is started with.
#pragma once

#include <vector>

#include "platform/memory.h"

namespace document {

// Block, parts in order, then the word table.
std::vector<platform::ImagePiece> LinkedDocumentPieces();

}  // namespace document
