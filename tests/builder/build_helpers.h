// Builds a document from source texts held in the test.
#pragma once

#include <string>
#include <vector>

#include "tools/docbuilder/assemble.h"
#include "tools/docbuilder/reader.h"
#include "tools/docbuilder/source.h"
#include "tools/docbuilder/word_table.h"

namespace buildertest {

inline const std::string SettingsFile = "s.txt";
inline const std::string TextFile = "t.txt";

// Everything one build yields. ok turns true only when assembly succeeds; until then table and
// image may still be empty, and problems tells why.
struct Built {
  docbuilder::DocumentSource source;
  docbuilder::WordTable table;
  docbuilder::DocumentImage image;
  docbuilder::Problems problems;
  bool ok = false;
};

// Both texts are parsed even when the settings fail, so one build can report problems from either.
// The word table is chosen from this single source, and only after both parses succeed, since
// assembly needs it.
inline Built BuildFromTexts(const std::string& settings, const std::string& text) {
  Built built;
  built.source.settings_file = SettingsFile;
  built.source.text_file = TextFile;
  const bool settings_ok = docbuilder::ParseSettings(SettingsFile, settings, built.source, built.problems);
  const bool text_ok = docbuilder::ParseText(TextFile, text, built.source, built.problems);
  if (settings_ok && text_ok) {
    built.table = docbuilder::ChooseWordTable({&built.source});
    built.ok = docbuilder::AssembleDocument(built.source, built.table, built.image, built.problems);
  }
  return built;
}

// Gives a test one string to compare, "(none)" when nothing was reported.
inline std::string FirstProblem(const Built& built) {
  return built.problems.empty() ? std::string("(none)") : docbuilder::FormatProblem(built.problems.front());
}

}  // namespace buildertest
