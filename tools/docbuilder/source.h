// A document's source: its settings file and its marked-up text, read into
// the lines and fields that the block and the text parts are made from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace docbuilder {

struct Problem {
  std::string file;
  int line = 0;  // 0: the file as a whole
  std::string what;
};
using Problems = std::vector<Problem>;

// "file:line: what" (or "file: what").
std::string FormatProblem(const Problem& problem);

enum class LineForm : std::uint8_t {
  Plain,          // packed with the word table
  Raw,            // stored behind the raw mark, not packed
  Cells,          // cell runs without attributes
  CellsWithAttr,  // cell runs with attributes
};

struct SourceLine {
  int source_line = 0;
  LineForm form = LineForm::Plain;
  // Plain and raw lines: the screen-only prefix or run marker, stored as it is
  // (never packed, so the screen finds it byte for byte), and the text after it.
  std::string prefix;
  std::string text;
  // Cell lines: the runs as stored, after the form's marker byte.
  std::string cells;
  // The line as the plain-text reader gives it with attribute codes kept.
  std::string plain;
};

struct DocumentSource {
  std::string settings_file;
  std::string text_file;

  std::string product_name;
  std::vector<std::string> banner_lines;
  std::vector<std::string> section_titles;
  std::vector<std::string> info_lines;
  std::uint8_t left_margin = 0;
  std::uint8_t colour_set_index = 0;
  // Status, default, bold, italic, underline: the document's own colour set.
  std::uint8_t own_colours[5] = {0x70, 0x07, 0x0F, 0x0E, 0x0F};
  std::uint8_t menu_plain_attr = 0x1F;
  std::uint8_t menu_high_attr = 0x30;
  std::uint8_t menu_style = 1;
  std::uint8_t page_break_char = 0x7E;
  bool own_menu_screen = false;
  // Last line of each text part; empty: the parts are filled one after another.
  std::vector<int> part_last_line;
  int part_last_line_at = 0;  // settings line that gave them

  std::vector<SourceLine> lines;           // the text lines, line 1 first
  std::vector<SourceLine> own_menu_lines;  // lines after the last text line
  std::vector<int> section_starts;         // line numbers
};

// Reads documents/<name>/settings.txt and text.txt from a folder.
bool ReadDocumentSource(const std::string& folder, DocumentSource& source, Problems& problems);

// The same from texts in memory (file names are used in the messages only).
bool ParseSettings(const std::string& file, const std::string& content, DocumentSource& source,
                   Problems& problems);
bool ParseText(const std::string& file, const std::string& content, DocumentSource& source,
               Problems& problems);

}  // namespace docbuilder
