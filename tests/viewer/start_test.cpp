/*
 * Brings the viewer up on small made-up documents and checks what start-up leaves behind: colours,
 * menu, margin, video mode, blink state and exit chain. A test describes its document in a
 * ViewerDocument, usually from Text(), then either lets testing::StartViewer do the whole start or
 * calls testing::LoadDocument and InitViewer itself when something must be set between the two.
 * Results are read from the shared document, frame and platform state and from the cells on
 * screen. Starts that end the process run as death tests, which judge them by exit code and stderr
 * alone.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/floors.h"
#include "document/binding.h"
#include "document/display_state.h"
#include "document/view_state.h"
#include "frame/dialogs.h"
#include "frame/screen.h"
#include "launcher/launch.h"
#include "launcher/swap_core.h"
#include "platform/bios/keyboard.h"
#include "platform/bios/video_bios.h"
#include "platform/runtime/console.h"
#include "platform/runtime/console_control.h"
#include "platform/runtime/heap.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/runtime_control.h"
#include "platform/terminal/recorder.h"
#include "tests/support/case_names.h"
#include "tests/viewer/fixture.h"
#include "toolkit/blink.h"
#include "viewer/keyloop.h"
#include "viewer/menu.h"
#include "viewer/start.h"

namespace viewer {
namespace {

using testing::Plain;
using testing::RowText;

// Sixty lines are more than the tallest screen used here, 50 rows, can show.
testing::ViewerDocument Text(std::vector<std::string> parameters = {}) {
  testing::ViewerDocument doc;
  doc.lines = testing::NumberedLines(60);
  doc.parameters = std::move(parameters);
  doc.own_attrs[0] = 0x17;
  return doc;
}

// Command-line parameters and the default text attribute the viewer should start with.
struct OptionCase {
  std::vector<std::string> parameters;
  std::uint8_t default_attr;
};

// GoogleTest finds this by argument-dependent lookup when it describes a case. The stream is set
// back to decimal because std::hex would stick to whatever is printed next.
void PrintTo(const OptionCase& c, std::ostream* out) {
  *out << "parameters";
  for (const std::string& parameter : c.parameters) *out << " " << test_support::SpelledOut(parameter);
  if (c.parameters.empty()) *out << " none";
  *out << " give attribute " << std::hex << static_cast<int>(c.default_attr) << std::dec;
}

class ColourOptionTest : public ::testing::TestWithParam<OptionCase> {};

// The attribute is checked twice, in the display state and in a cell of the first text row, so a
// set that is chosen but not painted also fails.
TEST_P(ColourOptionTest, SelectsTheStartSet) {
  testing::StartViewer(Text(GetParam().parameters));
  EXPECT_EQ(document::Display().CurrentColours.DefaultAttr, GetParam().default_attr);
  EXPECT_EQ(document::ColourSetIndex(), 17) << "the option leaves the document's index";
  EXPECT_EQ(testing::CellAttr(1, 2), GetParam().default_attr);
}

// The parameter is read as a number, so "05" and "+5" equal "5" and "0000012" is set 12. It counts
// only when it stands alone: two or three parameters give 0x8F, the same as none, which is the
// document's own index 17.
INSTANTIATE_TEST_SUITE_P(Options, ColourOptionTest,
                         ::testing::Values(OptionCase{{"5"}, 0x0F}, OptionCase{{"05"}, 0x0F}, OptionCase{{"+5"}, 0x0F},
                                           OptionCase{{"0"}, 0x07},
                                           OptionCase{{"18"}, 0xF0}, OptionCase{{"0000012"}, 0x17},
                                           OptionCase{{"5", "6"}, 0x8F}, OptionCase{{}, 0x8F},
                                           OptionCase{{"5", "x", "y"}, 0x8F}),
                         test_support::CaseName());

// The message the console wrote once the screen was handed back, on stderr at the end.
void ReportConsoleOutput() { std::fputs(platform::ConsoleLineOutput().c_str(), stderr); }

class BadColourOptionDeathTest : public ::testing::TestWithParam<std::string> {};

// The exit code tells the paths apart: 0 if InitViewer itself ends the program, 5 if it wrongly
// returns. The exit procedure is set after LoadDocument because the load installs one of its own,
// as the BringUp test shows. The pattern is anchored, so nothing but one line break may come
// before the message.
TEST_P(BadColourOptionDeathTest, HandsTheScreenBackAndEndsWithCodeZero) {
  EXPECT_EXIT(
      {
        testing::LoadDocument(Text({GetParam()}));
        platform::SetExitProc(&ReportConsoleOutput);
        InitViewer();
        std::exit(5);
      },
      ::testing::ExitedWithCode(0), "^\r?\n?Valid colours 0\\.\\.18");
}

// Covers both sides of the range 0 to 18, numbers too large for a byte or a machine word, text
// that is no whole number, and the $ notation, which is refused even where its value would be in
// range. 256 would pass as 0 if it were cut to a byte before the check.
INSTANTIATE_TEST_SUITE_P(Options, BadColourOptionDeathTest,
                         ::testing::Values("19", "-1", "256", "abc", "", "\xC3\xA4", "99999999999999999999", "1.5",
                                           "-00001", std::string(300, '7'), "$A", "$12", "$0", "+$5"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           // Test names may hold only plain letters and digits, so the raw
                           // parameter can't serve as one.
                           return test_support::CaseNameFrom(test_support::SpelledOut(info.param));
                         });

// The exit procedure runs while the program is ending, so the flag it prints is the state of the
// screen at that moment; the message itself is checked by the tests above.
TEST(ColourOption, MessageComesAfterTheScreenIsHandedBack) {
  EXPECT_EXIT(
      {
        testing::LoadDocument(Text({"abc"}));
        platform::SetExitProc([] {
          std::fprintf(stderr, "owned=%d", platform::IsScreenOwnedByProgram() ? 1 : 0);
        });
        InitViewer();
      },
      ::testing::ExitedWithCode(0), "owned=0");
}

// One start brings every floor up in order, one reset takes each back down:
// the document bound where the loader placed it, the swap core's exit
// procedure heading the chain, the launcher bound once RunMain binds it.
TEST(BringUp, StartsEveryFloorAndResetsEveryFloor) {
  // The checks run in two halves, after the load and after ResetFloors, so each binding is seen
  // both made and undone. BindLauncher is called directly because RunMain would end the test
  // process.
  testing::ViewerDocument document;
  document.lines = {"one", "two"};
  testing::LoadDocument(document);
  EXPECT_TRUE(document::IsDocumentBound());
  EXPECT_EQ(document::DocBlock(), platform::LinkedDataPiece(0));
  EXPECT_EQ(platform::GetExitProc(), &launcher::ExitSwapUnit);
  EXPECT_TRUE(platform::terminal::HeadlessTerminal().IsOpen()) << "the console took the terminal";
  EXPECT_NE(platform::HeapPointer().segment, 0) << "the run time's heap";
  BindLauncher();
  EXPECT_NE(launcher::Hooks().RunSwappedHook, nullptr);

  app::ResetFloors();
  EXPECT_FALSE(document::IsDocumentBound());
  EXPECT_EQ(platform::GetExitProc(), nullptr);
  EXPECT_EQ(launcher::Hooks().RunSwappedHook, nullptr);
  EXPECT_EQ(platform::PrefixSeg(), 0);
  // Starting with default options right after the reset must fail, which also shows that the
  // earlier document is not remembered.
  EXPECT_FALSE(app::StartFloors({})) << "no document in the load image";
}

// The document's index 17 would give 0x8F on a colour display; on a monochrome one it is passed
// over for a fixed set.
TEST(StartUp, MonochromeDisplayUsesItsOwnAttributes) {
  testing::ViewerDocument doc = Text();
  doc.adapter = platform::Adapter::Mono;
  testing::StartViewer(doc);
  const document::ColourSet& colours = document::Display().CurrentColours;
  EXPECT_EQ(colours, (document::ColourSet{0x07, 0x0E, 0x0E, 0x0E, 0x70}));
  EXPECT_EQ(frame::FoundAttr(), 0x70);
  EXPECT_EQ(frame::MessageAttr(), 0x0F);
  EXPECT_EQ(frame::AdapterClass(), toolkit::AdapterMono);
}

// 0x30 is none of the five monochrome attributes checked above, so it can only come from set 9:
// the option outranks the adapter.
TEST(StartUp, MonochromeDisplayStillHonoursTheOption) {
  testing::ViewerDocument doc = Text({"9"});
  doc.adapter = platform::Adapter::Mono;
  testing::StartViewer(doc);
  EXPECT_EQ(document::Display().CurrentColours.StatusAttr, 0x30);
}

// Index 25 is held to 18 for the colours, giving the same 0xF0 as the option "18", while the
// stored index is left for the message attribute to look at.
TEST(StartUp, IndexAbove18GivesSet18AndMessageAttrLooksAtTheRawValue) {
  testing::ViewerDocument doc = Text();
  doc.colour_set_index = 25;
  testing::StartViewer(doc);
  EXPECT_EQ(document::Display().CurrentColours.DefaultAttr, 0xF0);
  EXPECT_EQ(frame::MessageAttr(), 0x1F);
}

// Option 4 colours the screen but the stored index stays 17, so one Alt-C (scan code 0x2E) moves
// it to 18. Had the option been stored, the result would be 5.
TEST(StartUp, OptionDoesNotChangeTheIndexThatAltCAdvances) {
  testing::ViewerDocument doc = Text({"4"});
  testing::StartViewer(doc);
  EXPECT_EQ(document::Display().CurrentColours.StatusAttr, 0x1E);
  EXPECT_EQ(frame::MessageAttr(), 0x1F);
  testing::Script({testing::Extended(0x2E), Plain('q')});
  RunKeyLoop();
  EXPECT_EQ(document::ColourSetIndex(), 18);
}

// With option 1 and 0x70 as the document's own first attribute, a block in 0x70 would look like
// the text around it, so it becomes 0x07. Set 18 has the default attribute 0xF0, which differs
// from 0x70 in bit 7 alone, and that is enough to keep 0x70.
TEST(StartUp, BlockAttrChangesOnlyWhenItWouldHideTheBlock) {
  testing::ViewerDocument doc = Text({"1"});
  doc.own_attrs[0] = 0x70;
  testing::StartViewer(doc);
  EXPECT_EQ(document::Display().BlockAttr, 0x07);
  for (const char* set : {"0", "2", "11", "18"}) {
    testing::StartViewer(Text({set}));
    EXPECT_EQ(document::Display().BlockAttr, 0x70) << set;
  }
}

// Trailing spaces go first, then each title is padded to the longest one left: "Five5" sets the
// width 5 and "Tw" gains three spaces. The scripted c cancels the menu that two titles bring up.
TEST(StartUp, TitlesAreTrimmedAndPaddedToOneWidth) {
  testing::ViewerDocument doc = Text();
  doc.titles = {"Five5  ", "Tw"};
  testing::StartViewer(doc, {Plain('c')});
  EXPECT_EQ(document::SectionTitle(1).Str(), "Five5");
  EXPECT_EQ(document::SectionTitle(2).Str(), "Tw   ");
  EXPECT_EQ(frame::Screen().MenuItemWidth, 5);
}

TEST(StartUp, MarginIsCutToEightyColumns) {
  testing::ViewerDocument doc = Text();
  testing::StartViewer(doc);
  EXPECT_TRUE(document::Display().MarginText.Empty());
  doc.left_margin = 90;
  testing::StartViewer(doc);
  EXPECT_EQ(document::Display().MarginText.Str(), std::string(80, ' '));
}

// With one title the text is there at once, starting on row 2 under the title row. With two,
// InitViewer waits in the menu, so the screen has to be read while it is still waiting.
TEST(StartUp, FirstScreenIsTheMenuOnlyWithTwoTitles) {
  testing::ViewerDocument doc = Text();
  doc.titles = {"Alone"};
  testing::StartViewer(doc);
  EXPECT_EQ(RowText(2).substr(0, 6), "Line 1");
  EXPECT_EQ(RowText(25).substr(0, 3), " L:");
  doc.titles = {"First", "Second"};
  testing::LoadDocument(doc);
  // Static because the handler is a lambda without captures and can reach no local variable.
  static std::string second_row;
  // Runs when the menu finds no key waiting: it saves row 2 while the menu is up, then types c so
  // that InitViewer can return.
  platform::SetKeyStarvedHandler([] {
    second_row = RowText(2);
    platform::ScriptKey('c', 0);
    return true;
  });
  InitViewer();
  // The handler is global state and would otherwise answer key waits in later tests.
  platform::SetKeyStarvedHandler(nullptr);
  EXPECT_EQ(second_row.find("Line 1"), std::string::npos);
}

TEST(StartUp, ScreenIsHandedBackAsItWasFound) {
  testing::StartViewer(Text());
  EXPECT_TRUE(platform::IsScreenOwnedByProgram());
  frame::RestoreDosScreen();
  EXPECT_FALSE(platform::IsScreenOwnedByProgram());
  EXPECT_EQ(platform::ConsoleAttr(), 0x07);
  EXPECT_EQ(testing::CellChar(1, 1), ' ');
  EXPECT_EQ(testing::CellAttr(1, 1), 0x07);
}

// One machine as it stands before start-up, and what must be true during viewing and after the
// screen is handed back.
struct ScreenCase {
  const char* name;
  platform::Adapter adapter;
  int rows;             // rows the machine starts with
  std::uint8_t mode;    // BIOS mode left by whatever ran before; 0xFF: the machine's own
  int screen_rows;      // ScreenRows after start-up
  std::uint8_t mode_after;
  std::uint8_t restored_attr;  // the console's attribute once the screen is handed back
};

void PrintTo(const ScreenCase& c, std::ostream* out) { *out << c.name; }

class TextScreenTest : public ::testing::TestWithParam<ScreenCase> {};

// Only a mode above 7 is replaced by mode 3; the rows and the console's
// attribute of a text mode are kept and handed back.
TEST_P(TextScreenTest, TakesTheScreenAsFoundUnlessItIsAGraphicsMode) {
  const ScreenCase& c = GetParam();
  testing::ViewerDocument doc = Text();
  doc.adapter = c.adapter;
  doc.rows = c.rows;
  testing::LoadDocument(doc);
  // The mode is changed after the load, and the console is started again so that it takes up the
  // new mode as if an earlier program had left it.
  if (c.mode != 0xFF) {
    platform::SetVideoMode(c.mode);
    platform::StartConsole();
  }
  // A marker colour: it comes back at the end if the screen was kept, and is 0x07 if the mode had
  // to be set anew.
  platform::SetConsoleAttr(0x4E);
  InitViewer();
  EXPECT_EQ(document::Display().ScreenRows, c.screen_rows);
  EXPECT_EQ(platform::VideoBios().mode, c.mode_after);
  EXPECT_EQ(RowText(c.screen_rows).substr(0, 3), " L:") << "the status row is the last row";
  frame::RestoreDosScreen();
  EXPECT_EQ(platform::ConsoleAttr(), c.restored_attr);
  EXPECT_EQ(testing::CellAttr(1, 1), c.restored_attr);
}

// Modes 0x13 and 0x10 are above 7 and become mode 3, losing the marker attribute. Mode 4 is a
// graphics mode too, but lies below the limit and stays, as do mode 2 and the monochrome mode 7.
INSTANTIATE_TEST_SUITE_P(
    Modes, TextScreenTest,
    ::testing::Values(ScreenCase{"Vga25", platform::Adapter::VgaColour, 25, 0xFF, 25, 3, 0x4E},
                      ScreenCase{"Vga50", platform::Adapter::VgaColour, 50, 0xFF, 50, 3, 0x4E},
                      ScreenCase{"Vga43", platform::Adapter::VgaColour, 43, 0xFF, 43, 3, 0x4E},
                      ScreenCase{"Ega43", platform::Adapter::EgaColour, 43, 0xFF, 43, 3, 0x4E},
                      ScreenCase{"Mono", platform::Adapter::Mono, 25, 0xFF, 25, 7, 0x4E},
                      ScreenCase{"VgaGraphics", platform::Adapter::VgaColour, 25, 0x13, 25, 3, 0x07},
                      ScreenCase{"EgaGraphics", platform::Adapter::EgaColour, 25, 0x10, 25, 3, 0x07},
                      ScreenCase{"CgaGraphicsStays", platform::Adapter::Cga, 25, 0x04, 25, 4, 0x4E},
                      ScreenCase{"Mode2Stays", platform::Adapter::Cga, 25, 0x02, 25, 2, 0x4E}),
    [](const ::testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

// An adapter, the class the frame code should give it, and the blink state expected while the
// viewer has the screen.
struct AdapterCase {
  const char* name;
  platform::Adapter adapter;
  std::uint8_t adapter_class;
  bool cga_blink_fix;
  bool blink_while_viewing;
};

void PrintTo(const AdapterCase& c, std::ostream* out) { *out << c.name; }

class AdapterClassTest : public ::testing::TestWithParam<AdapterCase> {};

// Blink is read from the BIOS state, both during viewing and after the hand-back; the second check
// holds for every adapter, whether or not blink was turned off.
TEST_P(AdapterClassTest, BlinkIsOffWhileViewingAndOnAgainAfter) {
  const AdapterCase& c = GetParam();
  testing::ViewerDocument doc = Text();
  doc.adapter = c.adapter;
  testing::StartViewer(doc);
  EXPECT_EQ(frame::AdapterClass(), c.adapter_class);
  EXPECT_EQ(frame::Screen().CgaBlinkFix, c.cga_blink_fix);
  EXPECT_EQ(platform::VideoBios().blink_enabled, c.blink_while_viewing);
  frame::RestoreDosScreen();
  EXPECT_TRUE(platform::VideoBios().blink_enabled);
}

// The class follows the display rather than the card: a VGA or EGA with a monochrome display
// counts as AdapterMono and keeps its blink. Only the CGA sets CgaBlinkFix.
INSTANTIATE_TEST_SUITE_P(
    Adapters, AdapterClassTest,
    ::testing::Values(AdapterCase{"Vga", platform::Adapter::VgaColour, toolkit::AdapterEgaVga, false, false},
                      AdapterCase{"Mcga", platform::Adapter::McgaColour, toolkit::AdapterEgaVga, false, false},
                      AdapterCase{"Ega", platform::Adapter::EgaColour, toolkit::AdapterEgaVga, false, false},
                      AdapterCase{"Cga", platform::Adapter::Cga, toolkit::AdapterCga, true, false},
                      AdapterCase{"VgaMonoDisplay", platform::Adapter::VgaMono, toolkit::AdapterMono, false, true},
                      AdapterCase{"EgaMonoDisplay", platform::Adapter::EgaMono, toolkit::AdapterMono, false, true},
                      AdapterCase{"Mono", platform::Adapter::Mono, toolkit::AdapterMono, false, true}),
    [](const ::testing::TestParamInfo<AdapterCase>& info) { return std::string(info.param.name); });

// The q is scripted before RunMain because the call ends the process; the text on stderr shows
// that it left through the exit procedures.
TEST(RunMainDeathTest, EndsWithCodeZeroThroughTheExitChain) {
  EXPECT_EXIT(
      {
        testing::LoadDocument(Text());
        platform::SetExitProc([] { std::fputs("chain ran", stderr); });
        testing::Script({Plain('q')});
        RunMain();
      },
      ::testing::ExitedWithCode(0), "chain ran");
}

// The counting procedure is installed first and the swap exit over it, so running the chain must
// reach both: the store is released and the counter stands at exactly 1.
TEST(SwapExit, HeadsTheChainAndPutsTheOldProcedureBack) {
  testing::LoadDocument(Text());
  static int earlier_runs = 0;
  // Set again on each run, since the static keeps its value when the test is repeated in one
  // process.
  earlier_runs = 0;
  platform::SetExitProc([] { ++earlier_runs; });
  launcher::InstallSwapExit();
  EXPECT_EQ(platform::GetExitProc(), &launcher::ExitSwapUnit);
  // The launcher swaps from the load image up to the heap top.
  ASSERT_TRUE(launcher::InitSwap(platform::HeapPointer(), "qzswap1.$$$"));
  EXPECT_FALSE(launcher::InitSwap(platform::HeapPointer(), "qzswap1.$$$")) << "a prepared store is not prepared twice";
  platform::RunExitChain();
  EXPECT_EQ(earlier_runs, 1);
  EXPECT_FALSE(launcher::SwapCore().StoreReady) << "the store is released at the end";
}

}  // namespace
}  // namespace viewer
