// The generated C++ source that links a document into a program.
#pragma once

#include <string>

#include "tools/docbuilder/assemble.h"

namespace docbuilder {

// A translation unit that defines document::GetLinkedDocument() over the
// image's bytes, as constant data.
std::string EmitLinkedDocument(const DocumentImage& image, const std::string& document_name);

}  // namespace docbuilder
