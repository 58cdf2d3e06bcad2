/*
 * Checks the viewer's frame rows, dialogs and prompts by loading a document, starting the viewer
 * on scripted keys and reading the screen cells back. Where the screen matters while a dialog is
 * still open, a handler that runs when the keys are used up copies the row and then supplies the
 * key that lets the dialog finish. Screen, key queue, handler and captured row are global, so a
 * test installs its handler after the viewer has started and removes it afterwards. Rows and
 * columns count from 1, while positions in a captured string count from 0.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "document/display_state.h"
#include "document/lines.h"
#include "document/view_state.h"
#include "frame/dialogs.h"
#include "frame/screen.h"
#include "output/print.h"
#include "output/send_file.h"
#include "platform/bios/keyboard.h"
#include "platform/memory.h"
#include "platform/runtime/console.h"
#include "platform/runtime/printer_channel.h"
#include "platform/settings.h"
#include "tests/support/case_names.h"
#include "tests/viewer/fixture.h"
#include "toolkit/keys.h"
#include "viewer/find.h"
#include "viewer/start.h"

namespace viewer {
namespace {

using testing::CellAttr;
using testing::CellChar;
using testing::RowSpan;
using testing::RowText;
using testing::ViewerDocument;

struct PercentCase {
  std::uint16_t part, whole, percent;
};

void PrintTo(const PercentCase& c, std::ostream* out) {
  *out << c.part << " of " << c.whole << " is " << c.percent << " percent";
}

class PercentageTest : public ::testing::TestWithParam<PercentCase> {};

TEST_P(PercentageTest, RoundsAsTheRunTime) {
  const PercentCase c = GetParam();
  EXPECT_EQ(frame::GetPercentage(c.part, c.whole), c.percent) << c.part << "/" << c.whole;
}

// 61, 105, 113 and 121 of 200 are exact halves (30.5, 52.5, 56.5 and 60.5) that come out low,
// while the halves 0.5 and 31.5 round up to 1 and 32. The other cases are no halves: 121 of 240 is
// 50.4 and gives 50.
INSTANTIATE_TEST_SUITE_P(Halves, PercentageTest,
                         ::testing::Values(PercentCase{61, 200, 30}, PercentCase{105, 200, 52},
                                           PercentCase{113, 200, 56}, PercentCase{121, 200, 60},
                                           PercentCase{1, 200, 1}, PercentCase{63, 200, 32},
                                           PercentCase{121, 240, 50}, PercentCase{23, 7773, 0},
                                           PercentCase{7773, 7773, 100}, PercentCase{0, 1, 0}),
                         test_support::CaseName());

// Away from the four exact halves that come out low, the percentage is 100 x L / T rounded half up.
TEST(Percentage, AgreesWithIntegerRoundingElsewhere) {
  for (std::uint16_t total : {1, 7, 200, 240, 1590, 1746, 7773, 16800}) {
    for (std::uint32_t part = 0; part <= total; ++part) {
      // Works in 32 bits, since 200 * 16800 does not fit in 16. The percentage is twice / (2 *
      // total), and adding total before the division rounds a half up.
      const std::uint32_t twice = 200 * part;
      // A remainder equal to total marks an exact half. For 61 of 200, twice is 12200; divided by
      // 400 it gives 30, remainder 200, so the half is a low one and the expected 31 drops to 30.
      const bool low_half = twice % (2 * total) == total && (twice / (2 * total) == 30 || twice / (2 * total) == 52 ||
                                                            twice / (2 * total) == 56 || twice / (2 * total) == 60);
      const std::uint32_t expected = (twice + total) / (2 * total) - (low_half ? 1 : 0);
      ASSERT_EQ(frame::GetPercentage(static_cast<std::uint16_t>(part), total), expected) << part << "/" << total;
    }
  }
}

// Builds a document of numbered lines. It leaves the section starts alone; tests that move between
// sections set them afterwards.
ViewerDocument Titled(const std::string& product, std::vector<std::string> titles, int lines = 100) {
  ViewerDocument doc;
  doc.product = product;
  doc.lines = testing::NumberedLines(lines);
  doc.titles = std::move(titles);
  return doc;
}

// Starts on the text with the menu left by C, the frame rows drawn.
void StartOnText(const ViewerDocument& doc, bool help_found) {
  testing::LoadDocument(doc);
  frame::Screen().HelpFound = help_found;
  // Only a document with two or more titles opens on the menu. For a shorter one the 'c' is left
  // out, as it would stay in the queue for the first dialog.
  if (doc.titles.size() >= 2) testing::Script({testing::Plain('c')});
  InitViewer();
  // Set again after InitViewer, so that the rows drawn next follow the test's value whatever
  // start-up put there.
  frame::Screen().HelpFound = help_found;
  frame::DrawFrameRows();
}

struct TitleRowCase {
  std::size_t titles;
  bool help;
  // The hint words with their outer blanks, as they stand flush with column 80.
  std::string hints;
};

void PrintTo(const TitleRowCase& c, std::ostream* out) {
  *out << c.titles << " titles " << (c.help ? "with" : "without") << " help";
}

class TitleRowTest : public ::testing::TestWithParam<TitleRowCase> {};

TEST_P(TitleRowTest, ProductNameLeftHintWordsRight) {
  const TitleRowCase c = GetParam();
  std::vector<std::string> titles;
  for (std::size_t k = 1; k <= c.titles; ++k) titles.push_back("Part " + std::to_string(k));
  StartOnText(Titled("Thirteen Char", titles), c.help);
  const std::string row = RowText(1);
  EXPECT_EQ(row.substr(0, 13), "Thirteen Char");
  EXPECT_EQ(row.substr(80 - c.hints.size()), c.hints);
  for (int col = 1; col <= 80; ++col) EXPECT_EQ(CellAttr(col, 1), document::Display().CurrentColours.StatusAttr);
  // With titles, the section name stands between the product name and the hints, so only a
  // document without titles must be blank there.
  if (c.titles == 0) {
    EXPECT_EQ(row.substr(13, 80 - 13 - c.hints.size()), std::string(80 - 13 - c.hints.size(), ' '));
  }
}

// The help flag changes the hints only when there are titles; without them <H>elp is offered
// either way.
INSTANTIATE_TEST_SUITE_P(Hints, TitleRowTest,
                         ::testing::Values(TitleRowCase{2, true, " F1, <M>enu, <I>nfo "},
                                           TitleRowCase{2, false, "<M>enu, <I>nfo "},
                                           TitleRowCase{0, true, " <H>elp, <I>nfo "},
                                           TitleRowCase{0, false, " <H>elp, <I>nfo "}),
                         test_support::CaseName());

TEST(StatusRow, KeySummaryLineNumberAndPercentage) {
  ViewerDocument doc;
  doc.lines = std::vector<std::string>(7773, "x");
  StartOnText(doc, false);
  const std::string row = RowText(25);
  EXPECT_EQ(row.substr(0, 3), " L:");
  EXPECT_EQ(row.substr(3, 10), "   23   0%");
  // 18h and 19h are the up and down arrows of the PC character set.
  EXPECT_EQ(CellChar(15, 25), 0x18);
  EXPECT_EQ(CellChar(17, 25), 0x19);
  EXPECT_EQ(row.substr(19), "PgUp/Dn,Hm,End, <F>ind, <R>epeat, <P>rint, <T>o file, <Q>uit ");

  // Puts the last line, 7773, at the bottom of the text, where the percentage must reach exactly
  // 100.
  document::SetTopLine(7773 - 22);
  frame::ShowStatus();
  EXPECT_EQ(RowSpan(25, 4, 13), " 7773 100%");
}

struct SectionNameCase {
  std::uint16_t top_line;
  std::string title;
};

void PrintTo(const SectionNameCase& c, std::ostream* out) { *out << "line " << c.top_line << " in " << c.title; }

class SectionNameTest : public ::testing::TestWithParam<SectionNameCase> {};

TEST_P(SectionNameTest, NamesTheSectionThatHoldsTheTopLine) {
  ViewerDocument doc = Titled("Index", {"First", "Second", "Third"});
  doc.sections = {5, 20, 40};
  StartOnText(doc, true);
  document::SetTopLine(GetParam().top_line);
  frame::ShowStatus();
  const std::string row = RowText(1);
  // 15h is the section sign of the PC character set, which the frame puts before the name with a
  // dash.
  EXPECT_NE(row.find("\x15-" + GetParam().title), std::string::npos) << row;
}

INSTANTIATE_TEST_SUITE_P(Lookup, SectionNameTest,
                         ::testing::Values(SectionNameCase{1, "First"}, SectionNameCase{19, "First"},
                                           SectionNameCase{40, "Third"}, SectionNameCase{90, "Third"},
                                           SectionNameCase{20, "Second"}),
                         test_support::CaseName());

struct ShrinkCase {
  std::size_t product, title;
  // Column of the section sign. The sign and the dash add 2 to the title's width, so a title of 40
  // takes 42 columns.
  int sign_column;
};

void PrintTo(const ShrinkCase& c, std::ostream* out) {
  *out << "product of " << c.product << " title of " << c.title << " from column " << c.sign_column;
}

class SectionNameShrinkTest : public ::testing::TestWithParam<ShrinkCase> {};

// The name starts at Left + (Right - Left + 1 - width) div 2, or at Left when too wide.
TEST_P(SectionNameShrinkTest, LongTitleMovesLeftEdgeOnlyForLongProductNames) {
  const ShrinkCase c = GetParam();
  const std::string title(c.title, 'T');
  StartOnText(Titled(std::string(c.product, 'P'), {title, title}), true);
  EXPECT_EQ(CellChar(c.sign_column, 1), 0x15) << RowText(1);
  EXPECT_EQ(CellChar(c.sign_column + 1, 1), '-');
}

// Left is the product's length plus 3, and Right is 60, just before the 20 columns of hints.
// Product 10 leaves columns 13 to 60, 48 in all: a width of 42 starts at 13 + 6 div 2 = 16, and a
// width of 12 at 13 + 36 div 2 = 31. Product 20 leaves 38 columns, too few for 42, so Left moves
// back by one and the name starts there.
INSTANTIATE_TEST_SUITE_P(Edges, SectionNameShrinkTest,
                         ::testing::Values(ShrinkCase{10, 40, 16},  // fits: Left 13
                                           ShrinkCase{9, 40, 15},   // Left 12
                                           ShrinkCase{20, 40, 22},  // Left 23 -> 22, too wide: from Left
                                           ShrinkCase{30, 40, 32},  // Left 33 -> 32
                                           ShrinkCase{10, 10, 31}),
                         test_support::CaseName());

TEST(SectionName, TooWideTitleRunsFromLeftOverTheHintWords) {
  const std::string title(40, 'T');
  StartOnText(Titled(std::string(30, 'P'), {title, title}), true);
  // The sign is in column 32 and the dash in 33, so the title covers 34 to 73. That overwrites the
  // hints from column 61 on, and only "<I>nfo " is left of them.
  EXPECT_EQ(RowSpan(1, 34, 73), title);
  EXPECT_EQ(RowSpan(1, 74, 80), "<I>nfo ");
}

TEST(SectionName, ShorterTitleClearsWhatALongerOneLeft) {
  ViewerDocument doc = Titled("Index", {std::string(40, 'L'), "Short"});
  doc.sections = {2, 50};
  StartOnText(doc, true);
  document::SetTopLine(50);
  frame::ShowStatus();
  const std::string row = RowText(1);
  // Neither the product name nor the hints contain a capital L, so one found here would be left
  // over from the longer title.
  EXPECT_EQ(row.find('L'), std::string::npos) << row;
  EXPECT_NE(row.find("\x15-Short"), std::string::npos);
}

// Screen contents at the moment a dialog waits for its key.
std::string g_row_while_waiting;
std::uint8_t g_first_attr_while_waiting = 0;
// Runs when a dialog wants a key and none is queued, which is when its message is on the screen.
// It queues one key before returning true, so the wait can end.
bool CaptureStatusRowAndPressKey() {
  g_row_while_waiting = RowText(document::Display().ScreenRows);
  g_first_attr_while_waiting = CellAttr(1, document::Display().ScreenRows);
  platform::ScriptKey('x', 0);
  return true;
}

class BottomMessageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ViewerDocument doc;
    doc.lines = testing::NumberedLines(50);
    StartOnText(doc, false);
    g_row_while_waiting.clear();
    // Installed after the start, so that the capture comes from the message and not from start-up.
    platform::SetKeyStarvedHandler(&CaptureStatusRowAndPressKey);
  }
  // The handler is global and would otherwise answer the key waits of later tests.
  void TearDown() override { platform::SetKeyStarvedHandler(nullptr); }
};

// Two blanks, 59 characters and the 19 of ".  Press any key.  " make exactly 80.
TEST_F(BottomMessageTest, FiftyNineCharactersFillTheRowExactly) {
  const std::string message(59, 'm');
  const std::string summary = RowText(25);
  frame::ShowBottomMessage(platform::String(message));
  EXPECT_EQ(g_row_while_waiting, "  " + message + ".  Press any key.  ");
  EXPECT_EQ(RowText(25), summary) << "the rows are repainted after the key";
}

TEST_F(BottomMessageTest, ShortMessageLeavesTheRestOfTheRow) {
  const std::string summary = RowText(25);
  frame::ShowBottomMessage("0123456789");
  // 2 + 10 + 19 = 31 columns are written; from there on the row still shows the key summary.
  EXPECT_EQ(g_row_while_waiting.substr(0, 31), "  0123456789.  Press any key.  ");
  EXPECT_EQ(g_row_while_waiting.substr(31), summary.substr(31));
  EXPECT_EQ(g_first_attr_while_waiting, frame::MessageAttr());
}

TEST_F(BottomMessageTest, LongMessageStaysOnItsRow) {
  // Byte 25 * 160 = 4000 is column 1 of row 26, just below the screen. It is cleared first, so
  // that a message running over the row's end would show there.
  platform::PokeByte(0xB800, 25 * 160, 0);
  frame::ShowBottomMessage(platform::String(std::string(70, 'm')));
  // After two blanks and 70 characters, 8 columns remain, enough for ".  Press"; the rest is cut
  // off.
  EXPECT_EQ(g_row_while_waiting, "  " + std::string(70, 'm') + ".  Press");
  EXPECT_EQ(CellChar(1, 26), 0) << "nothing written below the last row";
}

struct YesNoCase {
  bool offered;
  std::vector<testing::Key> keys;
  bool answer;
};

void PrintTo(const YesNoCase& c, std::ostream* out) {
  *out << (c.offered ? "yes" : "no") << " offered, " << testing::DescribeKeys(c.keys) << " answers "
       << (c.answer ? "yes" : "no");
}

class AskYesNoTest : public ::testing::TestWithParam<YesNoCase> {};

TEST_P(AskYesNoTest, AnswersOnlyToEnterYAndN) {
  const YesNoCase c = GetParam();
  ViewerDocument doc;
  doc.lines = testing::NumberedLines(50);
  StartOnText(doc, false);
  testing::Script(c.keys);
  // The variable goes in as the offered answer and comes back as the given one, so Enter leaves it
  // as it was.
  bool answer = c.offered;
  frame::AskYesNo("Pause after each page", answer);
  EXPECT_EQ(answer, c.answer);
  // The keys that are no answer have been taken and dropped, and the dialog stopped at the first
  // valid one.
  EXPECT_EQ(platform::KeysWaiting(), 0u);
  EXPECT_EQ(platform::ConsoleAttr(), document::Display().CurrentColours.DefaultAttr);
  EXPECT_EQ(RowSpan(25, 1, 3), " L:") << "frame rows repainted";
}

// In the last case Esc, Up, an extended key and 'q' are passed over before 'y' answers. The
// extended key carries 59h, the code of the letter Y, and must not be taken for it.
INSTANTIATE_TEST_SUITE_P(
    Keys, AskYesNoTest,
    ::testing::Values(YesNoCase{true, {testing::Enter}, true}, YesNoCase{true, {testing::Plain('n')}, false},
                      YesNoCase{true, {testing::Plain('y')}, true}, YesNoCase{false, {testing::Enter}, false},
                      YesNoCase{false, {testing::Plain('Y')}, true},
                      YesNoCase{false, {testing::Esc, testing::Up, testing::Extended(0x59), testing::Plain('q'),
                                        testing::Plain('y')},
                                true}),
    test_support::CaseName());

TEST(AskYesNo, ShowsTheQuestionWithTheOfferedLetter) {
  ViewerDocument doc;
  doc.lines = testing::NumberedLines(50);
  StartOnText(doc, false);
  g_row_while_waiting.clear();
  platform::SetKeyStarvedHandler([] {
    g_row_while_waiting = RowText(25);
    g_first_attr_while_waiting = CellAttr(1, 25);
    // Enter, which accepts the offered N and ends the dialog.
    platform::ScriptKey(13, 0x1C);
    return true;
  });
  bool answer = false;
  frame::AskYesNo("Continue with next page", answer);
  platform::SetKeyStarvedHandler(nullptr);
  EXPECT_EQ(g_row_while_waiting.substr(0, 36), " Continue with next page ? (Y/N) N <") << "the row beyond is kept";
  EXPECT_EQ(g_first_attr_while_waiting, frame::MessageAttr());
}

TEST(InputLine, ReturnsEditedTextOrTheDefaultOnEsc) {
  ViewerDocument doc;
  doc.lines = testing::NumberedLines(50);
  StartOnText(doc, false);

  testing::ScriptString("needle");
  testing::Script({testing::Enter});
  // The first typed character replaces the default: the answer is "needle", not "oldneedle".
  EXPECT_EQ(frame::InputLine("Text to find: ", "old").Str(), "needle");
  EXPECT_EQ(frame::DialogKey(), 13);

  testing::ScriptString("zzz");
  testing::Script({testing::Esc});
  // Esc gives up what was typed and returns the default, while Up, further down, ends the input
  // and keeps the typed text.
  EXPECT_EQ(frame::InputLine("Text to find: ", "old").Str(), "old");
  EXPECT_EQ(frame::DialogKey(), 27);

  testing::ScriptString("up");
  testing::Script({testing::Up});
  EXPECT_EQ(frame::InputLine("Text to find: ", "").Str(), "up");
  // 72 is the scan code of Up, which has no character code; 13 and 27 above are the character
  // codes of Enter and Esc.
  EXPECT_EQ(frame::DialogKey(), 72);

  EXPECT_EQ(platform::ConsoleAttr(), document::Display().CurrentColours.DefaultAttr);
  EXPECT_EQ(RowSpan(25, 1, 3), " L:");
}

// The prompts that share the 37-character name field: 40 characters typed
// into each, the field shows and answers the first 37 and ends where its
// prompt puts it.
struct FieldCase {
  std::string name;
  void (*command)();
  std::vector<testing::Key> keys_before;  // up to the field
  std::string typed;                      // 40 characters
  std::string prompt;                     // as the row shows it
  int last_column;                        // the field's last column
  std::string (*answer)();                // what the command keeps; nullptr: nothing
};

void PrintTo(const FieldCase& c, std::ostream* out) { *out << c.name; }

std::string g_field_row;
std::vector<std::uint8_t> g_field_attrs;
int g_field_waits = 0;

// The row when the typed characters are all taken; then Enter, and after it
// a key for each message and Esc for each further question.
bool AnswerAfterTheField() {
  // Stops supplying keys after six waits, so a command that keeps asking is not fed without end.
  if (++g_field_waits > 6) return false;
  // The first wait comes when the typed characters are used up and the field is still open, the
  // one moment when the row shows it full.
  if (g_field_waits == 1) {
    g_field_row = RowText(25);
    g_field_attrs.clear();
    for (int col = 1; col <= 80; ++col) g_field_attrs.push_back(CellAttr(col, 25));
    testing::Script({testing::Enter});
  } else if (RowText(25).find("Press any key") != std::string::npos) {
    testing::Script({testing::Plain(' ')});
  } else {
    testing::Script({testing::Esc});
  }
  return true;
}

class NameFieldTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(NameFieldTest, TakesTheFirst37CharactersAndEndsWhereItsPromptPutsIt) {
  const FieldCase& c = GetParam();
  ASSERT_EQ(c.typed.size(), 40u);
  ViewerDocument doc;
  doc.lines = testing::NumberedLines(50);
  StartOnText(doc, false);
  platform::ResetPrinterChannel();
  // Gives the print command a printer that opens and discards what it is sent.
  platform::Settings().printer = "device:/dev/null";
  platform::StartPrinterChannel();
  g_field_waits = 0;
  platform::SetKeyStarvedHandler(AnswerAfterTheField);
  testing::Script(c.keys_before);
  testing::ScriptString(c.typed);
  c.command();
  platform::SetKeyStarvedHandler(nullptr);

  // Stops here if the handler never ran, because the row and attributes would then be empty or
  // left from the case before.
  ASSERT_GE(g_field_waits, 1);
  const int first_column = static_cast<int>(c.prompt.size()) + 1;
  EXPECT_EQ(g_field_row.substr(0, c.prompt.size()), c.prompt);
  EXPECT_EQ(g_field_row.substr(c.prompt.size(), 37), c.typed.substr(0, 37));
  // The field is 37 columns wide and starts right after the prompt. " Text to find: " has 15
  // characters, so the field runs from column 16 to 52.
  EXPECT_EQ(first_column + 36, c.last_column);
  const std::uint8_t field_attr = g_field_attrs[static_cast<std::size_t>(first_column - 1)];
  for (int col = first_column; col <= c.last_column; ++col) {
    EXPECT_EQ(g_field_attrs[static_cast<std::size_t>(col - 1)], field_attr) << "column " << col;
  }
  // Index last_column is the column after the field, as the vector counts from 0 and columns from
  // 1.
  EXPECT_NE(g_field_attrs[static_cast<std::size_t>(c.last_column)], field_attr) << "the column after the field";
  EXPECT_NE(g_field_row[static_cast<std::size_t>(c.last_column)], c.typed[37]) << "the 38th character is not shown";
  if (c.answer != nullptr) {
    EXPECT_EQ(c.answer(), c.typed.substr(0, 37));
  }
}

constexpr std::string_view Forty = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";

// The send's name spends three characters on "Q:\", so 37 of Forty make up the 40 typed, and the
// answer keeps the drive and the first 34 of them. The page length has no answer to compare; its
// case checks the row alone.
INSTANTIATE_TEST_SUITE_P(
    Prompts, NameFieldTest,
    ::testing::Values(
        FieldCase{"text to find", FindText, {}, std::string(Forty), " Text to find: ", 52,
                  [] { return Search().SearchText.Str(); }},
        // Q: is no drive: the send ends with "Cannot create", and nothing is created.
        FieldCase{"file name of a send", output::SendToFile, {testing::Plain('w')},
                  "Q:\\" + std::string(Forty.substr(0, 37)),
                  " Filename to send to: ", 59, [] { return output::Output().SendFileName.Str(); }},
        FieldCase{"page length of a print", output::PrintDocument, {testing::Plain('e'), testing::Plain('w')},
                  std::string(Forty), " Printing page length: ", 60, nullptr}),
    test_support::CaseName());

struct CentredCase {
  std::size_t length;
  int column;
};

void PrintTo(const CentredCase& c, std::ostream* out) { *out << c.length << " characters from column " << c.column; }

class WriteCentredTest : public ::testing::TestWithParam<CentredCase> {};

// The text starts at 1 + (80 - length) div 2, so an odd column left over falls on the right: 79
// characters start at column 1, and a single one at 1 + 39 = 40.
TEST_P(WriteCentredTest, StartsWhereTheSpanCentresIt) {
  testing::LoadDocument(ViewerDocument{});
  const std::string text(GetParam().length, 'c');
  frame::WriteCentredAttr(1, 80, 5, 0x1F, platform::String(text));
  const std::string row = RowText(5);
  EXPECT_EQ(static_cast<int>(row.find('c')) + 1, GetParam().column);
  EXPECT_EQ(CellAttr(GetParam().column, 5), 0x1F);
}

INSTANTIATE_TEST_SUITE_P(Widths, WriteCentredTest,
                         ::testing::Values(CentredCase{80, 1}, CentredCase{78, 2}, CentredCase{79, 1},
                                           CentredCase{40, 21}, CentredCase{1, 40}),
                         test_support::CaseName());

// The width is a minimum: shorter numbers get blanks in front and longer ones keep all their
// digits. A width of zero or below adds nothing.
TEST(FormatNumber, RightAlignsAndNeverCuts) {
  EXPECT_EQ(frame::FormatNumber(23, 5).Str(), "   23");
  EXPECT_EQ(frame::FormatNumber(12345, 3).Str(), "12345");
  EXPECT_EQ(frame::FormatNumber(0, 4).Str(), "   0");
  EXPECT_EQ(frame::FormatNumber(7, 0).Str(), "7");
  EXPECT_EQ(frame::FormatNumber(7, -3).Str(), "7");
  EXPECT_EQ(frame::FormatNumber(65535, 5).Str(), "65535");
}

}  // namespace
}  // namespace viewer
