// docbuild: makes the linked form of the documents.
//
//   docbuild OUTPUT_DIR DOCUMENT_DIR...
//
// Reads every document's source, chooses one word table for all of them,
// builds and checks each document and writes OUTPUT_DIR/<name>_document.cpp,
// and the same image as OUTPUT_DIR/<name>.image for the tests.
// Any problem is printed as file:line: what, and nothing is written.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/docbuilder/assemble.h"
#include "tools/docbuilder/emit.h"
#include "tools/docbuilder/image_file.h"
#include "tools/docbuilder/source.h"
#include "tools/docbuilder/word_table.h"

namespace {

// Compares the whole content first and leaves an identical file untouched, so its modification
// time does not move. An unchanged file counts as success.
bool WriteIfChanged(const std::filesystem::path& path, const std::string& content) {
  {
    // The inner block closes this reader before the same path is opened for truncation.
    std::ifstream in(path, std::ios::binary);
    if (in) {
      std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (old == content) return true;
    }
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: docbuild OUTPUT_DIR DOCUMENT_DIR...\n");
    return 2;
  }
  const std::filesystem::path output_dir = argv[1];
  std::vector<std::string> folders(argv + 2, argv + argc);

  docbuilder::Problems problems;
  // Sized once and never resized, because the word table step takes pointers to the elements.
  std::vector<docbuilder::DocumentSource> sources(folders.size());
  for (std::size_t i = 0; i < folders.size(); ++i) {
    // Reading goes on after a bad document, so one run reports the problems of all folders.
    docbuilder::ReadDocumentSource(folders[i], sources[i], problems);
  }
  if (problems.empty()) {
    std::vector<const docbuilder::DocumentSource*> all;
    for (const auto& source : sources) all.push_back(&source);
    // The table is chosen from all the sources together and passed to each assembly, so every
    // image carries the same one.
    const docbuilder::WordTable table = docbuilder::ChooseWordTable(all);
    std::vector<docbuilder::DocumentImage> images(sources.size());
    for (std::size_t i = 0; i < sources.size(); ++i) {
      docbuilder::AssembleDocument(sources[i], table, images[i], problems);
    }
    // Output starts only after every document has assembled; a problem in one holds back the files
    // of all.
    if (problems.empty()) {
      std::filesystem::create_directories(output_dir);
      for (std::size_t i = 0; i < sources.size(); ++i) {
        // The last component of the folder path names the output: docs/guide gives
        // guide_document.cpp.
        const std::string name = std::filesystem::path(folders[i]).filename().string();
        const auto path = output_dir / (name + "_document.cpp");
        const auto image_path = output_dir / docbuilder::ImageFileName(name);
        if (!WriteIfChanged(path, docbuilder::EmitLinkedDocument(images[i], name))) {
          std::fprintf(stderr, "%s: cannot be written\n", path.c_str());
          return 1;
        }
        if (!WriteIfChanged(image_path, docbuilder::SerializeImage(images[i]))) {
          std::fprintf(stderr, "%s: cannot be written\n", image_path.c_str());
          return 1;
        }
        std::printf("%s: %zu lines,", name.c_str(), sources[i].lines.size());
        for (std::size_t k = 0; k < images[i].parts.size(); ++k) {
          // The bytes used include each line's CR but not the padding up to the fixed part size.
          std::printf(" part %zu %zu bytes", k + 1, images[i].part_bytes_used[k]);
        }
        std::printf("\n");
      }
      return 0;
    }
  }
  // Reached when either reading or assembling left problems.
  for (const auto& problem : problems) std::fprintf(stderr, "%s\n", docbuilder::FormatProblem(problem).c_str());
  return 1;
}
