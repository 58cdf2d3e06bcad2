/*
 * Calls the machine's video BIOS through Intr(0x10) as a program would, and checks the registers
 * that come back, the state in VideoBios() and CurrentScreenState(), and the cells in video
 * memory. Tests start from a reset machine with a chosen adapter, because adapters differ in which
 * calls they answer; the case tables hold those differences. The usual proof that a call is
 * unanswered is that marks put in the registers beforehand are still there. The CGA tests also go
 * through the ports, past the BIOS.
 */
#include "platform/bios/video_bios.h"

#include <gtest/gtest.h>

#include "platform/cpu.h"
#include "platform/machine/machine.h"
#include "platform/memory.h"
#include "tests/support/case_names.h"
#include "tests/support/print_adapter.h"

namespace platform {
namespace {

// Registers not given go in as 0, so a test must pass a mark such as 5555h itself to tell an
// untouched register from one answered with 0. AH holds the function and AL its argument: 0x0601
// is function 06h with 1 line.
Registers Video(std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t cx = 0, std::uint16_t dx = 0) {
  Registers regs;
  regs.ax = ax;
  regs.bx = bx;
  regs.cx = cx;
  regs.dx = dx;
  Intr(0x10, regs);
  return regs;
}

// The order matters: the reset comes first so that it can't undo the settings, and StartMachine
// comes last because the adapter must be chosen before the BIOS starts.
void StartWith(Adapter adapter, int rows = 0) {
  ResetMachine();
  Settings().adapter = adapter;
  Settings().rows = rows;
  StartMachine();
}

// The display probes as the program makes them.
bool ProbeEgaVga() {
  // One answer out of three is enough. An MCGA is silent on 1C00h but answers the second call, an
  // EGA only the third, where CX no longer holds the FFFFh it went in with. A CGA answers none.
  if (Video(0x1C00, 0, 0x0007).Al() == 0x1C) return true;
  if (Video(0x1200, 0x0032).Al() == 0x12) return true;
  return Video(0x1200, 0x0010, 0xFFFF).cx != 0xFFFF;
}

// Asks the newest call first and falls back step by step: 1A00h settles VGA and MCGA, the EGA
// information call settles EGA, and the equipment word parts the two that remain. A CGA gives no
// answer to the first two and has equipment bits 2, so its code is 2.
int ProbeDisplayCode() {
  const Registers dcc = Video(0x1A00);
  if (dcc.Al() == 0x1A) {
    switch (dcc.Bl()) {
      case 0x00: return 0;
      case 0x01: return 1;
      case 0x04: return 6;
      case 0x05: return 5;
      case 0x07: return 7;
      case 0x08: return 8;
      case 0x0A: return 4;
      case 0x0B: return 3;
      case 0x0C: return 4;
      default: return 2;
    }
  }
  const Registers ega = Video(0x1200, 0x0010);
  // BX still as it went in means that no EGA answered; an EGA changes BL even when BH stays 0 for
  // colour.
  if (ega.bx == 0x0010) {
    Registers equipment;
    Intr(0x11, equipment);
    return ((equipment.ax >> 4) & 3) == 3 ? 1 : 2;
  }
  return ega.Bh() == 0 ? 6 : 5;
}

// What one adapter must answer. combination and ega_bh are compared only when the flag before them
// is true; the zeros elsewhere are filler.
struct AdapterCase {
  Adapter adapter;
  bool answers_1a00;
  std::uint8_t combination;  // BL of 1A00h when answered
  bool answers_ega_info;
  std::uint8_t ega_bh;       // 0 colour, 1 monochrome
  bool answers_1c00;
  bool answers_1200_32;
  int equipment_video_bits;  // bits 4-5
  bool ega_vga_present;      // what the program's probe concludes
  int display_code;
  std::uint8_t start_mode;
};

// CaseName builds the test's name from this text, as the case type has no name field, so it must
// differ between cases.
void PrintTo(const AdapterCase& c, std::ostream* out) { *out << AdapterName(c.adapter); }

// McgaMono reports a monochrome combination, yet has the equipment bits and the start mode of a
// colour adapter, unlike VgaMono, which starts in mode 7.
constexpr AdapterCase Adapters[] = {
    {Adapter::VgaColour, true, 0x08, true, 0, true, true, 2, true, 8, 3},
    {Adapter::VgaMono, true, 0x07, true, 1, true, true, 3, true, 7, 7},
    {Adapter::McgaColour, true, 0x0C, false, 0, false, true, 2, true, 4, 3},
    {Adapter::McgaMono, true, 0x0B, false, 0, false, true, 2, true, 3, 3},
    {Adapter::EgaColour, false, 0, true, 0, false, false, 2, true, 6, 3},
    {Adapter::EgaMono, false, 0, true, 1, false, false, 3, true, 5, 7},
    {Adapter::Cga, false, 0, false, 0, false, false, 2, false, 2, 3},
    {Adapter::Mono, false, 0, false, 0, false, false, 3, false, 1, 7},
};

class AdapterTest : public testing::TestWithParam<AdapterCase> {};

TEST_P(AdapterTest, AnswersTheProbesAsItsBiosDoes) {
  const AdapterCase& c = GetParam();
  StartWith(c.adapter);

  const Registers dcc = Video(0x1A00, 0x5555);
  if (c.answers_1a00) {
    EXPECT_EQ(dcc.Al(), 0x1A);
    EXPECT_EQ(dcc.Bl(), c.combination);
  } else {
    EXPECT_EQ(dcc.ax, 0x1A00);
    EXPECT_EQ(dcc.bx, 0x5555);
  }

  const Registers info = Video(0x1200, 0x0010, 0xFFFF);
  if (c.answers_ega_info) {
    EXPECT_NE(info.cx, 0xFFFF);
    EXPECT_EQ(info.Bh(), c.ega_bh);
  } else {
    EXPECT_EQ(info.bx, 0x0010);
    EXPECT_EQ(info.cx, 0xFFFF);
    EXPECT_EQ(info.ax, 0x1200);
  }

  EXPECT_EQ(Video(0x1C00, 0, 0x0007).Al() == 0x1C, c.answers_1c00);
  EXPECT_EQ(Video(0x1200, 0x0032).Al() == 0x12, c.answers_1200_32);

  Registers equipment;
  Intr(0x11, equipment);
  EXPECT_EQ((equipment.ax >> 4) & 3, c.equipment_video_bits);

  EXPECT_EQ(ProbeEgaVga(), c.ega_vga_present);
  EXPECT_EQ(ProbeDisplayCode(), c.display_code);
  // 0F00h gives the mode in AL, the columns in AH and the active page in BH.
  const Registers mode = Video(0x0F00);
  EXPECT_EQ(mode.Al(), c.start_mode);
  EXPECT_EQ(mode.Ah(), 80);
  EXPECT_EQ(mode.Bh(), 0);
}

INSTANTIATE_TEST_SUITE_P(EveryAdapter, AdapterTest, testing::ValuesIn(Adapters), test_support::CaseName());

TEST(VideoBiosTest, UnknownFunctionsLeaveRegistersUnchanged) {
  StartWith(Adapter::VgaColour);
  // Four different values, so that a register overwritten or swapped with another shows up.
  const Registers before = [] {
    Registers r;
    r.ax = 0x7F12;
    r.bx = 0x3456;
    r.cx = 0x789A;
    r.dx = 0xBCDE;
    return r;
  }();
  Registers after = before;
  Intr(0x10, after);
  EXPECT_EQ(after.ax, before.ax);
  EXPECT_EQ(after.bx, before.bx);
  EXPECT_EQ(after.cx, before.cx);
  EXPECT_EQ(after.dx, before.dx);
}

// A setting of 0 lets the terminal's height choose the largest row count that fits: on a VGA 60
// gives 50, 45 gives 43 and 30 gives 25. Any other setting is held to what the adapter can show,
// so an EGA set to 50 starts on 43.
struct RowsCase {
  Adapter adapter;
  int setting;         // Settings().rows
  int terminal_rows;   // what the terminal holds
  int start_rows;
  int rows_after_8x8;  // after a mode set and 1112h
};

// Adapters repeat in the table, so the numbers are needed to keep the test names apart.
void PrintTo(const RowsCase& c, std::ostream* out) {
  *out << AdapterName(c.adapter) << " set to " << c.setting << " rows on " << c.terminal_rows
       << " terminal rows starts on " << c.start_rows;
}

constexpr RowsCase Rows[] = {
    {Adapter::VgaColour, 0, 60, 50, 50}, {Adapter::VgaColour, 0, 45, 43, 50},
    {Adapter::VgaColour, 0, 30, 25, 50}, {Adapter::VgaColour, 25, 60, 25, 50},
    {Adapter::EgaColour, 0, 60, 43, 43}, {Adapter::EgaColour, 50, 60, 43, 43},
    {Adapter::Cga, 50, 60, 25, 25},      {Adapter::Mono, 50, 60, 25, 25},
    {Adapter::McgaColour, 50, 60, 25, 25},
};

class RowsTest : public testing::TestWithParam<RowsCase> {};

// Installs the BIOS directly instead of calling StartMachine, so that the terminal's height comes
// from the case and not from where the test runs.
TEST_P(RowsTest, StartRowsAndEightByEightFont) {
  const RowsCase& c = GetParam();
  ResetMachine();
  Settings().adapter = c.adapter;
  Settings().rows = c.setting;
  InstallVideoBios(c.terminal_rows);
  EXPECT_EQ(VideoBios().rows, c.start_rows);
  EXPECT_EQ(CurrentScreenState().rows, c.start_rows);

  // A mode set goes back to 25 rows whatever the start was. Loading the 8x8 font then gives 400 /
  // 8 = 50 rows on a VGA and 350 / 8 = 43 whole rows on an EGA, while the other adapters stay on
  // 25.
  Video(0x0003);
  EXPECT_EQ(VideoBios().rows, 25);
  Video(0x1112);
  EXPECT_EQ(VideoBios().rows, c.rows_after_8x8);
}

INSTANTIATE_TEST_SUITE_P(Adapters, RowsTest, testing::ValuesIn(Rows), test_support::CaseName());

TEST(VideoBiosTest, MonochromeAdapterStaysInMode7) {
  StartWith(Adapter::Mono);
  Video(0x0003);
  EXPECT_EQ(Video(0x0F00).Al(), 7);
  EXPECT_EQ(VideoSegmentOfMode(VideoBios().mode), MonoVideoSegment);
  EXPECT_TRUE(CurrentScreenState().monochrome);
}

TEST(VideoBiosTest, ModeSetClearsTextMemoryUnlessBit7IsSet) {
  StartWith(Adapter::VgaColour);
  // A cell no mode set would write: 'A' (41h) in attribute 1Eh. A cleared cell is 0720h, a blank
  // in attribute 07h; the last one checked below is row 24, column 79.
  PokeWord(ColourVideoSegment, 0, 0x1E41);
  Video(0x0083);
  EXPECT_EQ(PeekWord(ColourVideoSegment, 0), 0x1E41);
  Video(0x0003);
  EXPECT_EQ(PeekWord(ColourVideoSegment, 0), 0x0720);
  EXPECT_EQ(PeekWord(ColourVideoSegment, 24 * 160 + 158), 0x0720);
}

TEST(VideoBiosTest, KeepsAModeAChildLeftBehind) {
  StartWith(Adapter::VgaColour);
  // Graphics modes are reported back as set, with their own width: mode 13h has 40 columns.
  Video(0x0013);
  EXPECT_EQ(Video(0x0F00).Al(), 0x13);
  EXPECT_EQ(Video(0x0F00).Ah(), 40);
  Video(0x0012);
  EXPECT_EQ(Video(0x0F00).Al(), 0x12);
}

TEST(VideoBiosTest, CursorPositionAndShapeReadBack) {
  StartWith(Adapter::VgaColour);
  Video(0x0200, 0x0000, 0, 0x1804);  // row 24, column 4
  Video(0x0100, 0, 0x2000);          // hidden
  Registers state = Video(0x0300);
  EXPECT_EQ(state.Dh(), 24);
  EXPECT_EQ(state.Dl(), 4);
  // The shape reads back as it was set, with the hiding bit 20h in CH still there, so a program
  // can save it and restore it later.
  EXPECT_EQ(state.cx, 0x2000);
  EXPECT_EQ(state.Ch() & 0x0F, 0);
  EXPECT_EQ(state.Cl() & 0x0F, 0);
  EXPECT_TRUE(CurrentScreenState().cursor_hidden);
  EXPECT_EQ(CurrentScreenState().cursor_row, 24);
  EXPECT_EQ(CurrentScreenState().cursor_column, 4);

  Video(0x0100, 0, 0x0007);  // a full block is not hidden
  EXPECT_FALSE(CurrentScreenState().cursor_hidden);
  EXPECT_EQ(CurrentScreenState().cursor_start, 0);
  EXPECT_EQ(CurrentScreenState().cursor_end, 7);

  // Another page keeps its own position.
  Video(0x0200, 0x0100, 0, 0x0102);
  // BH chooses the page: page 0 still has row 24, column 4 after page 1 was moved to row 1, column
  // 2.
  EXPECT_EQ(Video(0x0300, 0x0000).dx, 0x1804);
  EXPECT_EQ(Video(0x0300, 0x0100).dx, 0x0102);
}

TEST(VideoBiosTest, ModeSetGivesTheModesNormalCursor) {
  StartWith(Adapter::VgaColour);
  Video(0x0100, 0, 0x2000);
  Video(0x0003);
  EXPECT_EQ(Video(0x0300).cx, 0x0607);
  StartWith(Adapter::Mono);
  EXPECT_EQ(Video(0x0300).cx, 0x0B0C);
}

// Where switch_answers is false, 1003h has no effect and blinking stays on throughout.
struct BlinkCase {
  Adapter adapter;
  bool switch_answers;  // 1003h
};

void PrintTo(const BlinkCase& c, std::ostream* out) { *out << AdapterName(c.adapter); }

constexpr BlinkCase Blink[] = {
    {Adapter::VgaColour, true}, {Adapter::EgaColour, true}, {Adapter::McgaColour, true},
    {Adapter::Cga, false},      {Adapter::Mono, false},
};

class BlinkTest : public testing::TestWithParam<BlinkCase> {};

TEST_P(BlinkTest, BlinkSwitchThroughTheBios) {
  StartWith(GetParam().adapter);
  EXPECT_TRUE(CurrentScreenState().blink_enabled);
  Video(0x1003, 0x0000);
  EXPECT_EQ(CurrentScreenState().blink_enabled, !GetParam().switch_answers);
  Video(0x1003, 0x0001);
  EXPECT_TRUE(CurrentScreenState().blink_enabled);
}

INSTANTIATE_TEST_SUITE_P(Adapters, BlinkTest, testing::ValuesIn(Blink), test_support::CaseName());

TEST(CgaPortsTest, ModeRegisterSwitchesBlinkAndScrollSwitchesItBackOn) {
  StartWith(Adapter::Cga);
  // Bit 5 (20h) of the mode register is the blink switch, the only difference between 09h and 29h.
  PortOut(CgaModePort, 0x09);
  EXPECT_FALSE(CurrentScreenState().blink_enabled);
  PortOut(CgaModePort, 0x29);
  EXPECT_TRUE(CurrentScreenState().blink_enabled);
  PortOut(CgaModePort, 0x09);
  Video(0x0601, 0x0700, 0x0100, 0x174F);  // the BIOS scroll rewrites the mode register
  EXPECT_TRUE(CurrentScreenState().blink_enabled);
}

TEST(CgaPortsTest, ModeRegisterExistsOnlyOnTheCga) {
  StartWith(Adapter::VgaColour);
  PortOut(CgaModePort, 0x09);
  EXPECT_TRUE(CurrentScreenState().blink_enabled);
}

// A program waiting for retrace loops until a status bit changes, so a constant status would hang
// it. Within 16 reads bit 0 must be seen both clear and set, and bit 3 set at least once.
TEST(CgaPortsTest, StatusBitsMoveSoRetraceWaitsEnd) {
  StartWith(Adapter::Cga);
  bool saw_display_enable[2] = {false, false};
  bool saw_vertical = false;
  for (int i = 0; i < 16; ++i) {
    const std::uint8_t status = PortIn(CgaStatusPort);
    saw_display_enable[status & 1] = true;
    saw_vertical |= (status & 0x08) != 0;
  }
  EXPECT_TRUE(saw_display_enable[0]);
  EXPECT_TRUE(saw_display_enable[1]);
  EXPECT_TRUE(saw_vertical);
}

class ScrollTest : public testing::Test {
 protected:
  // Each row is filled with a letter of its own, 'A' in row 0 to 'Y' in row 24, so a cell tells
  // which row it came from.
  void SetUp() override {
    StartWith(Adapter::VgaColour);
    for (int row = 0; row < 25; ++row)
      for (int column = 0; column < 80; ++column) PokeWord(ColourVideoSegment, Offset(row, column), Cell(row));
  }
  static std::uint16_t Offset(int row, int column) { return static_cast<std::uint16_t>(row * 160 + column * 2); }
  static std::uint16_t Cell(int row) { return static_cast<std::uint16_t>(0x0700 | ('A' + row)); }
  static std::uint16_t At(int row, int column) { return PeekWord(ColourVideoSegment, Offset(row, column)); }
};

TEST_F(ScrollTest, UpMovesOnlyTheWindowAndBlanksInTheGivenAttribute) {
  Video(0x0601, 0x1E00, 0x0105, 0x0309);  // rows 1..3, columns 5..9, one line
  // Rows 2 and 3 move up to 1 and 2; the freed row 3 gets blanks (20h) in the attribute from BH,
  // 1Eh.
  EXPECT_EQ(At(1, 5), Cell(2));
  EXPECT_EQ(At(2, 9), Cell(3));
  EXPECT_EQ(At(3, 5), 0x1E20);
  EXPECT_EQ(At(3, 9), 0x1E20);
  EXPECT_EQ(At(1, 4), Cell(1));   // left of the window
  EXPECT_EQ(At(3, 10), Cell(3));  // right of it
  EXPECT_EQ(At(4, 5), Cell(4));   // below it
}

TEST_F(ScrollTest, DownAndWholeWindowClear) {
  // Down by one in rows 2 to 24: the freed line is now the top one, row 24 takes what row 23 held,
  // and row 1 above the window stays.
  Video(0x0701, 0x0700, 0x0200, 0x184F);
  EXPECT_EQ(At(2, 0), 0x0720);
  EXPECT_EQ(At(3, 0), Cell(2));
  EXPECT_EQ(At(24, 79), Cell(23));
  EXPECT_EQ(At(1, 0), Cell(1));
  Video(0x0600, 0x7000, 0x0000, 0xFFFF);  // count 0, corner past the screen: all of it
  EXPECT_EQ(At(0, 0), 0x7020);
  EXPECT_EQ(At(24, 79), 0x7020);
}

TEST(ScreenStateTest, ReadsTheVideoMemoryOfTheMode) {
  StartWith(Adapter::VgaColour);
  EXPECT_EQ(CurrentScreenState().cells, MemoryAt(ColourVideoSegment, 0));
  EXPECT_FALSE(CurrentScreenState().monochrome);
  // The segment follows the mode, not the adapter: a colour VGA put in mode 7 shows the monochrome
  // memory.
  Video(0x0007);
  EXPECT_EQ(CurrentScreenState().cells, MemoryAt(MonoVideoSegment, 0));
  EXPECT_TRUE(CurrentScreenState().monochrome);
}

}  // namespace
}  // namespace platform
