/*
 * Feeds scripted keystrokes to the viewer's key loop, then reads back the view state, the display
 * state and the cells on the screen. RunKeys adds the q that makes the loop return; the viewer's
 * state outlives that return, so one test can run several batches and check between them. Where a
 * test must see the screen while the program waits for a key, it installs a key-starved handler
 * that records or checks the screen and then scripts the next key. The last suite replays the
 * bytes sent to a terminal into a model of it and compares the result with video memory.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "document/binding.h"
#include "document/display_state.h"
#include "document/view_state.h"
#include "frame/dialogs.h"
#include "frame/screen.h"
#include "platform/bios/keyboard.h"
#include "platform/bios/video_bios.h"
#include "platform/machine/machine.h"
#include "platform/runtime/console.h"
#include "platform/runtime/runtime.h"
#include "platform/terminal/cp437.h"
#include "platform/terminal/recorder.h"
#include "tests/terminal/terminal_records.h"
#include "tests/viewer/fixture.h"
#include "viewer/keyloop.h"
#include "viewer/start.h"

namespace viewer {
namespace {

using testing::Extended;
using testing::Key;
using testing::Plain;
using testing::RowText;

// Each line's text carries its own number, so a row on the screen tells which document line was
// drawn there. Titles and sections are left unset; tests that need them add their own.
testing::ViewerDocument Lines(int count) {
  testing::ViewerDocument doc;
  doc.lines = testing::NumberedLines(count);
  return doc;
}

// Runs the key loop over keys, then a plain q.
void RunKeys(const std::vector<Key>& keys) {
  // The q goes in last because it makes RunKeyLoop return. A key list must close any menu or
  // question it opens, or the q would go there instead of to the loop.
  testing::Script(keys);
  testing::Script({Plain('q')});
  RunKeyLoop();
}

// Rows count from 1. On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the
// result is an empty string.
std::string TextRow(int row) {
  std::string text = RowText(row);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

struct MoveCase {
  const char* name;
  int lines;
  std::vector<Key> keys;
  std::uint16_t top_line;
  std::uint8_t h_offset;
  // Text stands on rows 2 to rows - 1, between the header and the status line: 25 rows show 23
  // lines, 43 show 41 and 50 show 48.
  int rows = 25;
};

// GoogleTest finds this overload through the argument's namespace and prints the case's name in
// messages instead of its raw bytes.
void PrintTo(const MoveCase& c, std::ostream* out) { *out << c.name; }

class ViewMoveTest : public ::testing::TestWithParam<MoveCase> {};

TEST_P(ViewMoveTest, MovesTheView) {
  const MoveCase& c = GetParam();
  testing::ViewerDocument doc = Lines(c.lines);
  doc.rows = c.rows;
  testing::StartViewer(doc);
  RunKeys(c.keys);
  const document::ViewState& view = document::View();
  EXPECT_EQ(view.TopLine, c.top_line);
  EXPECT_EQ(view.HOffset, c.h_offset);
  // At a horizontal offset the row begins further into the line, so the text is compared only at
  // offset 0.
  if (c.h_offset == 0) {
    EXPECT_EQ(TextRow(2), "Line " + std::to_string(c.top_line));
  }
}

// Some of these act as other keys in the cases below. 0x68 and 0x71 lie 0x20 above 0x48 and 0x51,
// the scan codes of Up and PgDn, which is the distance between a lower-case letter and its
// capital.
const Key AltF1 = Extended(0x68), CtrlRight = Extended(0x74), CtrlLeft = Extended(0x73),
          CtrlPgDn = Extended(0x76), CtrlHome = Extended(0x77), ShiftTab = Extended(0x0F), Tab = Plain('\t'),
          CtrlPgUp = Extended(0x84), AltF10 = Extended(0x71);

std::vector<Key> Repeat(Key key, int times) { return std::vector<Key>(static_cast<std::size_t>(times), key); }

INSTANTIATE_TEST_SUITE_P(
    Keys, ViewMoveTest,
    ::testing::Values(
        MoveCase{"PageDown", 100, {testing::PgDn}, 23, 0},
        MoveCase{"PageDownThenUp", 100, {testing::PgDn, testing::PgUp}, 1, 0},
        MoveCase{"PageUpBelow23GoesToTop", 100, {testing::Down, testing::Down, testing::PgUp}, 1, 0},
        MoveCase{"PageUpFrom25", 100, {testing::Down, testing::Down, testing::PgDn, testing::PgUp}, 3, 0},
        MoveCase{"PageDownFrom67", 100, Repeat(testing::PgDn, 4), 89, 0},
        MoveCase{"PageDownStopsAtLastPage", 100, Repeat(testing::PgDn, 9), 89, 0},
        MoveCase{"End", 100, {testing::End}, 78, 0},
        MoveCase{"CtrlPgDnActsAsEnd", 100, {CtrlPgDn}, 78, 0},
        MoveCase{"HomeAfterEnd", 100, {testing::End, testing::Home}, 1, 0},
        MoveCase{"CtrlPgUpActsAsHome", 100, {testing::End, CtrlPgUp}, 1, 0},
        MoveCase{"AltF10ActsAsPgDn", 100, {AltF10}, 23, 0},
        MoveCase{"DownAndSpace", 100, {testing::Down, Plain(' '), testing::Down}, 4, 0},
        MoveCase{"UpAfterDown", 100, {testing::Down, testing::Down, testing::Up}, 2, 0},
        MoveCase{"AltF1ActsAsUp", 100, {testing::Down, testing::Down, AltF1}, 2, 0},
        MoveCase{"UpAtTopDoesNothing", 100, {testing::Up, testing::PgUp}, 1, 0},
        MoveCase{"ShortDocumentDoesNotMove", 10, {testing::Down, Plain(' '), testing::PgDn, testing::End}, 1, 0},
        MoveCase{"DownStopsWhenLastLineShows", 25, Repeat(testing::Down, 5), 3, 0},
        MoveCase{"RightStopsAt186", 100, Repeat(testing::Right, 200), 1, 186},
        MoveCase{"TabFrom185", 100, [] { auto k = Repeat(testing::Right, 185); k.push_back(Tab); return k; }(), 1, 193},
        MoveCase{"TabAt186DoesNothing", 100, [] { auto k = Repeat(testing::Right, 186); k.push_back(Tab); return k; }(), 1, 186},
        MoveCase{"CtrlRightActsAsTab", 100, {CtrlRight, CtrlRight}, 1, 16},
        MoveCase{"ShiftTabFrom5", 100, [] { auto k = Repeat(testing::Right, 5); k.push_back(ShiftTab); return k; }(), 1, 0},
        MoveCase{"CtrlLeftActsAsShiftTab", 100, {Tab, Tab, CtrlLeft}, 1, 8},
        MoveCase{"LeftAtZero", 100, {testing::Left}, 1, 0},
        MoveCase{"CtrlHomeDoesNothing", 100, {testing::PgDn, CtrlHome}, 23, 0},
        MoveCase{"UnknownPlainKeys", 100, {Plain('z'), Plain('1'), Plain('K'), Plain('W')}, 1, 0},
        // A page is the window less one line on every screen height.
        MoveCase{"PageDownOn50Rows", 100, {testing::PgDn}, 48, 0, 50},
        MoveCase{"PageUpOn50Rows", 100, {testing::Down, testing::Down, testing::PgDn, testing::PgUp}, 3, 0, 50},
        MoveCase{"PageUpBelow48GoesToTopOn50Rows", 100, {testing::PgDn, testing::Up, testing::PgUp}, 1, 0, 50},
        MoveCase{"EndOn43Rows", 100, {testing::End}, 60, 0, 43},
        MoveCase{"DownStopsOn43Rows", 45, Repeat(testing::Down, 9), 5, 0, 43},
        MoveCase{"ShortDocumentOn50Rows", 48, {testing::Down, testing::PgDn, testing::End}, 1, 0, 50}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

TEST(KeyLoop, LineDownScrollsAndDrawsTheNewBottomRow) {
  testing::StartViewer(Lines(100));
  RunKeys({testing::Down});
  EXPECT_EQ(TextRow(2), "Line 2");
  EXPECT_EQ(TextRow(23), "Line 23");
  EXPECT_EQ(TextRow(24), "Line 24");
  RunKeys({testing::Up});
  EXPECT_EQ(TextRow(2), "Line 1");
  EXPECT_EQ(TextRow(24), "Line 23");
}

// The window ends on row 49 here, so a scroll still sized for 25 rows would leave wrong text on
// rows 48 and 49. Rows 50 and 1 are checked because a scroll one row too large would move the
// status line or the header.
TEST(KeyLoop, LineMovesOnA50RowScreenDrawTheNewRowAtTheWindowsEdge) {
  testing::ViewerDocument doc = Lines(100);
  doc.rows = 50;
  testing::StartViewer(doc);
  RunKeys({testing::Down});
  EXPECT_EQ(TextRow(48), "Line 48");
  EXPECT_EQ(TextRow(49), "Line 49");
  EXPECT_EQ(RowText(50).substr(0, 3), " L:") << "the scroll stays inside the text window";
  RunKeys({testing::Up});
  EXPECT_EQ(TextRow(2), "Line 1");
  EXPECT_EQ(TextRow(49), "Line 48");
  EXPECT_EQ(RowText(1).substr(0, 14), "Fixture Reader");
}

// The CGA BIOS turns blinking back on with every scroll of the window.
TEST(KeyLoop, LineMovesOnACgaKeepBlinkingOff) {
  testing::ViewerDocument doc = Lines(100);
  doc.adapter = platform::Adapter::Cga;
  testing::StartViewer(doc);
  for (const Key& key : {testing::Down, testing::Up}) {
    RunKeys({key});
    EXPECT_FALSE(platform::VideoBios().blink_enabled);
  }
}

struct MenuKeyCase {
  const char* name;
  std::size_t titles;
  Key key;
  bool opens_menu;
};

void PrintTo(const MenuKeyCase& c, std::ostream* out) { *out << c.name; }

class MenuKeyTest : public ::testing::TestWithParam<MenuKeyCase> {};

TEST_P(MenuKeyTest, OpensTheSectionMenuOnlyWithTwoTitles) {
  const MenuKeyCase& c = GetParam();
  testing::ViewerDocument doc = Lines(100);
  for (std::size_t k = 1; k <= c.titles; ++k) doc.titles.push_back("Part " + std::to_string(k));
  // With two or more titles the viewer opens the section menu at the start, so a c is passed to
  // cancel it. With fewer there is no menu.
  testing::StartViewer(doc, c.titles >= 2 ? std::vector<Key>{Plain('c')} : std::vector<Key>{});
  // The cancel at the start also sets the dialog key. Clearing it here means that a 27 found later
  // comes from the menu opened by the case's own key.
  frame::SetDialogKey(0);
  // C leaves an open menu; in the loop it does nothing.
  RunKeys({c.key, Plain('c')});
  // Comparing the two truth values checks both directions: the menu must open when expected and
  // stay shut otherwise.
  EXPECT_EQ(frame::DialogKey() == 27, c.opens_menu);
  EXPECT_EQ(document::View().TopLine, 1);
}

// Plain and extended keys must not be mixed up. Right has scan code 0x4D, the code of M, and a
// plain d upper-cases to 0x44, the scan code of F10, yet neither opens the menu. The extended code
// 0x64 of Ctrl-F7 upper-cases to 0x44 as well and does open it.
INSTANTIATE_TEST_SUITE_P(
    Keys, MenuKeyTest,
    ::testing::Values(MenuKeyCase{"F10", 2, Extended(0x44), true}, MenuKeyCase{"CtrlF7", 2, Extended(0x64), true},
                      MenuKeyCase{"m", 2, Plain('m'), true}, MenuKeyCase{"M", 3, Plain('M'), true},
                      MenuKeyCase{"Esc", 2, testing::Esc, true},
                      MenuKeyCase{"RightIsNotM", 2, testing::Right, false},
                      MenuKeyCase{"PlainDIsNotF10", 2, Plain('d'), false},
                      MenuKeyCase{"F10OneTitle", 1, Extended(0x44), false},
                      MenuKeyCase{"MOneTitle", 1, Plain('m'), false},
                      MenuKeyCase{"CtrlF7NoTitles", 0, Extended(0x64), false}),
    [](const ::testing::TestParamInfo<MenuKeyCase>& info) { return std::string(info.param.name); });

TEST(KeyLoop, LastPageShowsBlankRowsAfterTheLastLine) {
  testing::StartViewer(Lines(100));
  RunKeys(Repeat(testing::PgDn, 4));
  EXPECT_EQ(TextRow(13), "Line 100");
  EXPECT_EQ(TextRow(14), "");
  EXPECT_EQ(RowText(25).substr(3, 10), "  100 100%");
}

struct SectionCase {
  const char* name;
  // First line of each section, in rising order.
  std::vector<std::uint16_t> sections;
  std::vector<Key> keys;
  std::uint16_t top_line;
};

void PrintTo(const SectionCase& c, std::ostream* out) { *out << c.name; }

class SectionMoveTest : public ::testing::TestWithParam<SectionCase> {};

TEST_P(SectionMoveTest, PlusAndMinus) {
  const SectionCase& c = GetParam();
  testing::ViewerDocument doc = Lines(100);
  doc.titles = {"Only"};  // one title: no menu
  doc.sections = c.sections;
  // The case without sections also drops the title, so that the document has neither.
  if (c.sections.empty()) doc.titles.clear();
  testing::StartViewer(doc);
  RunKeys(c.keys);
  EXPECT_EQ(document::View().TopLine, c.top_line);
}

std::vector<Key> GoTo70() { return {testing::PgDn, testing::PgDn, testing::PgDn, testing::Up, testing::Up}; }

INSTANTIATE_TEST_SUITE_P(
    Keys, SectionMoveTest,
    ::testing::Values(
        SectionCase{"PlusFromBeforeTheFirstSection", {2, 25, 60}, {Plain('+')}, 2},
        SectionCase{"MinusBeforeTheFirstSection", {2, 25, 60}, {Plain('-')}, 1},
        SectionCase{"PlusTwice", {2, 25, 60}, {Plain('+'), Plain('+')}, 25},
        SectionCase{"PlusInTheLastSection", {2, 25, 60}, {Plain('+'), Plain('+'), Plain('+'), Plain('+')}, 60},
        SectionCase{"PlusAgainAfterHome", {2, 25, 60}, {Plain('+'), Plain('+'), testing::Home, Plain('+')}, 2},
        SectionCase{"MinusInsideSection3", {2, 25, 60}, [] { auto k = GoTo70(); k.push_back(Plain('-')); return k; }(), 60},
        SectionCase{"MinusTwiceFromInsideSection3", {2, 25, 60},
                    [] { auto k = GoTo70(); k.push_back(Plain('-')); k.push_back(Plain('-')); return k; }(), 25},
        SectionCase{"MinusAtTheFirstLineOfSection1", {2, 25, 60}, {Plain('+'), Plain('-')}, 2},
        SectionCase{"MinusWithOneSection", {30}, {testing::PgDn, Plain('-')}, 1},
        SectionCase{"PlusWithoutSections", {}, {Plain('+')}, 1},
        SectionCase{"MinusWithoutSections", {}, {testing::PgDn, Plain('-')}, 1}),
    [](const ::testing::TestParamInfo<SectionCase>& info) { return std::string(info.param.name); });

TEST(MarkedBlock, TracksTheBottomLineAndFreezesNothingUntilUnmarked) {
  testing::StartViewer(Lines(100));
  const document::ViewState& view = document::View();
  // The mark starts at the window's bottom line, 1 + 22 = 23. Two pages put the top at 45, so the
  // end follows to 45 + 22 = 67.
  RunKeys({Plain('b'), testing::PgDn, testing::PgDn});
  EXPECT_TRUE(view.BlockMarkOn);
  EXPECT_EQ(view.BlockStart, 23);
  EXPECT_EQ(view.BlockEnd, 67);
  EXPECT_EQ(testing::CellAttr(1, 24), document::Display().BlockAttr);
  RunKeys({testing::Up});
  EXPECT_EQ(view.BlockEnd, 66);
  EXPECT_EQ(testing::CellAttr(1, 2), document::Display().BlockAttr) << "tracking Up redraws the whole window";
  RunKeys({Plain('B')});
  EXPECT_FALSE(view.BlockMarkOn);
  EXPECT_EQ(testing::CellAttr(1, 2), document::Display().CurrentColours.DefaultAttr);
}

TEST(Bookmark, CtrlSReturnsAndLeavesTheBlockUntilTheNextMove) {
  testing::StartViewer(Lines(200));
  const document::ViewState& view = document::View();
  RunKeys({testing::PgDn, testing::Right, Plain('s'), testing::Home, testing::Left, Plain('b'), Plain('\x13')});
  EXPECT_EQ(view.TopLine, 23);
  EXPECT_EQ(view.HOffset, 1);
  EXPECT_EQ(view.BlockEnd, 23) << "the block keeps its bounds until the next move";
  RunKeys({testing::Down});
  EXPECT_EQ(view.BlockEnd, 46);
}

TEST(Bookmark, CtrlSWithoutBookmarkDoesNothing) {
  testing::StartViewer(Lines(100));
  // The page down comes first so that a jump to the top would be noticed.
  RunKeys({testing::PgDn, Plain('\x13')});
  EXPECT_EQ(document::View().TopLine, 23);
}

TEST(ColourSets, AltCAdvancesAndWraps) {
  testing::ViewerDocument doc = Lines(50);
  doc.colour_set_index = 17;
  testing::StartViewer(doc);
  // There are 19 sets, 0 to 18: from 17 the first Alt-C gives 18 and the second wraps to 0. The
  // checks cover both the stored colours and cells on the screen, as a change of set must also
  // redraw.
  RunKeys({Extended(0x2E)});
  EXPECT_EQ(document::ColourSetIndex(), 18);
  EXPECT_EQ(document::Display().CurrentColours.DefaultAttr, 0xF0);
  EXPECT_EQ(testing::CellAttr(1, 1), 0x70);
  RunKeys({Extended(0x2E)});
  EXPECT_EQ(document::ColourSetIndex(), 0);
  EXPECT_EQ(document::Display().CurrentColours.StatusAttr, 0x70);
  RunKeys({Extended(0x2E), Extended(0x2E), Extended(0x2E), Extended(0x2E)});
  EXPECT_EQ(document::ColourSetIndex(), 4);
  EXPECT_EQ(frame::MessageAttr(), 0x0F);
  EXPECT_EQ(testing::CellAttr(1, 2), 0x07);
}

TEST(ColourSets, AltCDoesNothingOnAMonochromeDisplay) {
  testing::ViewerDocument doc = Lines(50);
  doc.adapter = platform::Adapter::Mono;
  testing::StartViewer(doc);
  RunKeys({Extended(0x2E)});
  // An Alt-C that took effect would have moved the index on from 17, the value it has at the
  // start.
  EXPECT_EQ(document::ColourSetIndex(), 17);
}

TEST(KeyLoop, EnterRepeatsOnlyWithASearchText) {
  testing::StartViewer(Lines(100));
  RunKeys({testing::Enter, Plain('\x0C'), Plain('r')});
  EXPECT_EQ(document::View().TopLine, 1);
  EXPECT_EQ(platform::KeysWaiting(), 0u) << "no prompt was opened";
}

TEST(QuitQuestion, NoAndEscKeepTheViewerRunning) {
  testing::StartViewer(Lines(100));
  // The first question is answered by n. The second ignores F1 and Up, and Esc closes it, so PgDn
  // reaches the loop and moves the view to 23.
  RunKeys({testing::Esc, Plain('n'), testing::Esc, testing::Extended(0x3B), testing::Up, testing::Esc,
           testing::PgDn});
  EXPECT_EQ(document::View().TopLine, 23);
  EXPECT_EQ(RowText(25).substr(0, 3), " L:");
}

TEST(QuitQuestionDeathTest, YesEndsTheProgramWithCodeZero) {
  // Enter accepts the Y shown in the question. The two extended keys carry the codes of Y and y
  // and count as the letter.
  const std::vector<Key> answers[] = {{Plain('y')}, {testing::Enter}, {Extended(0x59)}, {Extended(0x79)}};
  for (const auto& answer : answers) {
    EXPECT_EXIT(
        {
          testing::StartViewer(Lines(100));
          testing::Script({testing::Esc});
          testing::Script(answer);
          RunKeyLoop();
          std::exit(5);
        },
        ::testing::ExitedWithCode(0), "");
  }
}

TEST(QuitQuestion, ShowsTheQuestionInGreyOnBlack) {
  testing::StartViewer(Lines(100));
  // Static, so that the handler can use these without capturing anything.
  static std::string row;
  static std::uint8_t attr = 0;
  // Runs once the Esc is used up, when the question is on the screen and waits for an answer.
  // Returning true reports that keys were supplied.
  platform::SetKeyStarvedHandler([] {
    row = RowText(25);
    attr = testing::CellAttr(1, 25);
    platform::ScriptKey('n', 0);
    platform::ScriptKey('q', 0);
    return true;
  });
  testing::Script({testing::Esc});
  RunKeyLoop();  // q follows the handler's n
  platform::SetKeyStarvedHandler(nullptr);
  EXPECT_EQ(row.substr(0, 17), "  Quit? (Y/N) Y  ");
  EXPECT_EQ(attr, 0x07);
}

// Line moves on terminals of each kind: the headless terminal is given the
// kind's record, and the terminal it models shows, after every move, the
// screen as video memory holds it; the text window is scrolled where the
// terminal has scroll margins and drawn again where it has none.
struct TerminalKindCase {
  const char* name;
  platform::terminal::Capabilities caps;
  platform::Adapter adapter;  // the default for the record
};

void PrintTo(const TerminalKindCase& c, std::ostream* out) { *out << c.name; }

struct ShownScreen {
  std::deque<Key> keys;  // one a wait, so that every move is a frame
  // Points to a local of the running test, which must remove the handler before that local goes
  // away.
  terminal_test::VtModel* terminal = nullptr;
  int frames_checked = 0;
};
// Global because the handler captures nothing. Each test assigns it afresh before its loop starts.
ShownScreen shown;

void ExpectTerminalShowsVideoMemory() {
  platform::terminal::Recorder& recorder = platform::terminal::HeadlessTerminal();
  // Only the bytes sent since the last check are applied, so the model builds up the screen frame
  // by frame as a real terminal would. The record is cleared next so that no byte is applied
  // twice.
  ASSERT_TRUE(shown.terminal->Apply(recorder.Sent())) << shown.terminal->error();
  recorder.ClearSent();
  for (int row = 1; row <= 25; ++row) {
    std::string expected;
    // The cast comes first because char may be signed, which would make codes above 0x7F negative.
    for (const char ch : RowText(row)) expected += platform::terminal::Cp437ToUtf8(static_cast<std::uint8_t>(ch)).View();
    ASSERT_EQ(shown.terminal->RowText(row - 1), expected) << "row " << row << " after frame " << shown.frames_checked;
  }
  ++shown.frames_checked;
}

class LineMovesOnTerminal : public ::testing::TestWithParam<TerminalKindCase> {};

TEST_P(LineMovesOnTerminal, ShowTheScreenAsVideoMemoryHoldsIt) {
  const TerminalKindCase& c = GetParam();
  testing::ViewerDocument doc = Lines(100);
  doc.adapter = c.adapter;
  testing::StartViewer(doc);
  platform::terminal::Recorder& recorder = platform::terminal::HeadlessTerminal();
  recorder.SetCapabilities(c.caps);
  // The model starts blank and sees only what is sent from here on, so the first frame has to
  // carry the whole screen. Bytes sent during the start are dropped.
  recorder.Invalidate();
  recorder.ClearSent();
  terminal_test::VtModel terminal(80, 25, terminal_test::TraitsOf(c.caps));
  const Key down = Extended(platform::scan::Down), up = Extended(platform::scan::Up);
  // The top line goes 1, 2, 3, 4, 3, 4, 26, 25 before q ends the loop.
  shown = ShownScreen{{down, down, down, up, down, Extended(platform::scan::PgDn), up, Plain('q')}, &terminal, 0};
  platform::SetKeyStarvedHandler([] {
    ExpectTerminalShowsVideoMemory();
    // A failed ASSERT returns only from the helper, so the keys left over are replaced by a q to
    // end the loop early.
    if (::testing::Test::HasFatalFailure()) shown.keys = {Plain('q')};
    if (shown.keys.empty()) return false;
    testing::Script({shown.keys.front()});
    shown.keys.pop_front();
    return true;
  });
  RunKeyLoop();
  platform::SetKeyStarvedHandler(nullptr);
  // One check comes before each of the eight keys: the opening screen and the seven moves.
  EXPECT_EQ(shown.frames_checked, 8);
  EXPECT_EQ(TextRow(2), "Line 25");
  EXPECT_EQ(terminal.scroll_operations() > 0, c.caps.scroll_margins);
}

// The record without colours is paired with the monochrome adapter; the others run on colour VGA.
INSTANTIATE_TEST_SUITE_P(
    Records, LineMovesOnTerminal,
    ::testing::Values(TerminalKindCase{"Xterm", platform::terminal::XtermCapabilities(), platform::Adapter::VgaColour},
                      TerminalKindCase{"AnsiWithoutScrollMargins", terminal_test::AnsiRecord(),
                                       platform::Adapter::VgaColour},
                      TerminalKindCase{"LinuxConsole", platform::terminal::LinuxConsoleCapabilities(),
                                       platform::Adapter::VgaColour},
                      TerminalKindCase{"Vt100WithoutColours", terminal_test::Vt100Record(), platform::Adapter::Mono},
                      TerminalKindCase{"Tmux", terminal_test::TmuxRecord(), platform::Adapter::VgaColour}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace viewer
