/*
 * Checks how a stored line becomes plain text: choosing the part that holds it, expanding word
 * codes, TABs and cell runs, and splitting the marker that names a program to run. The line tests
 * load a small document, read into the shared line buffer and then look at the flags and fields
 * the read leaves behind. That state outlives a call, so the order of reads matters where line
 * form and cut-off cell runs are tested. The marker tests work on strings of their own and need no
 * document.
 */
#include "document/lines.h"

#include <gtest/gtest.h>

#include <string>

#include "document/binding.h"
#include "tests/document/fixture.h"
#include "tests/support/case_names.h"

namespace document {
namespace {

using testing::Bytes;
using testing::FixtureDocument;
using testing::LoadFixture;
using testing::Word;

// Entry 2 is six characters long, so 42 copies make 252 and leave three places in a 255-character
// line. Its code byte is 127 + 2 = 81h.
const std::vector<std::string> Words = {"the", "ABCD", "xyzzy!"};

std::string Blanks(std::size_t n) { return std::string(n, ' '); }

// ---- which part holds a line ----

struct PartCase {
  std::uint16_t line;
  int part;
};

void PrintTo(const PartCase& c, std::ostream* out) { *out << "line " << c.line << " in part " << c.part; }

class ThreePartDocument : public ::testing::TestWithParam<PartCase> {
 protected:
  void SetUp() override {
    FixtureDocument doc;
    for (int n = 1; n <= 10; ++n) doc.lines.push_back("L" + std::to_string(n));
    doc.part_bounds = {3, 6};
    doc.line_count = 9;  // line 10 is an own-menu-screen line
    LoadFixture(doc);
  }
};

TEST_P(ThreePartDocument, LineIsReadFromThePartThatHoldsIt) {
  const PartCase c = GetParam();
  // The line number comes back unchanged, even 40000, which lies past both bounds and so falls to
  // the last part.
  EXPECT_EQ(SelectTextPart(c.line), c.line);
  EXPECT_EQ(CurrentTextPart(), c.part);
  if (c.line <= 9) {
    // Offsets count from the start of each part, so the wrong part shows.
    GetLine(c.line, LineBuf(), false);
    EXPECT_EQ(LineBuf().Str(), "L" + std::to_string(c.line));
  }
}

INSTANTIATE_TEST_SUITE_P(Bounds, ThreePartDocument,
                         ::testing::Values(PartCase{1, 1}, PartCase{3, 1}, PartCase{4, 2}, PartCase{6, 2},
                                           PartCase{7, 3}, PartCase{9, 3}, PartCase{10, 3},
                                           PartCase{40000, 3}),
                         test_support::CaseName());

TEST(OnePartDocument, EveryLineIncludingOwnMenuLinesComesFromPartOne) {
  LoadFixture({.lines = {"a", "b", "menu"}, .line_count = 2});
  for (std::uint16_t line : {1, 2, 3, 500}) {
    SelectTextPart(line);
    EXPECT_EQ(CurrentTextPart(), 1) << line;
  }
}

// ---- GetLine ----

struct GetLineCase {
  const char* name;
  std::string stored;
  std::uint8_t text_packed;
  bool keep_codes;
  std::string expected;
  bool cell_line;
};

void PrintTo(const GetLineCase& c, std::ostream* out) { *out << c.name; }

class GetLineText : public ::testing::TestWithParam<GetLineCase> {};

TEST_P(GetLineText, GivesThePlainText) {
  const GetLineCase& c = GetParam();
  LoadFixture({.lines = {c.stored}, .words = Words, .text_packed = c.text_packed});
  GetLine(1, LineBuf(), c.keep_codes);
  EXPECT_EQ(LineBuf().Str(), c.expected);
  EXPECT_EQ(IsCellLine(), c.cell_line);
}

const std::string Long = [] {
  std::string s;
  for (int i = 0; i < 42; ++i) s += Word(2);  // 252 characters
  return s + "\t" + "abc";
}();

const std::string LongText = [] {
  std::string s;
  for (int i = 0; i < 42; ++i) s += "xyzzy!";
  return s + Blanks(3);  // the TAB's last 5 blanks and "abc" are dropped
}();

// Two zero bytes and a digit in a cell run stand for one value: here '3' gives 13 and '9' gives 0,
// and the ReadCell cases add '1' for 9, '2' for 10 and '4' for 1Ah. In CutAt255InsideAWord, 250
// characters and "the" make 253, the dropped 06h takes no place, and "bc" fills the line to 255,
// so the d is lost.
INSTANTIATE_TEST_SUITE_P(
    Forms, GetLineText,
    ::testing::Values(
        GetLineCase{"CodesDropped", Bytes({6}) + "bold" + Bytes({5}), 1, false, "bold", false},
        GetLineCase{"CodesKept", Bytes({6}) + "bold" + Bytes({5}), 1, true, Bytes({6}) + "bold" + Bytes({5}),
                    false},
        GetLineCase{"EveryCodeDropped", Bytes({3, 'a', 4, 5, 'b', 6, 0x10, 'c', 0x11}), 1, false, "abc", false},
        GetLineCase{"TabIsEightBlanksAnywhere", "ab\tc", 1, false, "ab" + Blanks(8) + "c", false},
        GetLineCase{"WordCodesExpanded", "a" + Word(0) + Word(1) + "z", 1, false, "atheABCDz", false},
        GetLineCase{"HiddenPrefixesAndPageBreaksStay", "-C-[X:p]a" + Bytes({0x0C, 0x7E, 0x01}), 1, false,
                    "-C-[X:p]a" + Bytes({0x0C, 0x7E, 0x01}), false},
        GetLineCase{"CellRunsWithAttributes", Bytes({0x1B, 0x1E, 0xC4, 10, 0x07, 0x07, 2}), 1, false,
                    std::string(10, '\xC4') + Blanks(2), true},
        GetLineCase{"CellRunsWithoutAttributes", Bytes({0x00, 'a', 3, 'b', 2}), 1, false, "aaabb", true},
        GetLineCase{"EscapedCountIsThirteen", Bytes({0x1B, 0x07, 'x', 0, 0, '3'}), 1, false, std::string(13, 'x'),
                    true},
        GetLineCase{"EscapedCharacterIsZeroShownBlank", Bytes({0x1B, 0x07, 0, 0, '9', 2, 0x07, 'y', 1}), 1, false,
                    Blanks(2) + "y", true},
        GetLineCase{"EscapedAttributeTakesThreeBytes", Bytes({0x1B, 0, 0, '5', 'q', 2}), 1, false, "qq", true},
        GetLineCase{"RawMarkIsACharacterWhenUnpacked", Bytes({0x01, 'a', 0x80}), 0, false, Bytes({0x01, 'a', 0x80}),
                    false},
        GetLineCase{"RawLineKeepsHighBytes", Bytes({0x01, 0x80, 'x', 0xFE}), 1, false, Bytes({0x80, 'x', 0xFE}),
                    false},
        GetLineCase{"RawMarkBeforeCellMarkIsPlainText", Bytes({0x01, 0x1B, 0x1E, 'a', 2}), 1, false,
                    Bytes({0x1B, 0x1E, 'a', 2}), false},
        GetLineCase{"RawMarkBeforeBareCellMarkIsPlainText", Bytes({0x01, 0x00, 'a', 2, 0x80}), 1, false,
                    Bytes({0x00, 'a', 2, 0x80}), false},
        GetLineCase{"CutAt255", Long, 1, false, LongText, false},
        GetLineCase{"CutAt255InsideAWord", std::string(250, 'a') + Word(0) + Bytes({6}) + "bcd", 1, false,
                    std::string(250, 'a') + "thebc", false},
        GetLineCase{"CellLineCutAt255", Bytes({0x00, 'a', 200, 'b', 200}), 1, false,
                    std::string(200, 'a') + std::string(55, 'b'), true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GetLineBounds, LineAfterTheLastGivesEmptyTextAndKeepsTheLineForm) {
  LoadFixture({.lines = {Bytes({0x1B, 0x07, 'a', 1}), "own menu line"}, .line_count = 1});
  GetLine(1, LineBuf(), false);
  ASSERT_TRUE(IsCellLine());
  // Text left in the buffer shows that a read past the line count empties it and does not merely
  // return.
  LineBuf() = "stale";
  GetLine(2, LineBuf(), false);
  EXPECT_TRUE(LineBuf().Empty());
  EXPECT_TRUE(IsCellLine());
  EXPECT_TRUE(LineAccess().CellsWithAttr);
}

TEST(GetLineBounds, ScanRunsToTheCrPastAFullText) {
  // The line after an overlong one must still be read from its own offset.
  LoadFixture({.lines = {Long + Long, "next"}, .words = Words});
  // Stored, the long line is 2 x 46 = 92 bytes. The text is full within the first TAB, byte 43, so
  // 49 bytes still have to be scanned before the CR.
  GetLine(1, LineBuf(), false);
  EXPECT_EQ(LineBuf().Length(), 255);
  GetLine(2, LineBuf(), false);
  EXPECT_EQ(LineBuf().Str(), "next");
}

TEST(LineForm, ClearLineFormResetsTheThreeFlags) {
  LoadFixture({.lines = {Bytes({0x00, 'a', 1})}});
  GetLine(1, LineBuf(), false);
  ASSERT_TRUE(LineAccess().CellsWithoutAttr);
  ClearLineForm();
  EXPECT_FALSE(LineAccess().CellsWithAttr);
  EXPECT_FALSE(LineAccess().CellsWithoutAttr);
  EXPECT_FALSE(IsCellLine());
}

// ---- ReadCell at the end of a line ----

struct ReadCellCase {
  const char* name;
  std::string run;  // after the 1Bh marker
  std::uint8_t attr, ch, count, bytes;
  std::uint16_t end;  // scan position after the run, from the run's start
};

void PrintTo(const ReadCellCase& c, std::ostream* out) { *out << c.name; }

class ReadCellAtEnd : public ::testing::TestWithParam<ReadCellCase> {};

TEST_P(ReadCellAtEnd, NeverReadsPastTheCr) {
  const ReadCellCase& c = GetParam();
  LoadFixture({.lines = {Bytes({0x1B}) + c.run}});
  LineAccessState& state = LineAccess();
  std::uint16_t pos = 0;
  // ClassifyLine leaves pos on the 1Bh marker, so the step past it is made by hand and the run
  // starts at offset 1.
  ClassifyLine(pos);
  ++pos;
  // Values left by an earlier run: a field that is cut off keeps them.
  state.CellAttr = 0x99;
  state.CellChar = 'p';
  state.CellCount = 7;
  ReadCell(pos);
  EXPECT_EQ(state.CellAttr, c.attr);
  EXPECT_EQ(state.CellChar, c.ch);
  EXPECT_EQ(state.CellCount, c.count);
  EXPECT_EQ(state.CellBytes, c.bytes);
  EXPECT_EQ(pos, 1 + c.end);
}

// EscapeCutByCrIsPlain has two zero bytes but no digit before the CR, so they are read as
// character 0 and count 0. CountMissing ends after two bytes and keeps the count of 7 set
// beforehand. In the last case three escapes of three bytes make the 9 bytes taken.
INSTANTIATE_TEST_SUITE_P(
    Runs, ReadCellAtEnd,
    ::testing::Values(ReadCellCase{"Whole", Bytes({0x1E, 'a', 4}), 0x1E, 'a', 4, 3, 3},
                      ReadCellCase{"CountMissing", Bytes({0x1E, 'a'}), 0x1E, 'a', 7, 2, 2},
                      ReadCellCase{"OnlyAttribute", Bytes({0x1E}), 0x1E, 'p', 7, 1, 1},
                      ReadCellCase{"AtCr", "", 0x99, 'p', 7, 0, 0},
                      ReadCellCase{"EscapeCutByCrIsPlain", Bytes({0x1E, 0, 0}), 0x1E, 0, 0, 3, 3},
                      ReadCellCase{"EscapeOfEachField", Bytes({0, 0, '4', 0, 0, '1', 0, 0, '2'}), 0x1A, 0x09, 0x0A,
                                   9, 9}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- run markers ----

struct MarkerLengthCase {
  std::string text;
  int length;
};

void PrintTo(const MarkerLengthCase& c, std::ostream* out) { *out << '"' << c.text << "\" is " << c.length; }

class RunMarkerLength : public ::testing::TestWithParam<MarkerLengthCase> {};

TEST_P(RunMarkerLength, IsThePositionOfTheClosingBracket) {
  EXPECT_EQ(GetRunMarkerLength(platform::String(GetParam().text)), GetParam().length) << GetParam().text;
}

// The search starts at position 4, so the bracket in "[X]" does not count and the result is 4, as
// for the shorter "[X". Without a bracket the result is the place just after the text: "[X:PROG"
// has 7 characters and gives 8.
INSTANTIATE_TEST_SUITE_P(Texts, RunMarkerLength,
                         ::testing::Values(MarkerLengthCase{"[X:PROG]rest", 8}, MarkerLengthCase{"[X:PROG", 8},
                                           MarkerLengthCase{"-C-[X:PROG]", 0}, MarkerLengthCase{"[x:PROG]", 0},
                                           MarkerLengthCase{"", 0}, MarkerLengthCase{"[X", 4},
                                           MarkerLengthCase{"[X]", 4}, MarkerLengthCase{"[X]]", 4},
                                           // 256 does not fit: the longest marker is 255.
                                           MarkerLengthCase{"[X" + std::string(253, 'a'), 255}),
                         [](const auto& info) {
                           return test_support::CaseNameFrom(test_support::SpelledOut(info.param.text) + " is " +
                                                             std::to_string(info.param.length));
                         });

struct ParseCase {
  const char* name;
  std::string line;
  std::string program;
  std::string params;
  bool no_pause;
  bool no_swap;
};

void PrintTo(const ParseCase& c, std::ostream* out) { *out << c.name << ": " << c.line; }

class RunMarkerParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(RunMarkerParse, SplitsNameParametersAndOptions) {
  const ParseCase& c = GetParam();
  ResetLineAccess();
  // The text goes in as the whole line and comes out as the program name in capitals, so it has to
  // be a copy that may be changed.
  platform::String text(c.line);
  // The old value shows that a marker without parameters empties the string and does not leave it
  // as it was.
  RunParamsString params("old");
  ParseRunMarker(text, params);
  EXPECT_EQ(text.Str(), c.program);
  EXPECT_EQ(params.Str(), c.params);
  EXPECT_EQ(NoPause(), c.no_pause);
  EXPECT_EQ(NoSwap(), c.no_swap);
}

// At most two options are taken. In "[X -S -S -P:prog]" the repeated -S uses up both places, so -P
// has no effect. An unknown option is passed over, and text after the closing bracket is dropped.
// Without a colon both the name and the parameters come back empty.
INSTANTIATE_TEST_SUITE_P(
    Markers, RunMarkerParse,
    ::testing::Values(ParseCase{"BothOptions", "[X -p -s:prog  a b]more", "PROG", "a b", true, true},
                      ParseCase{"OptionWithoutBlank", "[X-P:prog]", "PROG", "", true, false},
                      ParseCase{"ThirdOptionIgnored", "[X -S -S -P:prog]", "PROG", "", false, true},
                      ParseCase{"ThirdOptionIsTextBeforeColon", "[X -P -S -P:prog]", "PROG", "", true, true},
                      ParseCase{"UnknownOption", "[X -x:Prog.exe]", "PROG.EXE", "", false, false},
                      ParseCase{"BlanksBeforeBracket", "[X:prog  ]", "PROG", "", false, false},
                      ParseCase{"ParamsKeepCase", "[X:c:\\bin\\pellune -A b]", "C:\\BIN\\PELLUNE", "-A b", false,
                                false},
                      ParseCase{"NoClosingBracket", "[X:prog arg", "PROG", "arg", false, false},
                      ParseCase{"NoColon", "[X prog]", "", "", false, false},
                      ParseCase{"NothingBetween", "[X:]tail", "", "", false, false},
                      ParseCase{"ParamsCutAt80", "[X:p " + std::string(100, 'a') + "]", "P", std::string(80, 'a'),
                                false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RunMarkerOptions, EachParseStartsFromNoOptions) {
  platform::String text("[X -p -s:one]");
  RunParamsString params;
  ParseRunMarker(text, params);
  ASSERT_TRUE(NoPause() && NoSwap());
  text = "[X:two]";
  // The option flags outlast a parse, so this one has to clear them; otherwise "two" would inherit
  // the options of "one".
  ParseRunMarker(text, params);
  EXPECT_FALSE(NoPause());
  EXPECT_FALSE(NoSwap());
}

}  // namespace
}  // namespace document
