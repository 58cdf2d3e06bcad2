// The three documents of the programs, built from documents/ as the build does.
#pragma once

#include <string>
#include <vector>

#include "tools/docbuilder/assemble.h"
#include "tools/docbuilder/source.h"
#include "tools/docbuilder/word_table.h"

namespace buildertest {

struct RealDocuments {
  std::vector<std::string> names{"vardrel", "pellune", "skorrin"};
  std::vector<docbuilder::DocumentSource> sources;
  docbuilder::WordTable table;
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
    for (std::size_t i = 0; i < d.names.size(); ++i) {
      docbuilder::ReadDocumentSource(std::string(DOCUMENTS_DIR) + "/" + d.names[i], d.sources[i], d.problems);
    }
    if (!d.problems.empty()) return d;
    std::vector<const docbuilder::DocumentSource*> all;
    for (const auto& source : d.sources) all.push_back(&source);
    d.table = docbuilder::ChooseWordTable(all);
    d.images.resize(d.sources.size());
    for (std::size_t i = 0; i < d.sources.size(); ++i) {
      docbuilder::AssembleDocument(d.sources[i], d.table, d.images[i], d.problems);
    }
    return d;
  }();
  return documents;
}

}  // namespace buildertest
