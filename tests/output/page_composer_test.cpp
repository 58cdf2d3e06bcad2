// The printed byte stream, composed from fixture lines without a printer.
#include "output/page_composer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace output {
namespace {

std::string Lines(int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += "\r\n";
  return s;
}

// Page 12 gives 71 blanks, "12" and the point in column 74. With its own line end and five more,
// the header takes six lines of the page.
std::string NormalHeader(int page) {
  std::string number = std::to_string(page);
  return std::string(73 - number.size(), ' ') + number + ".\r\n" + Lines(5);
}

// A block print has two empty lines and no page number at the top of each page.
const std::string BlockHeader = "\r\n\r\n";

struct PrintRun {
  std::string bytes;
  // Shows whether the form feed was already sent, and the next header not yet, when the question
  // came.
  std::string sent_at_question;  // what the printer had when the last question came
  int questions = 0;
  bool completed = true;
};

// Prints lines 1..n of `texts` the way PrintDocument drives the composer.
PrintRun Compose(const PageLayout& layout, const std::vector<std::string>& texts,
            std::vector<bool> answers = {}) {
  PrintRun run;
  // Both callbacks write to run by reference: the first collects the bytes, the second copies what
  // has been sent so far before it answers.
  PageComposer composer(
      layout, [&](std::string_view bytes) { run.bytes += bytes; },
      [&]() {
        run.sent_at_question = run.bytes;
        // Questions beyond the given answers get Yes, so a test lists answers just up to the No it
        // needs.
        const bool answer = run.questions < static_cast<int>(answers.size()) ? answers[run.questions] : true;
        ++run.questions;
        return answer;
      });
  composer.Begin();
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // Document lines count from 1, which lets 0 in line_before_first_section match no line.
    const auto line = static_cast<std::uint16_t>(i + 1);
    // The page check comes before each line, so a break by count is made when another line
    // follows, not after the last one. A No there skips PrintLine as well.
    if (!composer.BreakIfPageFull() || !composer.PrintLine(texts[i], line)) {
      run.completed = false;
      // Finish is left out, so a stopped print gets no empty lines to fill its page.
      return run;
    }
  }
  composer.Finish();
  return run;
}

// Pause, line characters and section line keep PageLayout's defaults unless a test sets them.
PageLayout Layout(bool hp, std::int16_t page_length, bool block = false) {
  PageLayout layout;
  layout.codes = hp ? PrinterCodesHp() : PrinterCodesEpson();
  layout.page_length = page_length;
  layout.is_block = block;
  return layout;
}

std::vector<std::string> Numbered(int count) {
  std::vector<std::string> texts;
  for (int i = 1; i <= count; ++i) texts.push_back("line " + std::to_string(i));
  return texts;
}

// The printed form of lines first to last of Numbered; an empty range gives an empty string.
std::string TextLines(int first, int last) {
  std::string s;
  for (int i = first; i <= last; ++i) s += "line " + std::to_string(i) + "\r\n";
  return s;
}

TEST(PageHeader, NumberEndsInColumn73AndPointStandsIn74) {
  for (int page : {1, 9, 12, 345}) {
    const std::string header = PageHeaderBytes(static_cast<std::uint16_t>(page), false);
    const std::string first = header.substr(0, header.find("\r\n"));
    ASSERT_EQ(first.size(), 74u) << page;
    // Index 72 is column 73: the last digit stays there however long the number is, so the blanks
    // before it shrink from 72 for page 1 to 70 for page 345.
    EXPECT_EQ(first[72], std::to_string(page).back()) << page;
    EXPECT_EQ(first[73], '.') << page;
    EXPECT_EQ(first.find_first_not_of(' '), 73 - std::to_string(page).size()) << page;
    EXPECT_EQ(header.substr(first.size()), Lines(6)) << page;
  }
  EXPECT_EQ(PageHeaderBytes(7, true), BlockHeader);
}

TEST(PrintedPage, StartSequenceEpsonCarriesPageLengthHpHasNone) {
  // The third byte is the page length itself: 72 is 48h and 199 is C7h, so lengths above 127 must
  // survive as one byte.
  EXPECT_EQ(Compose(Layout(false, 72), {}).bytes.substr(0, 3), std::string("\x1B\x43\x48"));
  EXPECT_EQ(Compose(Layout(false, 199), {}).bytes.substr(0, 3), std::string("\x1B\x43\xC7"));
  // HP output begins directly with the page header.
  EXPECT_EQ(Compose(Layout(true, 72), {}).bytes.substr(0, 74), NormalHeader(1).substr(0, 74));
}

struct PageCase {
  const char* name;
  bool block;
  std::int16_t page_length;
  int lines;
  std::string expected;
};

// A page holds its length less 12 text lines: 66 gives 54 and 13 gives 1. In a normal print the
// last page is filled with line ends, so five lines leave 66 - 6 - 5 = 55. A block print has no
// such tail.
TEST(PrintedPage, PagesByCountNormalAndBlock) {
  const std::vector<PageCase> cases = {
      {"five lines fill one page with 55 empty lines", false, 66, 5,
       NormalHeader(1) + TextLines(1, 5) + Lines(55)},
      {"sixty lines break after 54", false, 66, 60,
       NormalHeader(1) + TextLines(1, 54) + "\f" + NormalHeader(2) + TextLines(55, 60) + Lines(54)},
      {"exactly one full page gives no form feed", false, 66, 54,
       NormalHeader(1) + TextLines(1, 54) + Lines(6)},
      {"page length 13 holds one text line", false, 13, 3,
       NormalHeader(1) + TextLines(1, 1) + "\f" + NormalHeader(2) + TextLines(2, 2) + "\f" +
           NormalHeader(3) + TextLines(3, 3) + Lines(6)},
      {"empty range is a header and a blank page", false, 66, 0, NormalHeader(1) + Lines(60)},
      {"block of five has no tail", true, 66, 5, BlockHeader + TextLines(1, 5)},
      {"block of sixty breaks after 54 too", true, 66, 60,
       BlockHeader + TextLines(1, 54) + "\f" + BlockHeader + TextLines(55, 60)},
  };
  for (const auto& c : cases) {
    // HP codes keep a start sequence out of the expected bytes.
    const PrintRun run = Compose(Layout(true, c.page_length, c.block), Numbered(c.lines));
    EXPECT_EQ(run.bytes, c.expected) << c.name;
    // Without a form feed rfind gives npos, and npos + 1 wraps to 0, so the whole output counts as
    // the last page.
    if (!c.block) {
      // A normal print leaves the paper at the top of the next page.
      const std::string last_page = run.bytes.substr(run.bytes.rfind('\f') + 1);
      std::size_t line_ends = 0;
      for (std::size_t at = last_page.find("\r\n"); at != std::string::npos; at = last_page.find("\r\n", at + 2))
        ++line_ends;
      // For sixty lines the second page has 6 header, 6 text and 54 empty lines, together 66.
      EXPECT_EQ(line_ends, static_cast<std::size_t>(c.page_length)) << c.name;
    }
  }
}

TEST(PrintedPage, AttributeCodesSendTheirSequences) {
  // The literal is split after \x06 because the letter b would be read as another hex digit. The
  // pairs 06/05, 10/11 and 03/04 switch an attribute on and off.
  const std::string line = std::string("\x06" "b\x05\x10" "i\x11\x03" "u\x04", 9);
  const std::string hp = Compose(Layout(true, 66, true), {line}).bytes;
  EXPECT_EQ(hp, BlockHeader + "\x1B(s5Bb\x1B(s0B\x1B(s1Si\x1B(s0S\x1B&dDu\x1B&d@\r\n");
  const std::string epson = Compose(Layout(false, 66, true), {line}).bytes;
  // Lengths are given because the last Epson sequence contains a zero byte, which would end a
  // plain literal early. The 42h in the start sequence is page length 66.
  EXPECT_EQ(epson, std::string("\x1B\x43\x42", 3) + BlockHeader +
                       std::string("\x1B" "Eb\x1B" "F\x1B" "4i\x1B" "5\x1B-\x01u\x1B-\x00\r\n", 19));
}

struct CharCase {
  const char* name;
  std::vector<std::string> texts;
  // 0 when the case has no such line.
  std::uint16_t line_before_first_section;
  std::string expected;  // block print, HP: no start sequence, no page numbers
};

// The page-break character is dropped without a break on an empty page or in the line before the
// first section; a form feed breaks in both places. Text after a break goes on under the new
// header.
TEST(PrintedPage, PageBreaksByCharacter) {
  const std::string H = BlockHeader;
  const std::vector<CharCase> cases = {
      {"page-break char mid-page splits the line", {"x", "ab~cd", "y"}, 0,
       H + "x\r\nab\f" + H + "cd\r\ny\r\n"},
      {"page-break char on an empty page breaks nothing", {"ab~cd"}, 0, H + "abcd\r\n"},
      {"page-break char in the line before the first section", {"x", "ab~cd"}, 2, H + "x\r\nabcd\r\n"},
      {"form feed on an empty page still breaks", {"\fab"}, 0, H + "\f" + H + "ab\r\n"},
      {"form feed before the first section still breaks", {"x", "a\fb"}, 2, H + "x\r\na\f" + H + "b\r\n"},
      {"TAB prints eight blanks", {"a\tb"}, 0, H + "a        b\r\n"},
      {"CR inside the text is a line end", {"a\rb"}, 0, H + "a\r\nb\r\n"},
  };
  for (const auto& c : cases) {
    PageLayout layout = Layout(true, 66, true);
    layout.line_before_first_section = c.line_before_first_section;
    EXPECT_EQ(Compose(layout, c.texts).bytes, c.expected) << c.name;
  }
}

TEST(PrintedPage, LineSplitByCharacterCountsOnTheNewPage) {
  // Page length 14: two text lines a page. "ab~cd" splits on line 2, so "cd"
  // is the first line of page 2 and one more line fits before the next break.
  const PrintRun run = Compose(Layout(true, 14), {"x", "ab~cd", "y", "z"});
  // "cd" and "y" fill page 2, so "z" moves to page 3, where 6 header lines and one text line leave
  // 14 - 7 = 7 to fill.
  EXPECT_EQ(run.bytes, NormalHeader(1) + "x\r\nab\f" + NormalHeader(2) + "cd\r\ny\r\n\f" + NormalHeader(3) +
                           "z\r\n" + Lines(7));
}

TEST(PrintedPage, AltLineCharMap) {
  // With the map on, CD and C4 become "-", B3 and BA become "|", and corners and most junctions
  // become "+". C2, C1, CB, CA and D1 go out unchanged.
  const std::string box = "\xC9\xCD\xBB\xC2\xB3\xBA\xC4\xC5\xCE\xCC\xB9\xC3\xB4\xBF\xDA\xC0\xC8\xD9\xBC\xC1\xCB\xCA\xD1";
  PageLayout layout = Layout(true, 66, true);
  layout.alt_line_chars = true;
  EXPECT_EQ(Compose(layout, {box}).bytes, BlockHeader + "+-+\xC2||-++++++++++++\xC1\xCB\xCA\xD1\r\n");
  layout.alt_line_chars = false;
  EXPECT_EQ(Compose(layout, {box}).bytes, BlockHeader + box + "\r\n");
}

TEST(PrintedPage, NoAtThePauseQuestionEndsAtTheFormFeed) {
  PageLayout layout = Layout(true, 13);
  layout.pause_each_page = true;
  // By count: page 1 holds line 1; the break before line 2 asks.
  PrintRun run = Compose(layout, Numbered(3), {false});
  EXPECT_FALSE(run.completed);
  EXPECT_EQ(run.questions, 1);
  EXPECT_EQ(run.bytes, NormalHeader(1) + TextLines(1, 1) + "\f");
  // Equal strings prove that nothing was sent after the question.
  EXPECT_EQ(run.sent_at_question, run.bytes);
  // By a form feed in the text: the rest of the line is not sent.
  layout.page_length = 66;
  // At length 66 three short lines cannot fill the page, so the question can come just from the
  // form feed.
  run = Compose(layout, {"x", "ab\fcd", "y"}, {false});
  EXPECT_FALSE(run.completed);
  EXPECT_EQ(run.bytes, NormalHeader(1) + "x\r\nab\f");
  // Yes goes on with the next header.
  run = Compose(layout, {"x", "ab\fcd"}, {true});
  // The form feed goes out before the question, the next header after a Yes.
  EXPECT_EQ(run.sent_at_question, NormalHeader(1) + "x\r\nab\f");
  EXPECT_TRUE(run.completed);
  // Page 2 has 6 header lines and "cd", which leaves 59 line ends up to 66.
  EXPECT_EQ(run.bytes, NormalHeader(1) + "x\r\nab\f" + NormalHeader(2) + "cd\r\n" + Lines(59));
}

}  // namespace
}  // namespace output
