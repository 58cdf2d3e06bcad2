// A built document image as a file: what docbuild made, kept beside the
// generated data so that the tests read it instead of building again.
#pragma once

#include <string>

#include "tools/docbuilder/assemble.h"

namespace docbuilder {

std::string SerializeImage(const DocumentImage& image);
// False, with the reason in error, when the bytes are not a whole image.
bool ParseImage(const std::string& bytes, DocumentImage& image, std::string& error);

// The image file of a document in docbuild's output folder.
std::string ImageFileName(const std::string& document_name);

}  // namespace docbuilder
