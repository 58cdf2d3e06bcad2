/*
 * Brings the program up afresh on a document built for one test, queues keys for it and reads the
 * screen back from video memory. StartViewer runs the whole sequence: the program state is reset,
 * the machine is set up and started with the document as its load image, the keys are queued, and
 * the viewer is initialised. The screen readers work on the current video segment, so they need a
 * started machine.
 */
#include "tests/viewer/fixture.h"

#include <array>

#include <gtest/gtest.h>

#include "app/floors.h"
#include "platform/machine/machine.h"
#include "platform/memory.h"
#include "platform/settings.h"
#include "tests/support/document_image.h"
#include "toolkit/video.h"

namespace viewer::testing {

namespace {

// A row is 80 cells of 2 bytes, the character and then its attribute, so row 12 begins at 11 * 160
// = 1760. Rows count from 1, and an offset of 160 or more from the result is already on a later
// row.
const std::uint8_t* Cells(int row) {
  return platform::MemoryAt(toolkit::VideoSegment(), static_cast<std::uint16_t>((row - 1) * 160));
}

}  // namespace

std::vector<std::string> NumberedLines(int n) {
  std::vector<std::string> lines;
  for (int i = 1; i <= n; ++i) lines.push_back("Line " + std::to_string(i));
  return lines;
}

// Adapter, rows and environment are set after the reset and before StartFloors, which starts the
// machine. The return type has to stay void because ASSERT_TRUE returns without a value.
void LoadDocument(const ViewerDocument& doc) {
  app::ResetFloors();
  platform::Settings().adapter = doc.adapter;
  platform::Settings().rows = doc.rows;
  platform::Settings().environment = doc.environment;
  // One text part, unpacked, and a word table of empty entries.
  std::vector<std::uint16_t> sections = doc.sections;
  if (sections.empty()) {
    for (std::size_t k = 1; k <= doc.titles.size(); ++k) sections.push_back(static_cast<std::uint16_t>(k + 1));
  }
  platform::MachineStart start{
      .load_image = test_support::DocumentPieces({.lines = doc.lines,
                                                  .other_words = "",
                                                  .text_packed = 0,
                                                  .left_margin = doc.left_margin,
                                                  .page_break = 0x7E,
                                                  .sections = sections,
                                                  .titles = doc.titles,
                                                  .banner = doc.banner,
                                                  .info = doc.info,
                                                  .product = doc.product,
                                                  .colour_set_index = doc.colour_set_index,
                                                  .own_attrs = std::array{doc.own_attrs[0], doc.own_attrs[1],
                                                                          doc.own_attrs[2], doc.own_attrs[3],
                                                                          doc.own_attrs[4]},
                                                  .menu_style = doc.menu_style,
                                                  .menu_plain = doc.menu_plain,
                                                  .menu_high = doc.menu_high,
                                                  .own_menu_screen = 0}),
      .arguments = {"VIEWER"}};
  // The program name stays first and the parameters follow it in order, as on a command line.
  start.arguments.insert(start.arguments.end(), doc.parameters.begin(), doc.parameters.end());
  ASSERT_TRUE(app::StartFloors(start));
}

std::string RowText(int row) {
  const std::uint8_t* cells = Cells(row);
  std::string out;
  for (int col = 0; col < 80; ++col) out.push_back(static_cast<char>(cells[2 * col]));
  return out;
}

// Columns count from 1 and the last one is included, so RowSpan(3, 2, 5) takes 4 characters from
// index 1.
std::string RowSpan(int row, int first, int last) { return RowText(row).substr(first - 1, last - first + 1); }

std::uint8_t CellChar(int column, int row) { return Cells(row)[2 * (column - 1)]; }
std::uint8_t CellAttr(int column, int row) { return Cells(row)[2 * (column - 1) + 1]; }

}  // namespace viewer::testing

#include "platform/bios/keyboard.h"
#include "viewer/start.h"

namespace viewer::testing {

void Script(const std::vector<Key>& keys) {
  for (const Key& key : keys) platform::ScriptKey(key.first, key.second);
}

// The scan code is 0, so a '\r' given here is (13, 0) and not equal to the key Enter. The cast
// keeps bytes from 0x80 up in the range 128 to 255.
void ScriptString(const std::string& text) {
  for (char ch : text) platform::ScriptKey(static_cast<std::uint8_t>(ch), 0);
}

// Enter and Esc are compared as whole pairs, so (13, 0) comes out as char0D. An extended key takes
// its name from the table, or else ext and its scan code in two hex digits. A space becomes
// char20, since a blank separates the words.
std::string DescribeKeys(const std::vector<Key>& keys) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string words;
  for (const Key& key : keys) {
    if (!words.empty()) words += ' ';
    if (key == Enter) {
      words += "Enter";
    } else if (key == Esc) {
      words += "Esc";
    } else if (key.first == 0) {
      const std::pair<Key, const char*> named[] = {{Up, "Up"},     {Down, "Down"}, {Left, "Left"}, {Right, "Right"},
                                                   {PgUp, "PgUp"}, {PgDn, "PgDn"}, {Home, "Home"}, {End, "End"}};
      const char* name = nullptr;
      for (const auto& [k, n] : named) {
        if (k == key) name = n;
      }
      words += name ? std::string(name) : std::string("ext") + Hex[key.second >> 4] + Hex[key.second & 15];
    } else if (key.first > ' ' && key.first < 0x7F) {
      words += static_cast<char>(key.first);
    } else {
      words += std::string("char") + Hex[key.first >> 4] + Hex[key.first & 15];
    }
  }
  return words;
}

// The keys are queued once the machine is started but before InitViewer, which can already wait
// for one in the section menu.
void StartViewer(const ViewerDocument& document, const std::vector<Key>& keys) {
  LoadDocument(document);
  Script(keys);
  InitViewer();
}

}  // namespace viewer::testing
