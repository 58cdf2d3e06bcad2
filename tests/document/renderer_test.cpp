/*
 * Draws stored lines into colour video memory and compares the 80 characters and 80 attributes of
 * a row with expected ones. One table takes DrawTextLine through clipping at both edges, attribute
 * codes, cell runs and marked blocks. The window tests then check which lines RedrawText puts on
 * which rows and how the cut flag is kept. View, display and renderer settings are shared state,
 * so a test loads its document first, which brings the program up afresh, and changes the settings
 * afterwards.
 */
#include "document/renderer.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "document/display_state.h"
#include "document/view_state.h"
#include "tests/document/fixture.h"

namespace document {
namespace {

using testing::Bytes;
using testing::FixtureDocument;
using testing::LoadFixture;
using testing::RowAttrs;
using testing::RowChars;
using testing::Word;

constexpr char Right = '\xAF';
constexpr char Left = '\xAE';
// Differs from the fixture's colours, so cells drawn in their own attribute can be told from text.
constexpr std::uint8_t CellAttr = 0x1E;

// Attribute runs: "d72b8" is 72 cells in the default attribute, then 8 bold.
std::vector<std::uint8_t> Attrs(const std::string& pattern) {
  // A letter is followed by its decimal count, so "d1b79" yields one default cell and 79 bold
  // ones. The counts must add up to 80, since the result is compared with a whole row.
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i < pattern.size();) {
    const char kind = pattern[i++];
    int count = 0;
    while (i < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[i]))) count = count * 10 + (pattern[i++] - '0');
    std::uint8_t attr = 0;
    switch (kind) {
      case 'd': attr = testing::TestColours.DefaultAttr; break;
      case 'b': attr = testing::TestColours.BoldAttr; break;
      case 'i': attr = testing::TestColours.ItalicAttr; break;
      case 'u': attr = testing::TestColours.UnderlineAttr; break;
      case 'k': attr = testing::TestBlockAttr; break;
      case 'y': attr = CellAttr; break;
    }
    out.insert(out.end(), count, attr);
  }
  return out;
}

// The text must have at most 80 characters; a longer one would wrap the unsigned subtraction to a
// huge count.
std::string Row(const std::string& text) { return text + std::string(80 - text.size(), ' '); }
std::string Repeat(char ch, int n) { return std::string(n, ch); }

struct DrawCase {
  const char* name;
  std::string stored;
  std::string chars;  // blanks to column 80 added
  std::string attrs;
  // Expected when a character is left over past column 80. Codes and TABs there do not count, and
  // neither does the clipped tail of a word or cell run.
  bool cut = false;
  // Columns hidden at the left. With 8, text column 10 lands on screen column 2, because column 1
  // is taken by the left mark. "abcdef", a TAB and "XYZ" put X in text column 15, so it shows in
  // column 7.
  std::uint8_t h_offset = 0;
  bool marked = false;
  // Blanks put before plain text but not before cells. They scroll with the text: margin 5 and
  // offset 2 leave three, the first of them under the left mark.
  std::uint8_t left_margin = 0;
};

void PrintTo(const DrawCase& c, std::ostream* out) { *out << c.name; }

class DrawOneLine : public ::testing::TestWithParam<DrawCase> {};

TEST_P(DrawOneLine, FillsTheRowCellByCell) {
  const DrawCase& c = GetParam();
  LoadFixture({.lines = {c.stored}, .words = {"the", "ABCD"}, .left_margin = c.left_margin});
  View().HOffset = c.h_offset;
  if (c.marked) {
    View().BlockMarkOn = true;
    View().BlockStart = View().BlockEnd = 1;
  }
  // DrawTextLine raises this flag but does not lower it, so it has to start false.
  bool cut = false;
  DrawTextLine(1, 5, cut);
  EXPECT_EQ(RowChars(5), Row(c.chars));
  EXPECT_EQ(RowAttrs(5), Attrs(c.attrs));
  EXPECT_EQ(cut, c.cut);
  // Neighbouring rows stay untouched.
  EXPECT_EQ(RowChars(4), std::string(80, '\0'));
  // Column 81 of row 5 would be the first cell of this row, so a line drawn too long shows up
  // here.
  EXPECT_EQ(RowChars(6), std::string(80, '\0'));
}

const std::string k80 = [] {
  std::string s;
  for (int i = 0; i < 80; ++i) s.push_back(static_cast<char>('A' + i % 26));
  return s;
}();

// A TAB after 72 letters fills columns 73 to 80, after 79 letters just one cell. Behind 77 letters
// the word ABCD shows as ABC, and a following z replaces the C with the right mark. A word cut by
// the left edge shows blanks for its visible rest, and bold begun in hidden columns is not carried
// into view. A 01h before a cell mark still draws cells here, whereas GetLine returns such a line
// as plain text.
INSTANTIATE_TEST_SUITE_P(
    Lines, DrawOneLine,
    ::testing::Values(
        DrawCase{"Exactly80", k80, k80, "d80"},
        DrawCase{"Length81GetsRightMark", k80 + "!", k80.substr(0, 79) + Right, "d80", true},
        DrawCase{"PageBreakAfter80Stops", k80 + "~", k80.substr(0, 79) + Right, "d80", true},
        DrawCase{"CodesAndTabAfter80DoNotStop", k80 + Bytes({6, 9, 5}), k80, "d80"},
        DrawCase{"TabFromColumn73", Repeat('a', 72) + Bytes({6, 9}), Repeat('a', 72), "d72b8"},
        DrawCase{"TabFromColumn74", Repeat('a', 73) + Bytes({6, 9}), Repeat('a', 73), "d73b7"},
        DrawCase{"TabFromColumn80", Repeat('a', 79) + Bytes({6, 9}), Repeat('a', 79), "d79b1"},
        DrawCase{"WordClippedThenStop", Repeat('a', 77) + Word(1) + "z", Repeat('a', 77) + "AB" + Right, "d80",
                 true},
        DrawCase{"WordClippedAtEnd", Repeat('a', 77) + Word(1), Repeat('a', 77) + "ABC", "d80"},
        DrawCase{"CellLineClippedWithoutMark", Bytes({0x1B, CellAttr, '=', 50, CellAttr, '#', 50}),
                 Repeat('=', 50) + Repeat('#', 30), "y80"},
        DrawCase{"CellLineWithoutAttributes", Bytes({0x00, '=', 3, 0, 0, '1', 2}), Bytes({'=', '=', '=', 9, 9}),
                 "d80"},
        DrawCase{"AttributesSwitchWithoutNesting", Bytes({'a', 6, 'b', 0x10, 'c', 3, 'd', 4, 'e', 5, 'f'}),
                 "abcdef", "d1b1i1u1d76"},
        DrawCase{"UnclosedBoldColoursTheRest", Bytes({'a', 6, 'b'}), "ab", "d1b79"},
        DrawCase{"FormFeedBlankPageBreakNoColumn", Bytes({'a', 0x7E, 'b', 0x0C, 'c'}), "ab c", "d80"},
        DrawCase{"ControlCharactersShowAsGlyphs", Bytes({'a', 0x01, 0x1B, 'b'}), Bytes({'a', 0x01, 0x1B, 'b'}),
                 "d80"},
        DrawCase{"RawLineKeepsHighBytes", Bytes({0x01, 0x80, 'x'}), Bytes({0x80, 'x'}), "d80"},
        DrawCase{"RawMarkThenCells", Bytes({0x01, 0x1B, CellAttr, '=', 3}), "===", "y3d77"},
        DrawCase{"RawMarkThenBareCells", Bytes({0x01, 0x00, '=', 3, 0x80, 1}), "===\x80", "d80"},
        DrawCase{"ScreenOnlyPrefixHidden", "-C-abc", "  abc", "d80", false, 0, false, 2},
        DrawCase{"RunMarkerHidden", "[X -p:prog a]shown", "shown", "d80"},
        DrawCase{"RunMarkerWithoutBracketHidesAll", "[X:prog", "", "d80"},
        DrawCase{"MarginBeforePlainText", "abc", "   abc", "d80", false, 0, false, 3},
        DrawCase{"NoMarginBeforeCells", Bytes({0x00, '=', 2}), "==", "d80", false, 0, false, 3},
        // Scrolled right.
        DrawCase{"Scrolled8", "abcdefghij", std::string(1, Left) + "j", "d80", false, 8},
        DrawCase{"Scrolled8AcrossTab", "abcdef\tXYZ", std::string(1, Left) + "     XYZ", "d80", false, 8},
        DrawCase{"TextEndsUnderLeftMark", "abcdefghi", std::string(1, Left), "d80", false, 8},
        DrawCase{"TextEndsBeforeEdge", "abc", std::string(1, Left), "d80", false, 8},
        DrawCase{"BoldBegunInHiddenColumns", Bytes({'a', 'b', 6, 'c', 'd', 'e', 'f', 5, 'g'}),
                 std::string(1, Left) + "efg", "d80", false, 3},
        DrawCase{"WordCutByLeftEdgeIsBlank", Word(1) + "z", std::string(1, Left) + " z", "d80", false, 2},
        DrawCase{"CellRunCutByLeftEdge", Bytes({0x1B, CellAttr, '=', 5, CellAttr, '#', 3}),
                 std::string(1, Left) + "==###", "d1y5d74", false, 2},
        DrawCase{"ScrolledAndCut", Repeat('a', 100), Left + Repeat('a', 78) + Right, "d80", true, 10},
        DrawCase{"ScrollPastMargin", "abc", std::string(1, Left) + "  abc", "d80", false, 2, false, 5},
        // Marked block.
        DrawCase{"MarkedLineIgnoresCodes", Bytes({'a', 6, 'b', 5, 'c'}), "abc", "k80", false, 0, true},
        DrawCase{"MarkedMarksInBlockAttr", Bytes({6}) + Repeat('a', 90), Left + Repeat('a', 78) + Right, "k80", true,
                 2, true},
        DrawCase{"MarkedCellLine", Bytes({0x1B, CellAttr, '=', 5, CellAttr, '#', 3}), std::string(1, Left) + "==###",
                 "k80", false, 2, true}),
    [](const auto& info) { return std::string(info.param.name); });

class RendererWindow : public ::testing::Test {
 protected:
  void LoadLines(int count, std::uint8_t rows) {
    FixtureDocument doc;
    for (int n = 1; n <= count; ++n) doc.lines.push_back("line " + std::to_string(n));
    LoadFixture(doc);
    Display().ScreenRows = rows;
  }
};

TEST_F(RendererWindow, LineAfterTheLastIsBlankUnlessDrawnBeyondEnd) {
  LoadFixture({.lines = {"text", "menu row"}, .line_count = 1});
  View().BlockMarkOn = true;
  View().BlockStart = 1;
  View().BlockEnd = 5;
  bool cut = false;
  DrawTextLine(2, 3, cut);
  EXPECT_EQ(RowChars(3), Row(""));
  EXPECT_EQ(RowAttrs(3), Attrs("k80"));  // blank in the attribute of the (marked) line
  Renderer().DrawBeyondEnd = true;
  DrawTextLine(2, 3, cut);
  EXPECT_EQ(RowChars(3), Row("menu row"));
}

TEST_F(RendererWindow, ShortLineOverwritesEveryCellOfALongOne) {
  // The 06h at the end must not carry its bold into the next line drawn on the same row.
  LoadFixture({.lines = {std::string(90, 'x') + "\x06", "ab"}});
  bool cut = false;
  DrawTextLine(1, 2, cut);
  DrawTextLine(2, 2, cut);
  EXPECT_TRUE(cut);  // kept from the first line
  EXPECT_EQ(RowChars(2), Row("ab"));
  EXPECT_EQ(RowAttrs(2), Attrs("d80"));
}

TEST_F(RendererWindow, RedrawFillsRowsTwoToBottomMinusOne) {
  LoadLines(30, 25);
  SetTopLine(5);
  RedrawText();
  EXPECT_EQ(RowChars(1), std::string(80, '\0'));
  EXPECT_EQ(RowChars(2), Row("line 5"));
  EXPECT_EQ(RowChars(24), Row("line 27"));
  EXPECT_EQ(RowChars(25), std::string(80, '\0'));
  EXPECT_FALSE(Renderer().LineCutFlag);
}

TEST_F(RendererWindow, RedrawPastTheEndBlanksTheRestOf50Rows) {
  LoadLines(10, 50);
  SetTopLine(3);
  RedrawText();
  EXPECT_EQ(RowChars(2), Row("line 3"));
  EXPECT_EQ(RowChars(9), Row("line 10"));
  EXPECT_EQ(RowChars(10), Row(""));
  EXPECT_EQ(RowChars(49), Row(""));
  EXPECT_EQ(RowChars(50), std::string(80, '\0'));
}

TEST_F(RendererWindow, RedrawClearsThenSetsTheCutFlag) {
  LoadFixture({.lines = {"short", std::string(81, 'y')}});
  // A flag left from an earlier redraw has to go when the line now shown fits. RedrawText must
  // clear it itself, since drawing a line can just raise it.
  Renderer().LineCutFlag = true;
  SetTopLine(1);
  Display().ScreenRows = 3;  // a one-line window
  RedrawText();
  EXPECT_FALSE(Renderer().LineCutFlag);
  SetTopLine(2);
  RedrawText();
  EXPECT_TRUE(Renderer().LineCutFlag);
}

}  // namespace
}  // namespace document
