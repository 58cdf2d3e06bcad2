/*
 * Starts the program's floors on a small document made from a test's description and reads the
 * screen back from video memory. LoadFixture has to run first, since it loads the image, clears
 * the screen cells and sets the display state; the row readers then return what the code under
 * test wrote.
 */
#include "tests/document/fixture.h"

#include <algorithm>
#include <cstring>

#include "app/floors.h"
#include "platform/memory.h"
#include "tests/support/document_image.h"

namespace document::testing {

// Takes int so that values above 127 can be listed without casts; zeros are kept as characters.
std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

void LoadFixture(const FixtureDocument& doc) {
  const test_support::DocumentImage image{.lines = doc.lines,
                                         .part_bounds = doc.part_bounds,
                                         .line_count = doc.line_count,
                                         .words = doc.words,
                                         .text_packed = doc.text_packed,
                                         .left_margin = doc.left_margin,
                                         .page_break = doc.page_break,
                                         .sections = doc.sections};
  app::ResetFloors();
  // Has to come before the clearing and the display settings below, which would otherwise be made
  // on the state of the floors before this start.
  app::StartFloors({.load_image = test_support::DocumentPieces(image), .arguments = {"document_tests"}});
  // Cells nobody wrote read back as 0, not as the blanks of a mode set.
  std::memset(platform::MemoryAt(platform::ColourVideoSegment, 0), 0, 50 * 160);
  const std::uint16_t line_count = test_support::ImageLineCount(image);
  DisplayState& display = Display();
  display.TotalLines = line_count;
  display.MarginText = std::string(std::min<int>(doc.left_margin, 80), ' ');
  display.CurrentColours = TestColours;
  display.BlockAttr = TestBlockAttr;
}

// Rows count from 1 and take 160 bytes, so row 3 starts at 320. Characters are the even bytes,
// attributes the odd ones.
std::string RowChars(int row) {
  const std::uint8_t* cells = platform::MemoryAt(platform::ColourVideoSegment, static_cast<std::uint16_t>((row - 1) * 160));
  std::string out;
  for (int col = 0; col < 80; ++col) out.push_back(static_cast<char>(cells[2 * col]));
  return out;
}

std::vector<std::uint8_t> RowAttrs(int row) {
  const std::uint8_t* cells = platform::MemoryAt(platform::ColourVideoSegment, static_cast<std::uint16_t>((row - 1) * 160));
  std::vector<std::uint8_t> out;
  for (int col = 0; col < 80; ++col) out.push_back(cells[2 * col + 1]);
  return out;
}

}  // namespace document::testing
