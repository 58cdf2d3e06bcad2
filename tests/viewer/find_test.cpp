#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/display_state.h"
#include "document/view_state.h"
#include "frame/dialogs.h"
#include "frame/screen.h"
#include "platform/bios/keyboard.h"
#include "platform/cpu.h"
#include "platform/runtime/console.h"
#include "platform/terminal/recorder.h"
#include "tests/support/case_names.h"
#include "tests/viewer/fixture.h"
#include "toolkit/regions.h"
#include "viewer/find.h"
#include "viewer/keyloop.h"
#include "viewer/start.h"

namespace viewer {
namespace {

using testing::CellAttr;
using testing::Key;
using testing::Plain;
using testing::RowText;

testing::ViewerDocument SearchDocument() {
  testing::ViewerDocument doc;
  doc.lines = testing::NumberedLines(600);
  doc.lines[5 - 1] = "x abc y";
  doc.lines[11 - 1] = "find eleven";
  doc.lines[250 - 1] = "-C-hidden word";
  doc.lines[260 - 1] = "[X:PROG]marker text";
  doc.lines[270 - 1] = "\x8E upper";
  doc.lines[280 - 1] = "\x84 lower";
  doc.lines[300 - 1] = "two abc and abc";
  doc.lines[500 - 1] = "Text aBC end";
  return doc;
}

// The q that ends the loop is given only when the keys are used up: a scan
// drops keys typed ahead.
void RunKeys(const std::vector<Key>& keys) {
  testing::Script(keys);
  platform::SetKeyStarvedHandler([] {
    platform::ScriptKey('q', 0);
    return true;
  });
  // The search state, the view and the screen stay as they are when q ends the loop, so a test can
  // call this several times and go on from the last result.
  RunKeyLoop();
  platform::SetKeyStarvedHandler(nullptr);
}

// F, the text, Enter, then the answer to the global or local question.
std::vector<Key> Find(const std::string& text, Key range = testing::Enter) {
  std::vector<Key> keys{Plain('f')};
  for (char ch : text) keys.push_back(Plain(ch));
  keys.push_back(testing::Enter);
  // On a fresh viewer Enter accepts global; after a local search it accepts local.
  keys.push_back(range);
  return keys;
}

class FindTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::StartViewer(SearchDocument()); }
  // Both references are bound when the fixture is constructed, before SetUp starts the viewer, so
  // they count on Search() and View() returning the same objects across a start.
  const SearchState& search = Search();
  const document::ViewState& view = document::View();
};

TEST_F(FindTest, MatchStandsOnRow12AndIsRecoloured) {
  RunKeys(Find("eleven"));
  EXPECT_EQ(view.TopLine, 1);
  EXPECT_EQ(RowText(12).substr(0, 11), "find eleven");
  for (int col = 6; col <= 11; ++col) EXPECT_EQ(CellAttr(col, 12), frame::FoundAttr()) << col;
  EXPECT_EQ(CellAttr(5, 12), document::Display().CurrentColours.DefaultAttr);
  EXPECT_EQ(search.ResumeLine, 12);
}

TEST_F(FindTest, RepeatGoesOnAfterTheLastMatchThenFailsForGood) {
  RunKeys(Find("abc"));
  EXPECT_EQ(view.TopLine, 1);
  EXPECT_EQ(CellAttr(3, 6), frame::FoundAttr()) << "line 5 on row 6";
  RunKeys({Plain('r')});
  EXPECT_EQ(view.TopLine, 290);
  EXPECT_EQ(CellAttr(5, 12), frame::FoundAttr());
  EXPECT_EQ(CellAttr(13, 12), document::Display().CurrentColours.DefaultAttr) << "only the first in a line";
  RunKeys({testing::Enter});
  EXPECT_EQ(view.TopLine, 490) << "Enter repeats; case is ignored";
  // Character 0x0C must repeat the search as well. The view stays at 490 either way, so the 1500
  // ms pause of the failure message is what shows that a search ran.
  RunKeys({Plain('\x0C')});
  EXPECT_EQ(view.TopLine, 490);
  EXPECT_EQ(platform::terminal::HeadlessTerminal().PausedMilliseconds(), 1500);
  RunKeys({Plain('r')});
  EXPECT_EQ(view.TopLine, 490);
  EXPECT_EQ(search.ResumeLine, 501);
  EXPECT_EQ(RowText(25).substr(0, 3), " L:");
}

TEST_F(FindTest, EscAtTheTextPromptChangesNothing) {
  RunKeys(Find("abc"));
  // Esc must end the prompt but not the key loop: the PgDn behind it still moves the view by 22
  // lines. The typed z must not replace the stored text.
  RunKeys({Plain('f'), Plain('z'), testing::Esc, testing::PgDn});
  EXPECT_EQ(search.SearchText.Str(), "abc");
  EXPECT_EQ(view.TopLine, 1 + 22);
}

TEST_F(FindTest, EscAtTheRangeQuestionKeepsTheNewTextForRepeat) {
  RunKeys(Find("abc"));  // ResumeLine 6
  RunKeys(Find("eleven", testing::Esc));
  EXPECT_EQ(search.SearchText.Str(), "eleven");
  EXPECT_EQ(search.SearchKey.Str(), "ELEVEN");
  EXPECT_EQ(view.TopLine, 1);
  RunKeys({Plain('r')});
  EXPECT_EQ(search.ResumeLine, 12) << "repeat found the new text from line 6";
}

TEST_F(FindTest, EmptyTextScansAndFails) {
  RunKeys(Find(""));
  EXPECT_EQ(view.TopLine, 1);
  EXPECT_EQ(platform::terminal::HeadlessTerminal().PausedMilliseconds(), 1500);
  RunKeys({Plain('r')});
  EXPECT_EQ(platform::terminal::HeadlessTerminal().PausedMilliseconds(), 1500) << "no repeat without a text";
}

// The line editor takes no such characters, so the text is set as a repeat finds it.
TEST_F(FindTest, AccentedCapitalAndSmallLetterDoNotMatch) {
  SearchState& state = Search();
  state.SearchText = "\x84";
  state.SearchKey = "\x84";
  state.SearchFirst = 1;
  state.SearchLast = 600;
  state.RepeatSearch = true;
  FindText();
  EXPECT_EQ(view.TopLine, 270);
  EXPECT_EQ(state.ResumeLine, 281);
}

// The column is where the text is shown, not where it is stored. In "-C-hidden word" the prefix
// takes 3 bytes, so word is stored from byte 11 but shown from column 8.
struct HiddenCase {
  const char* text;
  std::uint16_t top_line;
  int first_column;
};

// GoogleTest finds PrintTo by argument-dependent lookup and uses it to print the case in place of
// its raw bytes.
void PrintTo(const HiddenCase& c, std::ostream* out) {
  *out << c.text << " from line " << c.top_line << " at column " << c.first_column;
}

class HiddenPrefixTest : public FindTest, public ::testing::WithParamInterface<HiddenCase> {};

TEST_P(HiddenPrefixTest, MatchBehindAHiddenPrefixIsRecolouredWhereItIsShown) {
  RunKeys(Find(GetParam().text));
  EXPECT_EQ(view.TopLine, GetParam().top_line);
  const std::size_t length = std::string(GetParam().text).size();
  for (std::size_t i = 0; i < length; ++i) {
    EXPECT_EQ(CellAttr(GetParam().first_column + static_cast<int>(i), 12), frame::FoundAttr());
  }
  // The cell after the match must keep its colour. Colouring by stored position would land 8
  // columns too far right for marker.
  EXPECT_EQ(CellAttr(GetParam().first_column + static_cast<int>(length), 12),
            document::Display().CurrentColours.DefaultAttr);
}

INSTANTIATE_TEST_SUITE_P(Prefixes, HiddenPrefixTest,
                         ::testing::Values(HiddenCase{"hidden", 240, 1}, HiddenCase{"marker", 250, 1},
                                           HiddenCase{"word", 240, 8}),
                         test_support::CaseName());

// Cells the rule puts left of the screen, for text inside the hidden prefix itself.
TEST_F(FindTest, MatchInsideTheHiddenPrefixRecoloursNothingOffTheRow) {
  // The 4 matched bytes lie inside the 8-byte prefix, which puts them at columns -7 to -4. In
  // video memory the cells before column 1 of row 12 are the end of row 11, so that row is checked
  // as well.
  RunKeys(Find("[x:p"));
  EXPECT_EQ(view.TopLine, 250);
  EXPECT_EQ(RowText(12).substr(0, 11), "marker text");
  EXPECT_EQ(CellAttr(1, 12), document::Display().CurrentColours.DefaultAttr);
  EXPECT_EQ(CellAttr(80, 11), document::Display().CurrentColours.DefaultAttr);
}

TEST(LocalFind, SearchesTheSectionThatHoldsTheView) {
  testing::ViewerDocument doc = SearchDocument();
  doc.titles = {"One"};
  doc.sections = {2, 100, 400};
  testing::StartViewer(doc);
  RunKeys(Find("abc", Plain('l')));
  EXPECT_EQ(document::View().TopLine, 1) << "line 1 lies before section 1: section 1 is searched";
  EXPECT_EQ(Search().SearchFirst, 2);
  EXPECT_EQ(Search().SearchLast, 99);
  RunKeys({Plain('r')});
  EXPECT_EQ(document::View().TopLine, 1) << "line 300 lies outside the range";
  RunKeys({Plain('+'), Plain('+')});
  RunKeys(Find("abc", Plain('L')));
  EXPECT_EQ(document::View().TopLine, 290);
  EXPECT_FALSE(Search().GlobalSearch);
  RunKeys(Find("abc", testing::Enter));
  EXPECT_EQ(Search().SearchFirst, 100) << "Enter keeps local";
}

TEST(FindCancel, EscDuringTheScanLeavesTheView) {
  testing::StartViewer(SearchDocument());
  RunKeys(Find("abc"));  // line 5
  testing::Script(Find("eleven-never"));
  testing::Script({testing::Esc});  // waiting when line 80 is reached
  RunKeys({});
  EXPECT_EQ(document::View().TopLine, 1);
  EXPECT_EQ(Search().ResumeLine, 6);
  EXPECT_EQ(platform::terminal::HeadlessTerminal().PausedMilliseconds(), 0);
}

// The offered letter is the 30th of the 31 characters, with one space after it; the cursor column
// expected below follows from that.
struct RangeQuestionCase {
  bool global_before;
  std::string offered;  // columns 1..31 of the status row
};

void PrintTo(const RangeQuestionCase& c, std::ostream* out) {
  *out << (c.global_before ? "global" : "local") << " before";
}

class RangeQuestionTest : public ::testing::TestWithParam<RangeQuestionCase> {};

// The key handler is a lambda without captures, so it leaves what it saw in these two variables.
std::string g_question;
int g_cursor_column = 0;

TEST_P(RangeQuestionTest, OffersTheLastAnswerUnderTheCursor) {
  testing::StartViewer(SearchDocument());
  Search().GlobalSearch = GetParam().global_before;
  testing::ScriptString("abc\r");
  platform::SetKeyStarvedHandler([] {
    g_question = RowText(25);
    g_cursor_column = toolkit::GetCursorX();
    platform::ScriptKey(13, 0x1C);
    return true;
  });
  FindText();
  platform::SetKeyStarvedHandler(nullptr);
  EXPECT_EQ(g_question.substr(0, 31), GetParam().offered);
  EXPECT_EQ(g_cursor_column, 30) << "on the offered letter";
  EXPECT_EQ(Search().GlobalSearch, GetParam().global_before) << "Enter keeps the answer";
}

INSTANTIATE_TEST_SUITE_P(Answers, RangeQuestionTest,
                         ::testing::Values(RangeQuestionCase{true, " <G>lobal or <L>ocal search? G "},
                                           RangeQuestionCase{false, " <G>lobal or <L>ocal search? L "}),
                         test_support::CaseName());

// The status row each time the scan tests for a key, that is at every 80th line.
std::vector<std::string> g_progress;
// The handler that WatchKeyTests passes calls on to; it must be set before the watcher is
// installed.
platform::InterruptHandler g_keyboard = nullptr;

// Stands in front of the BIOS keyboard interrupt, where AH = 1 tests for a key without taking it.
// The call is always passed on, because the viewer still needs the answer.
void WatchKeyTests(platform::Registers& regs) {
  if (regs.Ah() == 0x01 && RowText(25).starts_with(" Searching (")) g_progress.push_back(RowText(25).substr(0, 18));
  g_keyboard(regs);
}

TEST(FindProgress, PercentageBetweenTheParenthesesAtEvery80thLine) {
  testing::ViewerDocument doc;
  doc.lines.assign(7773, "x");
  testing::StartViewer(doc);
  g_progress.clear();
  g_keyboard = platform::GetInterruptHandler(0x16);
  platform::SetInterruptHandler(0x16, WatchKeyTests);
  testing::ScriptString("never\rg");
  FindText();
  // Put back before the ASSERT below, which leaves the test at once when it fails.
  platform::SetInterruptHandler(0x16, g_keyboard);
  ASSERT_EQ(g_progress.size(), 7773u / 80);
  EXPECT_EQ(g_progress[0], " Searching (    ) ") << "nothing written before line 80";
  EXPECT_EQ(g_progress[1], " Searching (  1%) ") << "79 / 7773";
  EXPECT_EQ(g_progress[50], " Searching ( 51%) ") << "written at line 4000: 3999 / 7773";
  EXPECT_EQ(g_progress[95], " Searching ( 98%) ") << "written at line 7600: 7599 / 7773";
  EXPECT_EQ(platform::terminal::HeadlessTerminal().PausedMilliseconds(), 1500);
}

TEST(FindProgress, RangeWithoutAn80thLineCannotBeCancelled) {
  testing::ViewerDocument doc = SearchDocument();
  doc.titles = {"One"};
  doc.sections = {2, 80};
  testing::StartViewer(doc);
  testing::ScriptString("never\rl\x1B");
  FindText();
  EXPECT_EQ(Search().SearchFirst, 2);
  EXPECT_EQ(Search().SearchLast, 79);
  EXPECT_EQ(platform::terminal::HeadlessTerminal().PausedMilliseconds(), 1500) << "the scan ran to its end and failed";
  EXPECT_EQ(platform::KeysWaiting(), 1u) << "the Esc was never read";
}

struct FailureCase {
  bool repeat, global;
  std::string message;
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.message; }

class SearchFailedTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(SearchFailedTest, CentredInYellowOnBlack) {
  testing::StartViewer(SearchDocument());
  Search().RepeatSearch = GetParam().repeat;
  Search().GlobalSearch = GetParam().global;
  frame::ClearBottomRow();
  ShowSearchFailed();
  const std::string& message = GetParam().message;
  // The left share of the free columns is rounded down: 29 characters leave 51, so 25 go to the
  // left and the text starts at column 26.
  const int column = 1 + (80 - static_cast<int>(message.size())) / 2;
  EXPECT_EQ(RowText(25).substr(static_cast<std::size_t>(column - 1), message.size()), message);
  EXPECT_EQ(CellAttr(column, 25), 0x0E);
}

INSTANTIATE_TEST_SUITE_P(Messages, SearchFailedTest,
                         ::testing::Values(FailureCase{false, true, "- Global search unsuccessful -"},
                                           FailureCase{false, false, "- Local search unsuccessful -"},
                                           FailureCase{true, true, "- Repeat (global) search unsuccessful -"},
                                           FailureCase{true, false, "- Repeat (local) search unsuccessful -"}),
                         test_support::CaseName());

// A fresh viewer counts as global and not repeating, so no state is set here. Index 25 in the row
// string is column 26.
TEST(SearchFailed, GlobalMessageStartsAtColumn26) {
  testing::StartViewer(SearchDocument());
  ShowSearchFailed();
  EXPECT_EQ(RowText(25).substr(25, 30), "- Global search unsuccessful -");
}

}  // namespace
}  // namespace viewer
