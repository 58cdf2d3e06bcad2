// The X command on a small document: which run-marker line runs, the bar,
// the messages after a launch, and the viewer back on the same page.
#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "../viewer/fixture.h"
#include "document/display_state.h"
#include "document/lines.h"
#include "document/renderer.h"
#include "document/view_state.h"
#include "launcher/launch.h"
#include "launcher/picker.h"
#include "launcher/swap_core.h"
#include "launcher_fixture.h"
#include "platform/bios/keyboard.h"
#include "platform/bios/video_bios.h"
#include "platform/dos/dos_memory.h"
#include "platform/runtime/console.h"
#include "platform/runtime/console_control.h"
#include "platform/terminal/recorder.h"
#include "platform/terminal/renderer.h"
#include "tests/terminal/vt_model.h"

namespace launcher_test {
namespace {

namespace vt = viewer::testing;
using vt::Key;

// What to do each time the picker or a message waits for a key that is not there.
std::deque<std::function<void()>> at_waits;
// The step is copied out and popped before it runs, so it may queue more steps itself. An empty
// queue answers false; otherwise the step is expected to script the key that ends the wait.
bool OnKeyWait() {
  if (at_waits.empty()) return false;
  const std::function<void()> step = at_waits.front();
  at_waits.pop_front();
  step();
  return true;
}

struct Row {
  std::string text;
  std::vector<std::uint8_t> attrs;
};
// Screen rows and columns count from 1 while attrs is indexed from 0, so attrs[21] belongs to
// column 22.
Row ReadRow(int row) {
  Row r{vt::RowText(row), {}};
  for (int column = 1; column <= 80; ++column) r.attrs.push_back(vt::CellAttr(column, row));
  return r;
}
bool AllAttrs(const Row& row, std::uint8_t attr) {
  for (std::uint8_t a : row.attrs) {
    if (a != attr) return false;
  }
  return true;
}

// Both markers carry -P, so a launch comes back with no key prompt and the picking tests script
// nothing beyond the picking keys.
const char First[] = "[X -P:PROGA]First program";
const char Second[] = "[X -P:PROGB one two]Second program";

class PickerTest : public LauncherTest {
 protected:
  void Start(const std::vector<std::string>& lines, int rows = 25) {
    vt::ViewerDocument document;
    document.lines = lines;
    document.rows = rows;
    document.environment = {"PATH=" + Host("bin")};
    MakeDir("bin");
    vt::StartViewer(document);
    BindLauncher();
    // The queue is a global: steps that an earlier test never reached must not answer this one's
    // waits.
    at_waits.clear();
    platform::SetKeyStarvedHandler(&OnKeyWait);
    platform::ClearConsoleLineOutput();
    MakeFile("bin/PROGA", std::string(20000, 'A'));
    MakeFile("bin/PROGB");
  }
  // Lines 1..30 with the markers on lines 4 and 8 (rows 5 and 9 from the top).
  static std::vector<std::string> TwoMarkers(const char* first = First, const char* second = Second) {
    std::vector<std::string> lines = vt::NumberedLines(30);
    lines[3] = first;
    lines[7] = second;
    return lines;
  }
  static std::string Text(int row) {
    std::string text = vt::RowText(row);
    // On a blank row find_last_not_of gives npos, npos + 1 wraps to 0, and the whole text is
    // erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
  // The name of the program that ran, found on PATH.
  static std::string Ran() {
    if (child.runs == 0) return "";
    const std::string& path = child.run.dos_path;
    return path.substr(path.rfind('\\') + 1);
  }
};

struct PickKeys {
  const char* name;
  std::vector<Key> keys;
  const char* runs;  // "" for nothing
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failures instead
// of the raw bytes of the struct.
void PrintTo(const PickKeys& c, std::ostream* out) { *out << c.name; }

class PickerKeys : public PickerTest, public ::testing::WithParamInterface<PickKeys> {};

TEST_P(PickerKeys, ChooseTheHighlightedLineOrNothing) {
  Start(TwoMarkers());
  vt::Script(GetParam().keys);
  launcher::SelectProgram();
  EXPECT_EQ(Ran(), GetParam().runs);
  EXPECT_EQ(child.runs, *GetParam().runs ? 1 : 0);
}

// With two candidates a step either way moves to the other one, so Down and Up each give PROGB and
// two Downs return to PROGA. The Esc case moves first, to show that moving alone launches nothing,
// and the last two cases end the picker with no Enter.
INSTANTIATE_TEST_SUITE_P(
    Keys, PickerKeys,
    ::testing::Values(PickKeys{"Enter", {vt::Enter}, "PROGA"},
                      PickKeys{"LowerX", {vt::Plain('x')}, "PROGA"},
                      PickKeys{"UpperX", {vt::Plain('X')}, "PROGA"},
                      PickKeys{"DownSkipsTheRowsBetween", {vt::Down, vt::Enter}, "PROGB"},
                      PickKeys{"Right", {vt::Right, vt::Enter}, "PROGB"},
                      PickKeys{"DownWrapsToTheFirst", {vt::Down, vt::Down, vt::Enter}, "PROGA"},
                      PickKeys{"UpWrapsToTheLast", {vt::Up, vt::Enter}, "PROGB"},
                      PickKeys{"Left", {vt::Left, vt::Enter}, "PROGB"},
                      PickKeys{"AltF9ActsAsDown", {vt::Extended(0x70), vt::Enter}, "PROGB"},
                      PickKeys{"AltF1ActsAsUp", {vt::Extended(0x68), vt::Enter}, "PROGB"},
                      PickKeys{"OtherExtendedKeysIgnored", {vt::Extended(0x3B), vt::PgDn, vt::Enter}, "PROGA"},
                      PickKeys{"OtherPlainKeysIgnored", {vt::Plain('q'), vt::Plain(' '), vt::Enter}, "PROGA"},
                      PickKeys{"Esc", {vt::Down, vt::Esc}, ""},
                      PickKeys{"ShiftF5EndsLikeEsc", {vt::Extended(0x58)}, ""},
                      PickKeys{"Alt1EndsLikeEsc", {vt::Extended(0x78)}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Three candidates tell the two directions apart: from the first, a step
// up wraps to the third, a step down reaches the second.
class PickerDirections : public PickerTest, public ::testing::WithParamInterface<PickKeys> {};

TEST_P(PickerDirections, UpLikeAndDownLikeKeys) {
  std::vector<std::string> lines = TwoMarkers();
  lines[11] = "[X -P:PROGC]Third program";
  Start(lines);
  // Written after Start, which creates bin: an ofstream does not create a missing directory.
  MakeFile("bin/PROGC");
  vt::Script(GetParam().keys);
  launcher::SelectProgram();
  EXPECT_EQ(Ran(), GetParam().runs);
}

// From the first of three, Up wraps to PROGC and Down reaches PROGB. Three Downs go to the second,
// the third and the first again, hence PROGA.
INSTANTIATE_TEST_SUITE_P(
    Keys, PickerDirections,
    ::testing::Values(PickKeys{"Up", {vt::Up, vt::Enter}, "PROGC"},
                      PickKeys{"Left", {vt::Left, vt::Enter}, "PROGC"},
                      PickKeys{"AltF1", {vt::Extended(0x68), vt::Enter}, "PROGC"},
                      PickKeys{"AltF4", {vt::Extended(0x6B), vt::Enter}, "PROGC"},
                      PickKeys{"Down", {vt::Down, vt::Enter}, "PROGB"},
                      PickKeys{"Right", {vt::Right, vt::Enter}, "PROGB"},
                      PickKeys{"AltF6", {vt::Extended(0x6D), vt::Enter}, "PROGB"},
                      PickKeys{"AltF9", {vt::Extended(0x70), vt::Enter}, "PROGB"},
                      PickKeys{"UpThenDownIsBackOnTheFirst", {vt::Up, vt::Down, vt::Enter}, "PROGA"},
                      PickKeys{"ThreeDownsWrap", {vt::Down, vt::Down, vt::Down, vt::Enter}, "PROGA"}),
    [](const auto& info) { return std::string(info.param.name); });

// Watches the picker from within. The first queued step runs at the first key wait, takes its
// snapshots and scripts Down; the second sees the moved bar and scripts Esc. The snapshots live
// outside the steps so that they can be checked after the picker returns.
TEST_F(PickerTest, BarHighlightsWholeRowsAndThePromptFillsTheStatusRow) {
  Start(TwoMarkers());
  const std::string row5 = vt::RowText(5), row9 = vt::RowText(9);
  const Row plain5 = ReadRow(5);
  Row first5, first9, status, second5, second9;
  at_waits.push_back([&] {
    first5 = ReadRow(5);
    first9 = ReadRow(9);
    status = ReadRow(25);
    vt::Script({vt::Down});
  });
  at_waits.push_back([&] {
    second5 = ReadRow(5);
    second9 = ReadRow(9);
    vt::Script({vt::Esc});
  });
  launcher::SelectProgram();

  EXPECT_EQ(status.text, launcher::PickerPrompt);
  EXPECT_TRUE(AllAttrs(status, 0x4E));
  EXPECT_TRUE(AllAttrs(first5, 0x30)) << "the first candidate from the top";
  EXPECT_EQ(first5.text, row5) << "the row keeps its characters";
  EXPECT_FALSE(AllAttrs(first9, 0x30));
  EXPECT_TRUE(AllAttrs(second9, 0x30));
  EXPECT_EQ(second9.text, row9);
  EXPECT_EQ(second5.attrs, plain5.attrs) << "the old row is drawn plainly again";
  // Esc: the repaint takes prompt and bar away.
  EXPECT_EQ(ReadRow(5).attrs, plain5.attrs);
  EXPECT_NE(vt::RowText(25), launcher::PickerPrompt);
  EXPECT_EQ(child.runs, 0);
}

// Sets up by hand because Start has no parameter for the adapter. No program files are made, since
// Esc ends the picker without a launch.
TEST_F(PickerTest, MonochromeBarAndPromptAreReverse) {
  vt::ViewerDocument document;
  document.lines = TwoMarkers();
  document.adapter = platform::Adapter::Mono;
  vt::StartViewer(document);
  BindLauncher();
  platform::SetKeyStarvedHandler(&OnKeyWait);
  Row bar, status;
  at_waits.push_back([&] {
    bar = ReadRow(5);
    status = ReadRow(25);
    vt::Script({vt::Esc});
  });
  launcher::SelectProgram();
  EXPECT_TRUE(AllAttrs(bar, 0x70));
  EXPECT_TRUE(AllAttrs(status, 0x70));
}

// Neither a key nor a wait step is supplied: a lone candidate launches without the picker asking,
// and -P drops the prompt afterwards. The two words after the program name must reach the child as
// separate arguments.
TEST_F(PickerTest, SingleMarkerRunsAtOnceWithItsParameters) {
  std::vector<std::string> lines = vt::NumberedLines(30);
  lines[5] = Second;
  Start(lines);
  launcher::SelectProgram();  // -P: no key is read at all
  EXPECT_EQ(Ran(), "PROGB");
  EXPECT_EQ(child.run.arguments, (std::vector<std::string>{"one", "two"}));
  EXPECT_NE(platform::ConsoleLineOutput().find("Executing PROGB"), std::string::npos);
  EXPECT_EQ(Text(2), "Line 1");
}

TEST_F(PickerTest, MarkersOffScreenOrPastTheEndAreNotCandidates) {
  std::vector<std::string> lines = vt::NumberedLines(40);
  lines[30] = First;  // line 31: below the window
  Start(lines);
  launcher::SelectProgram();
  EXPECT_EQ(child.runs, 0);
  EXPECT_EQ(Text(2), "Line 1");
}

TEST_F(PickerTest, CellLineSpellingAMarkerIsNoCandidate) {
  std::vector<std::string> lines = vt::NumberedLines(10);
  // The "A" stands in a literal of its own because it is a hex digit: joined to the \x07 before
  // it, it would be read as part of that escape.
  lines[1] = std::string("\x1B\x07[\x01\x07X\x01\x07:\x01\x07P\x01\x07R\x01\x07O\x01\x07G\x01\x07" "A\x01\x07]\x01");
  Start(lines);
  platform::String text;
  document::GetLine(2, text, true);
  // Makes sure the premise holds: fetched this way the line does start like a marker, so the
  // missing launch comes from the kind of line and not from misspelled text.
  ASSERT_EQ(text.Str().substr(0, 2), "[X");
  launcher::SelectProgram();
  EXPECT_EQ(child.runs, 0);
}

TEST_F(PickerTest, ViewerComesBackOnTheSamePage) {
  std::vector<std::string> lines = vt::NumberedLines(60);
  lines[9] = "[X:PROGA]runs and waits";
  Start(lines);
  document::SetTopLine(5);
  document::RedrawText();
  Row waiting;
  // The lone marker launches without a picker wait, so this step answers the prompt after the
  // child. The window bottom is read inside the step, while the prompt is up.
  at_waits.push_back([&] {
    waiting = ReadRow(platform::ConsoleWindowBottom() + 1);
    vt::Script({vt::Plain(' ')});
  });
  launcher::SelectProgram();
  ASSERT_EQ(Ran(), "PROGA");
  EXPECT_NE(waiting.text.find("Press any key to return to text viewer"), std::string::npos);
  // The prompt has 38 characters: (80 - 38) / 2 = 21, counted from 0, so attrs[21] is the colour
  // of its P.
  EXPECT_EQ(waiting.text.find("Press"), 21u) << "centred";
  EXPECT_EQ(waiting.attrs[21], 0x0E);
  EXPECT_EQ(document::View().TopLine, 5);
  EXPECT_EQ(Text(2), "Line 5");
  EXPECT_TRUE(platform::IsScreenOwnedByProgram());
}

// What the terminal gets around a child program: the program's screen is
// left with no frame drawn on it first; on the normal screen "Executing",
// then the key prompt, which is erased when the key is read; then the
// program's screen once, as the viewer shows it again.
struct ChildReturn {
  const char* name;
  const char* marker;
  bool prompt;
};

void PrintTo(const ChildReturn& c, std::ostream* os) { *os << c.name; }

class PickerChildReturn : public PickerTest, public ::testing::WithParamInterface<ChildReturn> {};

// Splits what was sent at the enter sequence into a part for the normal screen and a part for the
// program's screen, then replays each through a VtModel. That checks how the screens end up
// looking, not the exact bytes used to draw them.
TEST_P(PickerChildReturn, NoFrameUnseenAndThePromptErased) {
  using platform::terminal::HeadlessTerminal;
  std::vector<std::string> lines = vt::NumberedLines(60);
  lines[9] = GetParam().marker;
  Start(lines);
  document::SetTopLine(5);
  document::RedrawText();
  // Pending output is flushed and the log cleared, so that the log starts with the launch.
  platform::FlushScreen();
  HeadlessTerminal().ClearSent();
  const platform::terminal::Capabilities caps = HeadlessTerminal().Caps();
  std::string at_prompt;
  at_waits.push_back([&] {
    // A copy of the log as it stands at the wait. It stays empty if no wait comes, which the
    // comparison with prompt relies on. It is needed because the replay below shows the normal
    // screen after the erase.
    at_prompt = HeadlessTerminal().Sent();
    vt::Script({vt::Plain(' ')});
  });
  launcher::SelectProgram();
  ASSERT_EQ(Ran(), "PROGA");
  EXPECT_EQ(!at_prompt.empty(), GetParam().prompt);
  const int frames_before = HeadlessTerminal().Frames();
  platform::FlushScreen();  // what the next wait for a key shows
  const std::string sent = HeadlessTerminal().Sent();

  const std::string leave = platform::terminal::RestoreSequence(caps);
  const std::string enter = platform::terminal::EnterSequence(caps);
  ASSERT_EQ(sent.rfind(leave, 0), 0u) << "nothing drawn before the screen is left";
  const std::size_t back = sent.find(enter, leave.size());
  ASSERT_NE(back, std::string::npos);
  terminal_test::VtModel normal(80, 25);
  ASSERT_TRUE(normal.Apply(sent.substr(leave.size(), back - leave.size()))) << normal.error();
  EXPECT_EQ(normal.RowText(0).substr(0, 15), "Executing PROGA");
  for (int row = 0; row < 25; ++row) {
    EXPECT_EQ(normal.RowText(row).find("Press any key"), std::string::npos) << "row " << row;
  }
  if (GetParam().prompt) {
    EXPECT_NE(at_prompt.find("Press any key to return to text viewer"), std::string::npos);
  }

  const std::string again = sent.substr(back + enter.size());
  EXPECT_EQ(again.find("Press any key"), std::string::npos);
  EXPECT_EQ(HeadlessTerminal().Frames() - frames_before, 1) << "one frame after the screen is taken back";
  terminal_test::VtModel screen(80, 25);
  ASSERT_TRUE(screen.Apply(again)) << screen.error();
  EXPECT_EQ(screen.RowText(1).substr(0, 6), "Line 5");
}

INSTANTIATE_TEST_SUITE_P(Markers, PickerChildReturn,
                         ::testing::Values(ChildReturn{"KeyPrompt", "[X:PROGA]", true},
                                           ChildReturn{"NoPause", "[X -P:PROGA]", false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct Swapping {
  const char* name;
  const char* marker;
  bool swapped;
};

void PrintTo(const Swapping& c, std::ostream* out) { *out << c.name; }

class PickerSwapOption : public PickerTest, public ::testing::WithParamInterface<Swapping> {};

TEST_P(PickerSwapOption, NoSwapOptionRunsPlainly) {
  std::vector<std::string> lines = vt::NumberedLines(10);
  lines[2] = GetParam().marker;
  Start(lines);
  launcher::SelectProgram();
  // Must hold first: image_overwritten starts out false, so the no-swap cases would otherwise pass
  // with no child run.
  ASSERT_EQ(child.runs, 1);
  EXPECT_EQ(child.image_overwritten, GetParam().swapped);
}

// When swapped, the child's block begins below the end of the viewer's; with -S it has to begin at
// or above that end. Both orders of the two options are tried.
INSTANTIATE_TEST_SUITE_P(Options, PickerSwapOption,
                         ::testing::Values(Swapping{"Swapped", "[X -P:PROGA]", true},
                                           Swapping{"NoSwap", "[X -P -S:PROGA]", false},
                                           Swapping{"NoSwapFirst", "[X -S -P:PROGA]", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// rows pairs a screen row, counted from 1, with the text expected centred on it. fill_memory takes
// up DOS memory before the launch.
struct Failure {
  const char* name;
  const char* marker;
  bool fill_memory;
  std::vector<std::pair<int, std::string>> rows;
  int screen_rows = 25;  // the messages stand on the same rows on a taller screen
};

void PrintTo(const Failure& c, std::ostream* out) { *out << c.name; }

class PickerFailure : public PickerTest, public ::testing::WithParamInterface<Failure> {};

TEST_P(PickerFailure, MessageOnAClearedScreenUntilAKey) {
  const Failure& c = GetParam();
  std::vector<std::string> lines = vt::NumberedLines(10);
  lines[2] = c.marker;
  Start(lines, c.screen_rows);
  ASSERT_EQ(document::Display().ScreenRows, c.screen_rows);
  // Made in the current directory, so that .\PROGD names something that exists but cannot be run.
  MakeDir("PROGD");
  if (c.fill_memory) {
    std::uint16_t segment = 0, largest = 0;
    // Asks for more than can be had, so that the call fails and reports the largest free block.
    // The second call takes all but 50 paragraphs (800 bytes) of that block, too little for the
    // 20000 bytes of PROGA.
    platform::DosAllocate(0xFFFF, segment, largest);
    platform::DosAllocate(static_cast<std::uint16_t>(largest - 50), segment, largest);
  }
  std::vector<Row> shown;
  at_waits.push_back([&] {
    for (int row = 1; row <= c.screen_rows; ++row) shown.push_back(ReadRow(row));
    vt::Script({vt::Plain(' ')});
  });
  launcher::SelectProgram();
  ASSERT_EQ(shown.size(), static_cast<std::size_t>(c.screen_rows));
  for (const auto& [row, text] : c.rows) {
    const Row& r = shown[row - 1];
    // For example, "PROGZ not found.  Press any key." has 32 characters, so it starts at (80 - 32)
    // / 2 = 24, counted from 0.
    const std::size_t column = (80 - text.size()) / 2;
    EXPECT_EQ(r.text.substr(column, text.size()), text) << "row " << row;
    EXPECT_EQ(r.attrs[column], 0x0E) << "row " << row;
  }
  // Rows 9 and 14 border the tallest message, on rows 10 to 13, so this catches old text left
  // around it.
  for (int row : {1, 9, 14, c.screen_rows}) EXPECT_EQ(shown[row - 1].text.find_first_not_of(' '), std::string::npos) << row;
  EXPECT_EQ(Text(2), "Line 1") << "the text screen is rebuilt after the key";
}

// The 50-row cases expect the same row numbers, so the message is not centred vertically. Each
// document has one marker, which makes the message the first thing to wait for a key.
INSTANTIATE_TEST_SUITE_P(
    Results, PickerFailure,
    ::testing::Values(Failure{"NotFound", "[X:PROGZ]", false, {{10, "PROGZ not found.  Press any key."}}},
                      Failure{"NoMemory", "[X -S:PROGA]", true,
                              {{10, "Not enough memory to run program."},
                               {11, "Consider increasing the availability of"},
                               {12, "either EMS memory or disk space on current drive."},
                               {13, "Press any key."}}},
                      Failure{"CannotExecute", "[X:.\\PROGD]", false, {{10, "Cannot execute .\\PROGD   Press any key."}}},
                      Failure{"NotFoundOn50Rows", "[X:PROGZ]", false, {{10, "PROGZ not found.  Press any key."}}, 50},
                      Failure{"NoMemoryOn50Rows", "[X -S:PROGA]", true,
                              {{10, "Not enough memory to run program."},
                               {11, "Consider increasing the availability of"},
                               {12, "either EMS memory or disk space on current drive."},
                               {13, "Press any key."}},
                              50}),
    [](const auto& info) { return std::string(info.param.name); });

// The message has 31 characters here: (80 - 31) / 2 rounds down to 24, which counted from 0 is
// column 25.
TEST_F(PickerTest, NotFoundMessageStartsInColumn25) {
  std::vector<std::string> lines = vt::NumberedLines(10);
  lines[2] = "[X:PROG]";
  Start(lines);
  std::string row10;
  at_waits.push_back([&] {
    row10 = vt::RowText(10);
    vt::Script({vt::Esc});
  });
  launcher::SelectProgram();
  EXPECT_EQ(row10.find("PROG not found."), 24u);
  EXPECT_NE(platform::ConsoleLineOutput().find("Executing PROG"), std::string::npos);
}

TEST_F(PickerTest, FiftyRowsComeBackAfterAGraphicsModeChild) {
  std::vector<std::string> lines = vt::NumberedLines(80);
  lines[2] = First;
  Start(lines, 50);
  ASSERT_EQ(document::Display().ScreenRows, 50);
  // The child's mode change takes the 50-row text screen away, so the viewer has to set it up
  // again on return.
  child_act = ChildAct::LeaveGraphicsMode;
  launcher::SelectProgram();
  ASSERT_EQ(child.runs, 1);
  EXPECT_EQ(document::Display().ScreenRows, 50);
  EXPECT_EQ(platform::ConsoleWindowBottom(), 49);
  EXPECT_EQ(Text(49), "Line 48");
}

}  // namespace
}  // namespace launcher_test
