// The three documents of the programs: their sources from documents/, and
// the images that the build made of them (docbuild's image files), read
// instead of built again in every test process.
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/docbuilder/assemble.h"
#include "tools/docbuilder/image_file.h"
#include "tools/docbuilder/source.h"

namespace buildertest {

struct RealDocuments {
  std::vector<std::string> names{"vardrel", "pellune", "skorrin"};
  std::vector<docbuilder::DocumentSource> sources;
  std::vector<docbuilder::DocumentImage> images;
  docbuilder::Problems problems;

  int IndexOf(const std::string& name) const {
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (names[i] == name) return static_cast<int>(i);
    }
    return -1;
  }
};

inline const RealDocuments& GetRealDocuments() {
  static const RealDocuments documents = [] {
    RealDocuments d;
    d.sources.resize(d.names.size());
    d.images.resize(d.names.size());
    for (std::size_t i = 0; i < d.names.size(); ++i) {
      docbuilder::ReadDocumentSource(std::string(DOCUMENTS_DIR) + "/" + d.names[i], d.sources[i], d.problems);
      const std::string path = std::string(DOCUMENT_IMAGES_DIR) + "/" + docbuilder::ImageFileName(d.names[i]);
      std::ifstream in(path, std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      std::string error;
      if (!in.good() && !in.eof()) error = "cannot be read";
      if (error.empty() && !docbuilder::ParseImage(bytes, d.images[i], error)) error = "damaged: " + error;
      if (!error.empty()) d.problems.push_back({path, 0, error});
    }
    return d;
  }();
  return documents;
}

}  // namespace buildertest
