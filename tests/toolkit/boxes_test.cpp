/*
 * Runs the toolkit's box, frame and text drawing against emulated video memory behind a fake video
 * BIOS. A typical test fills the screen with a pattern, draws, and reads characters and attributes
 * back by column and row, both counted from 1. Where it matters which cells were touched, it
 * compares raw copies of the screen taken before and after the drawing.
 */
#include "toolkit/boxes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/memory.h"
#include "tests/toolkit/fake_video_bios.h"
#include "tests/toolkit/screen_helpers.h"
#include "toolkit/video.h"

namespace toolkit_test {
namespace {

class BoxesTest : public ::testing::Test {
 protected:
  // Memory is reset first, and the video segment that Snapshot reads through is set up last, once
  // the fake BIOS is installed as a VGA.
  void SetUp() override {
    platform::ResetMemory();
    InstallFakeVideoBios();
    AsVga(Bios());
    toolkit::ResetVideoState();
    toolkit::InitVideoSegment();
  }
  // A snapshot of the first 26 rows (one beyond a 25-row screen).
  std::vector<std::uint8_t> Snapshot() const {
    // A row is 80 cells of two bytes, character then attribute, hence 160. The 26th row exposes a
    // write that runs past the bottom of the screen.
    const std::uint8_t* start = platform::MemoryAt(toolkit::VideoSegment(), 0);
    return std::vector<std::uint8_t>(start, start + 26 * 160);
  }
  // Cells that differ from a snapshot, as (x, y) pairs.
  static std::vector<std::pair<int, int>> Changed(const std::vector<std::uint8_t>& before,
                                                  const std::vector<std::uint8_t>& after) {
    std::vector<std::pair<int, int>> cells;
    for (std::size_t i = 0; i < before.size(); i += 2) {
      if (before[i] != after[i] || before[i + 1] != after[i + 1]) {
        // Byte offset 162 is cell 81, which gives x = 81 % 80 + 1 = 2 and y = 162 / 160 + 1 = 2.
        cells.emplace_back(static_cast<int>(i / 2 % 80) + 1, static_cast<int>(i / 160) + 1);
      }
    }
    return cells;
  }
};

TEST_F(BoxesTest, RepeatCharLimits) {
  struct Case {
    std::uint8_t count;
    std::size_t length;
  };
  // Up to 80 the count is taken as it is; from 81 the result is a single character, not a string
  // cut to 80.
  for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{79, 79}, Case{80, 80}, Case{81, 1}, Case{255, 1}}) {
    const platform::String s = toolkit::RepeatChar(c.count, '#');
    EXPECT_EQ(s.Length(), c.length) << int(c.count);
    EXPECT_EQ(s.View(), std::string(c.length, '#'));
  }
}

TEST_F(BoxesTest, FullScreenSingleFrame) {
  FillPattern();
  const auto before = Snapshot();
  // The attribute byte is background * 16 + foreground, so 15 on 1 reads back as 0x1F.
  toolkit::DrawFrame(1, 1, 80, 25, 15, 1, toolkit::FrameSingle);
  EXPECT_EQ(RowText(1, 1, 80), "\xDA" + std::string(78, '\xC4') + "\xBF");
  EXPECT_EQ(RowText(1, 25, 80), "\xC0" + std::string(78, '\xC4') + "\xD9");
  for (int y = 2; y <= 24; ++y) {
    EXPECT_EQ(CharAt(1, y), '\xB3');
    EXPECT_EQ(CharAt(80, y), '\xB3');
    EXPECT_EQ(AttrAt(80, y), 0x1F);
  }
  // Only the frame cells changed.
  const auto changed = Changed(before, Snapshot());
  // Two full rows of 80 plus two side cells in each of the 23 rows between make 206. The corners
  // belong to the rows and are not counted again.
  EXPECT_EQ(changed.size(), 80u * 2 + 23 * 2);
  for (const auto& [x, y] : changed) EXPECT_TRUE(x == 1 || x == 80 || y == 1 || y == 25) << x << "," << y;
}

TEST_F(BoxesTest, FramePiecesByStyle) {
  struct Case {
    std::int16_t style;
    std::string top;     // top-left, horizontal, top-right
    std::string side;    // vertical
    std::string bottom;  // bottom-left, horizontal, bottom-right
  };
  // Style 0 draws with spaces and 1 to 4 pick line-drawing sets. Other values are themselves the
  // drawing character, reduced to a byte: 0x1B1 draws with 0xB1.
  const Case cases[] = {
      {0, "   ", " ", "   "},
      {1, "\xDA\xC4\xBF", "\xB3", "\xC0\xC4\xD9"},
      {2, "\xC9\xCD\xBB", "\xBA", "\xC8\xCD\xBC"},
      {3, "\xD6\xC4\xB7", "\xBA", "\xD3\xC4\xBD"},
      {4, "\xD5\xCD\xB8", "\xB3", "\xD4\xCD\xBE"},
      {0xB1, "\xB1\xB1\xB1", "\xB1", "\xB1\xB1\xB1"},
      {0x1B1, "\xB1\xB1\xB1", "\xB1", "\xB1\xB1\xB1"},  // low 8 bits
      {5, "\x05\x05\x05", "\x05", "\x05\x05\x05"},      // window styles mean nothing here
  };
  for (const Case& c : cases) {
    FillPattern();
    // The smallest frame with an inside: columns 10 to 12 and rows 5 to 7 leave just the cell (11,
    // 6).
    toolkit::DrawFrame(10, 5, 12, 7, 14, 4, c.style);
    EXPECT_EQ(RowText(10, 5, 3), c.top) << c.style;
    EXPECT_EQ(std::string(1, CharAt(10, 6)), c.side) << c.style;
    EXPECT_EQ(std::string(1, CharAt(12, 6)), c.side) << c.style;
    EXPECT_EQ(RowText(10, 7, 3), c.bottom) << c.style;
    EXPECT_EQ(AttrAt(11, 7), 0x4E) << c.style;
    // The pattern puts 'A' + (x + y) % 26 in a cell, here 'A' + 17 = 'R', which no style in the
    // table draws with.
    EXPECT_EQ(CharAt(11, 6), static_cast<char>('A' + (11 + 6) % 26)) << "inside untouched, style " << c.style;
  }
}

TEST_F(BoxesTest, NarrowAndFlatFrames) {
  FillPattern();
  auto before = Snapshot();
  toolkit::DrawFrame(20, 3, 21, 6, 7, 0, toolkit::FrameDouble);  // X2 = X1 + 1: corners only across
  EXPECT_EQ(RowText(20, 3, 2), "\xC9\xBB");
  EXPECT_EQ(RowText(20, 6, 2), "\xC8\xBC");
  // Four corners, and two side cells in each of rows 4 and 5: 8 cells.
  EXPECT_EQ(Changed(before, Snapshot()).size(), 4u + 2 * 2);

  FillPattern();
  before = Snapshot();
  toolkit::DrawFrame(30, 3, 35, 4, 7, 0, toolkit::FrameSingle);  // Y2 = Y1 + 1: no side cells
  // Two rows of six columns, 30 to 35, make up the whole frame.
  EXPECT_EQ(Changed(before, Snapshot()).size(), 12u);

  FillPattern();
  toolkit::DrawFrame(40, 9, 44, 9, 7, 0, toolkit::FrameSingle);  // Y2 = Y1: bottom over top
  // Both edges fall on row 9, so the bottom corners show only if the bottom edge is drawn after
  // the top one.
  EXPECT_EQ(RowText(40, 9, 5), "\xC0\xC4\xC4\xC4\xD9");
}

TEST_F(BoxesTest, WindowIsABlankedBoxWithAnInsetFrame) {
  FillPattern();
  const auto before = Snapshot();
  // The frame is inset by one column on the left and right, at 9 and 71, but not by rows: its
  // edges lie on rows 6 and 20 of the box itself.
  toolkit::DrawWindow(8, 6, 72, 20, 15, 1, toolkit::FrameSingle);
  for (int y = 6; y <= 20; ++y) {
    EXPECT_EQ(CharAt(8, y), ' ');
    EXPECT_EQ(CharAt(72, y), ' ');
    // ASSERT ends the test at the first wrong cell, where EXPECT could report up to 65 * 15 = 975
    // of them.
    for (int x = 8; x <= 72; ++x) ASSERT_EQ(AttrAt(x, y), 0x1F) << x << "," << y;
  }
  EXPECT_EQ(CharAt(9, 6), '\xDA');
  EXPECT_EQ(CharAt(71, 6), '\xBF');
  EXPECT_EQ(CharAt(9, 20), '\xC0');
  EXPECT_EQ(CharAt(71, 20), '\xD9');
  EXPECT_EQ(CharAt(9, 13), '\xB3');
  // Columns 10 to 70 lie between the two sides, which is 61 blanks.
  EXPECT_EQ(RowText(10, 13, 61), std::string(61, ' '));
  const auto changed = Changed(before, Snapshot());
  for (const auto& [x, y] : changed) EXPECT_TRUE(x >= 8 && x <= 72 && y >= 6 && y <= 20) << x << "," << y;
}

TEST_F(BoxesTest, ClearBoxStopsAtColumn80) {
  struct Case {
    std::int16_t x1, x2;
    std::vector<int> blanked;  // columns of row 3
  };
  // The width is x2 - x1 + 1. For 70..95 it is 26, cut to the 11 columns left up to 80; for 10..9
  // it is 0 and nothing is drawn; for 10..5 it is -4, yet one cell is blanked.
  const Case cases[] = {
      {70, 95, {70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80}},
      {10, 9, {}},   // one right of the right edge: nothing
      {10, 5, {10}},  // further right: one cell
  };
  for (const Case& c : cases) {
    FillPattern();
    const auto before = Snapshot();
    toolkit::ClearBox(c.x1, 3, c.x2, 4, 7, 0);
    std::vector<int> blanked;
    for (const auto& [x, y] : Changed(before, Snapshot())) {
      // Changed walks memory in order, so the columns arrive ascending and can be compared with
      // the list directly.
      if (y == 3) blanked.push_back(x);
      EXPECT_TRUE(y == 3 || y == 4) << "row " << y;
      EXPECT_EQ(CharAt(x, y), ' ');
      EXPECT_EQ(AttrAt(x, y), 0x07);
    }
    EXPECT_EQ(blanked, c.blanked) << c.x1 << ".." << c.x2;
  }
}

TEST_F(BoxesTest, FillAttrBoxRecoloursAndKeepsCharacters) {
  FillPattern();
  const std::string row = RowText(5, 10, 4);
  // Colour 0 on background 12 gives 12 * 16 + 0 = 0xC0.
  toolkit::FillAttrBox(5, 10, 8, 12, 0, 12);
  EXPECT_EQ(RowText(5, 10, 4), row);
  for (int y = 10; y <= 12; ++y)
    for (int x = 5; x <= 8; ++x) EXPECT_EQ(AttrAt(x, y), 0xC0);
  // The neighbours just right of and just below the box show that the fill ends at its inclusive
  // corner (8, 12).
  EXPECT_NE(AttrAt(9, 10), 0xC0);
  EXPECT_NE(AttrAt(5, 13), 0xC0);
}

TEST_F(BoxesTest, ColouredWritesCutAt80Characters) {
  const std::string hundred = std::string(80, 'a') + std::string(20, 'b');
  toolkit::WriteInColours(1, 2, 14, 1, platform::String(hundred));
  EXPECT_EQ(RowText(1, 2, 80), std::string(80, 'a'));
  // No pattern is laid here, so the cell still holds the zero of the reset memory. Character 81,
  // the first 'b', would have landed on it.
  EXPECT_EQ(CharAt(1, 3), '\0');
  EXPECT_EQ(AttrAt(80, 2), 0x1E);
}

TEST_F(BoxesTest, CentredWriteStartColumn) {
  struct Case {
    std::uint8_t x1, x2;
    std::size_t length;
    int start;
  };
  // The start is x1 + (width - length) / 2, rounded down. Length 41 in 1..80 gives 1 + 39 / 2 =
  // 20, and length 20 in 10..70 gives 10 + 41 / 2 = 30. A text wider than the span starts at x1.
  const Case cases[] = {
      {1, 80, 40, 21}, {1, 80, 41, 20}, {1, 80, 80, 1}, {1, 80, 90, 1}, {10, 70, 20, 30}, {10, 20, 11, 10},
      {10, 20, 15, 10},  // wider than the span: starts at X1 and runs on
  };
  for (const Case& c : cases) {
    // Clears the asterisks of the previous case, which the count below would otherwise include.
    platform::ResetMemory();
    toolkit::WriteCentredInColours(c.x1, c.x2, 7, 15, 0, platform::String(std::string(c.length, '*')));
    int first = 0;
    int count = 0;
    for (int i = 0; i < 160; ++i) {  // rows 7 and 8: a long text runs on into row 8
      if (CharAt(1 + i % 80, 7 + i / 80) == '*') {
        // Positions count from 1, so 0 can stand for "none found yet".
        if (first == 0) first = i + 1;
        ++count;
      }
    }
    EXPECT_EQ(first, c.start) << int(c.x1) << ".." << int(c.x2) << " length " << c.length;
    // The text of 90 is cut to 80 and ends with row 7; an uncut one would show 10 more asterisks
    // in row 8.
    EXPECT_EQ(count, static_cast<int>(std::min<std::size_t>(c.length, 80))) << "only the text's own cells";
  }
}

}  // namespace
}  // namespace toolkit_test
