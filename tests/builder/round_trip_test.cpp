// Source -> block and parts -> the reference reader gives back the source's text.
#include <gtest/gtest.h>

#include "document/format.h"
#include "tests/builder/build_helpers.h"
#include "tools/docbuilder/image_file.h"

namespace {

namespace fmt = document::format;
using buildertest::BuildFromTexts;

// Builds a small two-part document from text and checks it from both sides: decoded, where each
// listed line must give back its source text, and stored, where bytes, offsets and counts must be
// exact. The fixture rebuilds the document for each of its tests and hands them a view of the
// image. Line numbers run from 1 across both parts, so the source text, the table of expected
// lines and the numbers in the tests have to change together. A separate test puts menu lines
// after the text, and the last one sends the image through its file form.
const std::string Settings =
    "ProductName: Round trip\n"
    "Section: First\nSection: Second\n"
    "PartLastLine: 6 13\n";

// One line of every form.
const std::string Text =
    "Heading before the first section\n"                               // 1
    "{section}{b}Bold{/b}, {i}italic{/i} and {u}underlined{/u} words\n"  // 2
    "Index{tab}entries{tab}5/89{tab}112\n"                                 // 3
    "Caf\xC3\xA9 in Z\xC3\xBCrich \xE2\x95\x90\xE2\x95\x90 \xC2\xBD price\n"  // 4: raw by its characters
    "{screen}Shown on the screen only\n"                                 // 5
    "{run}[X -P -s:PELLUNE /a  b]Trade-show index\n"                     // 6: last line of part 1
    "{section}Page one{pb}page two{ff}after the form feed\n"             // 7: first of part 2
    "{raw}stored raw although plain\n"                                   // 8
    "{cellsattr} 1E,\xE2\x94\x80,10 07,#07,2\n"                          // 9
    "{cells} ^1,^3 \xE2\x95\x90,^5 A,#00 #0D,2 {pb},1\n"                 // 10
    "\n"                                                                 // 11
    "{{braces} and words and words and words\n"                          // 12
    "{cellsattr} ^2,x,1 #00,y,0\n";                                      // 13

struct Expected {
  std::size_t line;
  std::string with_codes;
  std::string without_codes;
};

// A {tab} in running text decodes to eight blanks. The parentheses matter: with braces this would
// be a string of two characters, code 8 and a blank.
const std::string Blank8(8, ' ');

std::vector<Expected> ExpectedLines() {
  return {
      {1, "Heading before the first section", "Heading before the first section"},
      {2, "\x06" "Bold\x05, \x10italic\x11 and \x03underlined\x04 words", "Bold, italic and underlined words"},
      {3, "Index" + Blank8 + "entries" + Blank8 + "5/89" + Blank8 + "112",
       "Index" + Blank8 + "entries" + Blank8 + "5/89" + Blank8 + "112"},
      {4, "Caf\x82 in Z\x81rich \xCD\xCD \xAB price", "Caf\x82 in Z\x81rich \xCD\xCD \xAB price"},
      {5, "-C-Shown on the screen only", "-C-Shown on the screen only"},
      {6, "[X -P -s:PELLUNE /a  b]Trade-show index", "[X -P -s:PELLUNE /a  b]Trade-show index"},
      {7, "Page one~page two\x0C" "after the form feed", "Page one~page two\x0C" "after the form feed"},
      {8, "stored raw although plain", "stored raw although plain"},
      {9, std::string(10, '\xC4') + "  ", std::string(10, '\xC4') + "  "},
      // Characters below 20h read as blanks: TAB x13, then '=' x27, A x0, CR x2, '~' x1.
      {10, std::string(13, ' ') + std::string(27, '\xCD') + "  ~", std::string(13, ' ') + std::string(27, '\xCD') + "  ~"},
      {11, "", ""},
      {12, "{braces} and words and words and words", "{braces} and words and words and words"},
      {13, "x", "x"},
  };
}

class RoundTrip : public ::testing::Test {
 protected:
  // A failed ASSERT here keeps the test body from running, so the tests can index lines and stored
  // bytes without checking the build again. The view is taken from the built image and has to come
  // after the build.
  void SetUp() override {
    built_ = BuildFromTexts(Settings, Text);
    ASSERT_TRUE(built_.ok) << buildertest::FirstProblem(built_);
    view_ = docbuilder::ViewOf(built_.image);
  }
  // The line as it lies in its part, still packed and escaped, without the CR that ends it.
  std::string Stored(std::size_t line) const { return docbuilder::StoredBytes(view_, line); }

  buildertest::Built built_;
  docbuilder::DocumentView view_;
};

TEST_F(RoundTrip, EveryLineDecodesToItsSourceText) {
  for (const auto& expected : ExpectedLines()) {
    EXPECT_EQ(docbuilder::DecodeLine(view_, expected.line, true), expected.with_codes) << "line " << expected.line;
    EXPECT_EQ(docbuilder::DecodeLine(view_, expected.line, false), expected.without_codes)
        << "line " << expected.line;
    // The plain text the builder kept must equal what the reader makes of the stored bytes. The
    // vector counts from 0, the reader from 1.
    EXPECT_EQ(docbuilder::DecodeLine(view_, expected.line, true), built_.source.lines[expected.line - 1].plain);
  }
  EXPECT_EQ(docbuilder::DecodeLine(view_, 14, true), "");
}

TEST_F(RoundTrip, BlockTablesFollowTheSource) {
  const auto& block = built_.image.block;
  EXPECT_EQ(block[fmt::PartCount], 2);
  EXPECT_EQ(docbuilder::ReadWord(block, fmt::PartLastLineOffset(1)), 6);
  EXPECT_EQ(docbuilder::ReadWord(block, fmt::PartLastLineOffset(2)), 13);
  // Two parts fill two entries, and the one after them stays 0.
  EXPECT_EQ(docbuilder::ReadWord(block, fmt::PartLastLineOffset(3)), 0);
  EXPECT_EQ(docbuilder::ReadWord(block, fmt::LineCount), 13);
  EXPECT_EQ(block[fmt::SectionCount], 2);
  EXPECT_EQ(docbuilder::ReadWord(block, fmt::SectionStartOffset(1)), 2);
  EXPECT_EQ(docbuilder::ReadWord(block, fmt::SectionStartOffset(2)), 7);
  // Each part starts at offset 0 and lines follow one another with their CR.
  EXPECT_EQ(docbuilder::ReadWord(block, fmt::LineOffsetOffset(1)), 0);
  EXPECT_EQ(docbuilder::ReadWord(block, fmt::LineOffsetOffset(7)), 0);
  EXPECT_EQ(docbuilder::ReadWord(block, fmt::LineOffsetOffset(2)), Stored(1).size() + 1);
  EXPECT_EQ(docbuilder::ReadWord(block, fmt::LineOffsetOffset(14)), 0x4949);
  EXPECT_TRUE(docbuilder::CheckDocumentImage(built_.image, "fixture").empty());
}

TEST_F(RoundTrip, StoredFormsAreChosenByTheLine) {
  // Accented and box characters force the raw mark; {raw} asks for it.
  EXPECT_EQ(Stored(4)[0], '\x01');
  EXPECT_EQ(Stored(8), "\x01stored raw although plain");
  // Hidden prefixes stay byte for byte at the start, the screen looks for them there.
  EXPECT_EQ(Stored(5).substr(0, 3), "-C-");
  EXPECT_EQ(Stored(6).substr(0, 23), "[X -P -s:PELLUNE /a  b]");
  // The repeated words of line 12 are packed.
  EXPECT_LT(Stored(12).size(), built_.source.lines[11].text.size());
  EXPECT_TRUE(std::any_of(Stored(12).begin(), Stored(12).end(),
                          [](char c) { return static_cast<std::uint8_t>(c) >= fmt::FirstWordCode; }));
  // An empty line stores no bytes at all, not even a mark.
  EXPECT_EQ(Stored(11), "");
}

// A cell line starts with 1Bh if its runs carry attributes and with 00h if they do not. Runs
// follow as attribute, character, count, or without the attribute: 1E,─,10 becomes 1E C4 0A. The
// strings with zero bytes are given their length, since a bare literal would end at the first
// zero.
TEST_F(RoundTrip, CellLinesCarryEscapesWhereAByteCannotStand) {
  EXPECT_EQ(Stored(9), std::string("\x1B\x1E\xC4\x0A\x07\x07\x02", 7));
  // Written escapes as asked; 00h and 0Dh always escaped; '~' only by {pb}.
  const std::string expected10 = std::string("\x00", 1) + std::string("\x00\x00" "1", 3) + std::string("\x00\x00" "3", 3) +
                                 "\xCD" + std::string("\x00\x00" "5", 3) + "A" + std::string("\x00\x00" "0", 3) +
                                 std::string("\x00\x00" "3", 3) + "\x02" "~" "\x01";
  // 00 00 and a digit stand for one byte: 1 is 09h, 3 is 0Dh, 5 is 1Bh and 0 is 00h. So ^1,^3 is a
  // TAB 13 times and the box character with ^5 comes 27 times.
  EXPECT_EQ(Stored(10), expected10);
  EXPECT_EQ(Stored(13), std::string("\x1B", 1) + std::string("\x00\x00" "2", 3) + "x\x01" +
                            std::string("\x00\x00" "0", 3) + "y" + std::string("\x00\x00" "0", 3));
  // CR ends a stored line, so one inside it would cut the line short. Both the count 13 and the
  // character #0D have to leave as escapes.
  EXPECT_EQ(Stored(10).find('\r'), std::string::npos);
}

TEST(RoundTripOwnMenu, OwnMenuLinesFollowTheTextInTheLastPart) {
  const auto built = BuildFromTexts("ProductName: T\nOwnMenuScreen: 1\nPartLastLine: 1 2\n",
                                    "one\ntwo\n{ownmenu}\nmenu line one\n{cells} A,3\n");
  ASSERT_TRUE(built.ok) << buildertest::FirstProblem(built);
  const auto view = docbuilder::ViewOf(built.image);
  EXPECT_EQ(built.image.block[fmt::OwnMenuScreen], 1);
  EXPECT_EQ(built.image.block[fmt::OwnMenuLines], 2);
  EXPECT_EQ(docbuilder::ReadWord(built.image.block, fmt::LineCount), 2);
  EXPECT_EQ(docbuilder::DecodeLine(view, 3, true, true), "menu line one");
  EXPECT_EQ(docbuilder::DecodeLine(view, 4, true, true), "AAA");
  EXPECT_EQ(docbuilder::DecodeLine(view, 3, true, false), "");
  EXPECT_EQ(docbuilder::ReadWord(built.image.block, fmt::LineOffsetOffset(5)), 0x4949);
}

// The image file the build leaves for the tests: read back whole, refused
// when it is cut anywhere or is no image.
TEST_F(RoundTrip, ImageFileReadsBackAsWritten) {
  const std::string bytes = docbuilder::SerializeImage(built_.image);
  docbuilder::DocumentImage read;
  std::string error;
  ASSERT_TRUE(docbuilder::ParseImage(bytes, read, error)) << error;
  EXPECT_EQ(read.block, built_.image.block);
  EXPECT_EQ(read.parts, built_.image.parts);
  EXPECT_EQ(read.part_bytes_used, built_.image.part_bytes_used);
  EXPECT_EQ(read.word_table, built_.image.word_table);
  // The cuts run from an empty file to the loss of the last byte alone. From here on only the
  // refusal is checked, not what is left in read.
  for (const std::size_t cut : {std::size_t{0}, std::size_t{5}, std::size_t{20}, bytes.size() / 2, bytes.size() - 1}) {
    EXPECT_FALSE(docbuilder::ParseImage(bytes.substr(0, cut), read, error)) << "cut at " << cut;
  }
  EXPECT_FALSE(docbuilder::ParseImage(bytes + "x", read, error)) << "bytes after the word table";
  // The length stays the same, so the refusal has to come from the first byte.
  EXPECT_FALSE(docbuilder::ParseImage("X" + bytes.substr(1), read, error)) << "another magic";
}

}  // namespace
