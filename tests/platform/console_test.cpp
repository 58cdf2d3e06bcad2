/*
 * Runs the text console against the emulated machine and checks the result in video memory, the
 * BIOS cursor and the recording headless terminal. The fixture brings up a fresh VGA machine for
 * each test, and a test that needs another adapter calls Start again before it touches the
 * console. Console positions are 1-based and relative to the window, while the BIOS cursor is
 * 0-based and relative to the screen, so many expectations differ by the window's origin. Later
 * tests cover text modes, the keyboard, and output once the screen has been handed back to DOS.
 */
#include "platform/port_functions.h"
#include "platform/runtime/console.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/bios/keyboard.h"
#include "platform/bios/video_bios.h"
#include "platform/cpu.h"
#include "platform/machine/machine.h"
#include "platform/memory.h"
#include "platform/runtime/console_control.h"
#include "platform/terminal/recorder.h"
#include "tests/support/case_names.h"
#include "tests/support/print_adapter.h"

namespace platform {
namespace {

class ConsoleTest : public testing::Test {
 protected:
  void SetUp() override { Start(Adapter::VgaColour); }

  // The order matters: the adapter is chosen after the reset and before the machine starts, and
  // the console starts last, on the machine that is then running. A second call within a test
  // discards the screen, window and attribute set so far.
  static void Start(Adapter adapter) {
    ResetMachine();
    Settings().adapter = adapter;
    StartMachine();
    StartConsole();
  }

  static std::uint16_t Segment() { return VideoSegmentOfMode(VideoBios().mode); }
  // 1-based screen position.
  static std::uint8_t CharAt(int x, int y) {
    // A row takes 160 bytes, two for each of 80 cells: the character, then its attribute. Position
    // (5, 3) is at offset 2 * 160 + 4 * 2 = 328, with its attribute at 329.
    return PeekByte(Segment(), static_cast<std::uint16_t>((y - 1) * 160 + (x - 1) * 2));
  }
  static std::uint8_t AttrAt(int x, int y) {
    return PeekByte(Segment(), static_cast<std::uint16_t>((y - 1) * 160 + (x - 1) * 2 + 1));
  }
  static std::string RowText(int y, int x1, int x2) {
    std::string text;
    for (int x = x1; x <= x2; ++x) text += static_cast<char>(CharAt(x, y));
    return text;
  }
  // Fills every row with its own letter.
  static void FillRows() {
    // Row 1 gets 'a' and row 25 gets 'y', so a letter found later tells which row it came from.
    // The high byte of the word is the attribute, 07h.
    for (int y = 1; y <= 25; ++y)
      for (int x = 1; x <= 80; ++x)
        PokeWord(Segment(), static_cast<std::uint16_t>((y - 1) * 160 + (x - 1) * 2),
                 static_cast<std::uint16_t>(0x0700 | ('a' + y - 1)));
  }
  static CursorPosition BiosCursor() { return VideoBios().cursor[0]; }
};

TEST_F(ConsoleTest, StartsWithTheWholeScreenAndTheAttributeUnderTheCursor) {
  Start(Adapter::VgaColour);
  // The window's bottom row is reported 0-based, so 25 rows give 24.
  EXPECT_EQ(ConsoleWindowBottom(), 24);
  EXPECT_EQ(ConsoleAttr(), 0x07);
  EXPECT_EQ(ConsoleMode(), ModeColour80);
  EXPECT_FALSE(ConsoleSnowCheck());
}

TEST_F(ConsoleTest, SnowCheckOnlyOnTheCgaInColourModes) {
  Start(Adapter::Cga);
  EXPECT_TRUE(ConsoleSnowCheck());
  Start(Adapter::Mono);
  EXPECT_FALSE(ConsoleSnowCheck());
  Start(Adapter::EgaColour);
  EXPECT_FALSE(ConsoleSnowCheck());
  Start(Adapter::McgaColour);
  EXPECT_FALSE(ConsoleSnowCheck());
}

TEST_F(ConsoleTest, GotoIsRelativeToTheWindowAndIgnoresOutsidePositions) {
  ConsoleWindow(11, 6, 30, 10);
  EXPECT_EQ(ConsoleWhereX(), 1);
  EXPECT_EQ(ConsoleWhereY(), 1);
  // The window's corner (11, 6) is column 10, row 5 for the BIOS.
  EXPECT_EQ(BiosCursor().column, 10);
  EXPECT_EQ(BiosCursor().row, 5);
  // The window has 20 columns and 5 rows, so this is its last cell: screen position (30, 10), or
  // (29, 9) for the BIOS.
  ConsoleGotoXY(20, 5);
  EXPECT_EQ(BiosCursor().column, 29);
  EXPECT_EQ(BiosCursor().row, 9);
  // One step past the right edge, past the bottom, before the left edge and above the top; after
  // each the cursor must still be in the last cell.
  for (auto [x, y] : {std::pair{21, 1}, {1, 6}, {0, 1}, {1, 0}}) {
    ConsoleGotoXY(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y));
    EXPECT_EQ(ConsoleWhereX(), 20) << x << "," << y;
    EXPECT_EQ(ConsoleWhereY(), 5) << x << "," << y;
  }
}

TEST_F(ConsoleTest, InvalidWindowIsIgnored) {
  ConsoleWindow(1, 2, 80, 24);
  // In turn: left edge 0, right edge 81, bottom row 26, left beyond right, top below bottom. The
  // bottom stays at 23, from the valid window set before the loop.
  for (auto w : {std::array<int, 4>{0, 1, 80, 25}, {1, 1, 81, 25}, {1, 1, 80, 26}, {10, 1, 9, 25}, {1, 5, 80, 4}}) {
    ConsoleWindow(static_cast<std::uint8_t>(w[0]), static_cast<std::uint8_t>(w[1]), static_cast<std::uint8_t>(w[2]),
                  static_cast<std::uint8_t>(w[3]));
    EXPECT_EQ(ConsoleWindowBottom(), 23);
  }
}

TEST_F(ConsoleTest, WriteUsesConsoleAttrAndMovesTheBiosCursor) {
  SetConsoleAttr(0x1F);
  ConsoleGotoXY(5, 3);
  ConsoleWrite("Hi");
  EXPECT_EQ(RowText(3, 5, 6), "Hi");
  EXPECT_EQ(AttrAt(5, 3), 0x1F);
  EXPECT_EQ(ConsoleWhereX(), 7);
  EXPECT_EQ(BiosCursor().column, 6);
}

TEST_F(ConsoleTest, WriteIntoTheLastColumnWrapsAtOnce) {
  ConsoleWindow(1, 1, 80, 25);
  ConsoleGotoXY(79, 3);
  ConsoleWrite("xy");
  EXPECT_EQ(RowText(3, 79, 80), "xy");
  // The cursor moves to the next row as soon as column 80 is filled, without waiting for another
  // character.
  EXPECT_EQ(ConsoleWhereX(), 1);
  EXPECT_EQ(ConsoleWhereY(), 4);
}

TEST_F(ConsoleTest, WrapAndScrollStayInsideTheWindow) {
  FillRows();
  ConsoleWindow(11, 2, 15, 4);  // 5 columns, 3 rows
  // Window position (4, 2) is screen position (14, 3), which leaves room for two characters in
  // that row.
  ConsoleGotoXY(4, 2);
  ConsoleWrite("12345678");  // 2 on the second row, 5 on the last (wraps), 1 more scrolls
  // Rows 2..4 of the window moved up by one; outside untouched.
  EXPECT_EQ(RowText(2, 11, 15), "ccc12");
  EXPECT_EQ(RowText(3, 11, 15), "34567");
  EXPECT_EQ(RowText(4, 11, 15), "8    ");
  // Columns 10 and 16 and rows 1 and 5 border the window, so a scroll that reached too far would
  // change a letter here.
  EXPECT_EQ(RowText(2, 10, 10), "b");
  EXPECT_EQ(RowText(2, 16, 16), "b");
  EXPECT_EQ(RowText(1, 11, 15), "aaaaa");
  EXPECT_EQ(RowText(5, 11, 15), "eeeee");
  EXPECT_EQ(ConsoleWhereX(), 2);
  EXPECT_EQ(ConsoleWhereY(), 3);
}

TEST_F(ConsoleTest, ControlCharacters) {
  ConsoleGotoXY(10, 5);
  // The backspace returns to column 11, where 'c' replaces 'b'. CR goes to column 1 for 'd', LF
  // moves down in column 2 for 'e', and the cursor ends in column 3.
  ConsoleWrite("ab\bc\rd\ne\a");
  EXPECT_EQ(RowText(5, 1, 1), "d");
  EXPECT_EQ(RowText(5, 10, 11), "ac");
  EXPECT_EQ(RowText(6, 2, 2), "e");  // LF keeps the column
  EXPECT_EQ(ConsoleWhereX(), 3);
  EXPECT_EQ(CharAt(3, 6), ' ');  // the bell writes nothing
  ConsoleGotoXY(1, 7);
  // A backspace in the first column stays there and does not go back to the row above.
  ConsoleWrite("\b");
  EXPECT_EQ(ConsoleWhereX(), 1);
}

TEST_F(ConsoleTest, LineFeedOnTheLastRowScrolls) {
  FillRows();
  ConsoleGotoXY(1, 25);
  SetConsoleAttr(0x1E);
  ConsoleWriteLine("z");
  // 'z' replaced the first 'y' of row 25, and the scroll then carried that row up to 24. The new
  // bottom row is blank in the current attribute, not in the one that FillRows stored.
  EXPECT_EQ(RowText(24, 1, 2), "zy");
  EXPECT_EQ(CharAt(1, 25), ' ');
  EXPECT_EQ(AttrAt(1, 25), 0x1E);
  EXPECT_EQ(RowText(1, 1, 1), "b");
}

TEST_F(ConsoleTest, ClearScreenAndClearToEndOfLineInTheWindow) {
  FillRows();
  ConsoleWindow(11, 2, 15, 4);
  SetConsoleAttr(0x4F);
  ConsoleGotoXY(3, 2);
  ConsoleClearToEol();
  // The cursor is at screen position (13, 3), so columns 13 to 15 are blanked and column 16,
  // outside the window, keeps its letter.
  EXPECT_EQ(RowText(3, 11, 16), "cc   c");
  EXPECT_EQ(AttrAt(13, 3), 0x4F);
  EXPECT_EQ(ConsoleWhereX(), 3);
  ConsoleClearScreen();
  EXPECT_EQ(RowText(2, 10, 16), "b     b");
  EXPECT_EQ(RowText(4, 11, 15), "     ");
  EXPECT_EQ(RowText(5, 11, 15), "eeeee");
  EXPECT_EQ(AttrAt(15, 4), 0x4F);
  EXPECT_EQ(ConsoleWhereX(), 1);
  EXPECT_EQ(ConsoleWhereY(), 1);
}

TEST_F(ConsoleTest, InsertAndDeleteLineMoveOnlyTheWindowBelowTheCursor) {
  FillRows();
  SetConsoleAttr(0x17);
  ConsoleWindow(1, 2, 80, 24);  // the text window of the viewer
  ConsoleGotoXY(1, 1);
  // Row 2 with its 'b' is lost, rows 3 to 24 move up by one, and row 24 becomes blank in the
  // current attribute.
  ConsoleDeleteLine();
  EXPECT_EQ(CharAt(1, 1), 'a');
  EXPECT_EQ(CharAt(1, 2), 'c');
  EXPECT_EQ(CharAt(80, 23), 'x');
  EXPECT_EQ(CharAt(1, 24), ' ');
  EXPECT_EQ(AttrAt(1, 24), 0x17);
  EXPECT_EQ(CharAt(1, 25), 'y');
  ConsoleGotoXY(1, 1);
  // The blank row 24 is pushed out at the bottom, so 'c' to 'x' are back in rows 3 to 24, with a
  // blank row where 'b' was.
  ConsoleInsertLine();
  EXPECT_EQ(CharAt(1, 2), ' ');
  EXPECT_EQ(CharAt(1, 3), 'c');
  EXPECT_EQ(CharAt(1, 24), 'x');
  EXPECT_EQ(CharAt(1, 25), 'y');
  // In the middle of the window only the rows from the cursor down move.
  ConsoleGotoXY(1, 10);
  ConsoleInsertLine();
  EXPECT_EQ(CharAt(1, 10), 'j');
  EXPECT_EQ(CharAt(1, 11), ' ');
  EXPECT_EQ(CharAt(1, 12), 'k');
}

TEST_F(ConsoleTest, ScrollOnTheCgaSwitchesBlinkingBackOn) {
  Start(Adapter::Cga);
  // 09h leaves bit 5 of the CGA mode register clear, which turns blinking off. The check below can
  // then hold only if deleting a line turns it on again.
  PortOut(CgaModePort, 0x09);
  ConsoleWindow(1, 2, 80, 24);
  ConsoleDeleteLine();
  EXPECT_TRUE(CurrentScreenState().blink_enabled);
}

// `mode` is what the test asks for and `reported_mode` what ConsoleMode must return afterwards;
// they differ when the adapter cannot give the requested mode.
struct TextModeCase {
  Adapter adapter;
  std::uint16_t mode;
  int rows;
  std::uint16_t reported_mode;
};

void PrintTo(const TextModeCase& c, std::ostream* out) {
  *out << AdapterName(c.adapter) << " mode " << std::hex << c.mode << " has " << std::dec << c.rows
       << " rows reported as " << std::hex << c.reported_mode << std::dec;
}

// The 8x8 font gives 50 rows on a VGA and 43 on an EGA. The CGA stays at 25 and reports the mode
// without the font flag, and the mono adapter reports its own mode when asked for colour.
constexpr TextModeCase TextModes[] = {
    {Adapter::VgaColour, ModeColour80 + Font8x8, 50, ModeColour80 + Font8x8},
    {Adapter::EgaColour, ModeColour80 + Font8x8, 43, ModeColour80 + Font8x8},
    {Adapter::Cga, ModeColour80 + Font8x8, 25, ModeColour80},
    {Adapter::VgaColour, ModeColour80, 25, ModeColour80},
    {Adapter::VgaColour, ModeMono, 25, ModeMono},
    {Adapter::Mono, ModeColour80, 25, ModeMono},
};

class TextModeTest : public ConsoleTest, public testing::WithParamInterface<TextModeCase> {};

TEST_P(TextModeTest, ResetsWindowAndAttribute) {
  const TextModeCase& c = GetParam();
  Start(c.adapter);
  // A smaller window and another attribute come first, so that the reset has something to undo.
  ConsoleWindow(1, 2, 40, 10);
  SetConsoleAttr(0x1F);
  ConsoleTextMode(c.mode);
  EXPECT_EQ(ConsoleWindowBottom(), c.rows - 1);
  EXPECT_EQ(ConsoleAttr(), 0x07);
  EXPECT_EQ(ConsoleMode(), c.reported_mode);
  // Positions outside the window are ignored, so reaching the last cell proves that the window
  // covers the whole new screen.
  ConsoleGotoXY(80, static_cast<std::uint8_t>(c.rows));
  EXPECT_EQ(ConsoleWhereX(), 80);
  EXPECT_EQ(ConsoleWhereY(), c.rows);
}

INSTANTIATE_TEST_SUITE_P(Modes, TextModeTest, testing::ValuesIn(TextModes), test_support::CaseName());

TEST_F(ConsoleTest, ForegroundChangeKeepsTheBackground) {
  SetConsoleAttr(0x9E);
  SetConsoleForeground(15);
  // Background 1 is kept and the foreground becomes 15. The top bit of 9Eh, the blink bit, is not
  // kept: the result is 1Fh, not 9Fh.
  EXPECT_EQ(ConsoleAttr(), 0x1F);
}

TEST_F(ConsoleTest, ExtendedKeyReadsAsZeroThenItsScanCode) {
  // Each pair is a character and its scan code. A character of 0 or E0h marks an extended key,
  // which takes two reads, so these five keys need eight reads.
  ScriptKeys({{'a', 0x1E}, {0, 0x48}, {0xE0, 0x50}, {0, 0x00}, {'b', 0x30}});
  EXPECT_TRUE(ConsoleKeyPressed());
  EXPECT_EQ(ConsoleReadKey(), 'a');
  EXPECT_EQ(ConsoleReadKey(), 0);
  EXPECT_TRUE(ConsoleKeyPressed());  // the scan code is still to come
  EXPECT_EQ(ConsoleReadKey(), 0x48);
  EXPECT_EQ(ConsoleReadKey(), 0);  // a grey key's E0h prefix is an extended key too
  EXPECT_EQ(ConsoleReadKey(), 0x50);
  EXPECT_EQ(ConsoleReadKey(), 0);  // a key with scan code 0 still gives its second read
  EXPECT_EQ(ConsoleReadKey(), 0);
  EXPECT_EQ(ConsoleReadKey(), 'b');
  EXPECT_FALSE(ConsoleKeyPressed());
}

TEST_F(ConsoleTest, BellSoundsWithoutTakingACell) {
  ConsoleWrite("ab\x07" "c");
  EXPECT_EQ(terminal::HeadlessTerminal().Bells(), 1);
  EXPECT_EQ(RowText(1, 1, 3), "abc");
  // Three letters were written from column 1, so the bell did not move the cursor either.
  EXPECT_EQ(ConsoleWhereX(), 4);
}

// The screen's owner, this port's own video BIOS function; AL 2 asks.
std::uint8_t ScreenOwnerCall(std::uint8_t al) {
  // The request goes in AL and the answer comes back in AL: 1 while the program owns the screen, 0
  // after it was handed to DOS.
  Registers regs;
  regs.SetAh(port_function::VideoScreenOwner);
  regs.SetAl(al);
  Intr(0x10, regs);
  return regs.Al();
}

TEST_F(ConsoleTest, OutputAfterTheScreenIsHandedBackGoesToTheLineScreen) {
  ConsoleWrite("kept on screen");
  EXPECT_EQ(ConsoleLineOutput(), "");
  EXPECT_EQ(ScreenOwnerCall(port_function::AskScreenOwner), 1);
  ScreenOwnerCall(port_function::ScreenToDos);
  EXPECT_EQ(ScreenOwnerCall(port_function::AskScreenOwner), 0);
  EXPECT_FALSE(terminal::HeadlessTerminal().IsOpen()) << "the terminal shows its normal screen";
  ConsoleWriteLine("Executing PELLUNE");
  EXPECT_EQ(ConsoleLineOutput(), "Executing PELLUNE\r\n");
  EXPECT_EQ(RowText(1, 1, 9), "kept on s");  // video memory does not show it twice
  ConsoleWrite("\xB3\x15");  // box line and section sign in code page 437
  EXPECT_EQ(ConsoleLineOutput(), "Executing PELLUNE\r\n\u2502\u00A7");
  ScreenOwnerCall(port_function::ScreenToProgram);
  EXPECT_TRUE(terminal::HeadlessTerminal().IsOpen());
  ConsoleWrite("again");
  // Unchanged text here shows that output goes to the screen again once the program has it back.
  EXPECT_EQ(ConsoleLineOutput(), "Executing PELLUNE\r\n\u2502\u00A7");
}

TEST_F(ConsoleTest, DelayWithoutTerminalDoesNotSleep) {
  ConsoleDelay(1500);
  // The headless terminal adds up the pause instead of waiting, so the test can check the length
  // without taking that time.
  EXPECT_EQ(terminal::HeadlessTerminal().PausedMilliseconds(), 1500);
}

TEST_F(ConsoleTest, SnowFreeWritesBalanceTheInterruptMask) {
  Start(Adapter::Cga);
  // Cleared after the start, so that the count covers just the write below: one masking for each
  // of the three characters. A depth of 0 means that every masking was undone.
  ResetInterruptMask();
  ConsoleWrite("abc");
  EXPECT_EQ(InterruptMaskCount(), 3);
  EXPECT_EQ(InterruptMaskDepth(), 0);
  EXPECT_EQ(RowText(1, 1, 3), "abc");
}

}  // namespace
}  // namespace platform
