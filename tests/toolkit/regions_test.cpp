/*
 * Checks the code that copies screen rectangles, handles the cursor and stacks windows on the text
 * screen. The usual course is to fill the screen with a pattern, take its bytes with ScreenBytes,
 * run an operation and its inverse, and compare. Heap readings taken around some windows show
 * whether closing gives the memory back. The window stack outlives a call, so the fixture closes
 * what a test leaves open. A derived fixture runs copies and a window on a CGA, where each cell is
 * copied with interrupts masked.
 */
#include "toolkit/regions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/bios/video_bios.h"
#include "platform/cpu.h"
#include "platform/machine/machine.h"
#include "platform/memory.h"
#include "platform/runtime/heap.h"
#include "platform/runtime/runtime.h"
#include "tests/toolkit/screen_helpers.h"
#include "tests/toolkit/test_machine.h"
#include "toolkit/boxes.h"
#include "toolkit/video.h"

namespace toolkit_test {
namespace {

using platform::VideoBios;

// A row is 160 bytes, 80 cells of character and attribute. The default of 26 rows takes in one
// below the 25-row screen, so a write past the bottom edge shows up in a comparison too.
std::vector<std::uint8_t> ScreenBytes(int rows = 26) {
  const std::uint8_t* start = platform::MemoryAt(toolkit::VideoSegment(), 0);
  return std::vector<std::uint8_t>(start, start + rows * 160);
}


// The real machine, default VGA colour adapter, 25 rows.
class RegionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartTestMachine();
    FillPattern();
  }
  // Needed by tests that end with windows open, such as the one that fills the stack, and by tests
  // an ASSERT cuts short.
  void TearDown() override {
    while (toolkit::WindowCount() > 0) toolkit::CloseWindow();
  }
  // Zero-based, as the BIOS keeps it, while toolkit coordinates start at 1: a cursor set to column
  // 33 reads back here as 32.
  static std::uint8_t CursorRow() { return VideoBios().cursor[VideoBios().active_page].row; }
  static std::uint8_t CursorColumn() { return VideoBios().cursor[VideoBios().active_page].column; }
};

TEST_F(RegionsTest, SaveAndRestoreRectPutCellsBackExactly) {
  struct Case {
    std::uint8_t x1, y1, x2, y2;
  };
  for (const Case& c : {Case{5, 3, 9, 6}, Case{40, 12, 40, 12}, Case{1, 1, 80, 25}, Case{75, 24, 80, 25}}) {
    FillPattern();
    const auto before = ScreenBytes();
    // Two guard bytes follow the cells. The rectangle from (5, 3) to (9, 6) has 5 x 4 cells, or 40
    // bytes, so last is 38 and buf[40] must still be 0xEE.
    std::vector<std::uint8_t> buf((c.x2 - c.x1 + 1) * (c.y2 - c.y1 + 1) * 2 + 2, 0xEE);
    toolkit::SaveRect(c.x1, c.y1, c.x2, c.y2, buf.data());
    // Row-major, no gaps: cell (x, y) at (y - y1) * width + (x - x1).
    const int width = c.x2 - c.x1 + 1;
    const std::size_t last = static_cast<std::size_t>((c.y2 - c.y1) * width + (c.x2 - c.x1)) * 2;
    EXPECT_EQ(buf[last], static_cast<std::uint8_t>(CharAt(c.x2, c.y2)));
    EXPECT_EQ(buf[last + 1], AttrAt(c.x2, c.y2));
    EXPECT_EQ(buf[last + 2], 0xEE) << "nothing written past the rectangle's cells";

    // Wrecks the rectangle first; otherwise a RestoreRect that did nothing would pass.
    toolkit::FillBoxWithChar(c.x1, c.y1, c.x2, c.y2, 0, 0, '?');
    toolkit::RestoreRect(c.x1, c.y1, c.x2, c.y2, buf.data());
    EXPECT_EQ(ScreenBytes(), before) << int(c.x1) << "," << int(c.y1);
  }
}

TEST_F(RegionsTest, FillBoxWithCharBlanksTheWholeScreen) {
  // One row more than the box covers, so that the cell below it has a known attribute: (1, 26)
  // gets 1 * 7 + 26 = 33, which is not 0x07.
  FillPattern(26);
  toolkit::FillBoxWithChar(1, 1, 80, 25, 7, 0, ' ');
  for (int y = 1; y <= 25; ++y)
    for (int x = 1; x <= 80; ++x) {
      ASSERT_EQ(CharAt(x, y), ' ') << x << "," << y;
      ASSERT_EQ(AttrAt(x, y), 0x07) << x << "," << y;
    }
  EXPECT_NE(AttrAt(1, 26), 0x07) << "nothing below the box";
}

TEST_F(RegionsTest, ScreenCharIgnoresTheAttribute) {
  for (std::uint8_t attr : {0x00, 0x07, 0x8F, 0xFF}) {
    PutCell(12, 7, '\xB1', attr);
    EXPECT_EQ(toolkit::GetScreenChar(12, 7), '\xB1');
    std::uint8_t got_attr = 0;
    char got_char = 0;
    toolkit::ReadScreenCell(12, 7, got_attr, got_char);
    EXPECT_EQ(got_attr, attr);
    EXPECT_EQ(got_char, '\xB1');
  }
}

TEST_F(RegionsTest, CursorShapeThroughTheBios) {
  struct Case {
    std::uint8_t top, bottom;
    std::uint16_t cx;
  };
  // CX carries the top scan line in its high byte and the bottom one in its low byte, so 12 and 13
  // give 0x0C0D. The pair 0, 0 is special: it becomes 0x2000, the bit that turns the cursor off.
  for (const Case& c : {Case{0, 0, 0x2000}, Case{0, 7, 0x0007}, Case{6, 7, 0x0607}, Case{12, 13, 0x0C0D}}) {
    toolkit::SetCursorShape(c.top, c.bottom);
    EXPECT_EQ(VideoBios().cursor_shape, c.cx) << int(c.top) << "," << int(c.bottom);
  }
  toolkit::ShowCursor();
  EXPECT_EQ(VideoBios().cursor_shape, 0x0607);
  toolkit::HideCursor();
  EXPECT_EQ(VideoBios().cursor_shape, 0x2000);
  std::uint8_t x = 0, y = 0, top = 9, bottom = 9;
  // A hidden cursor reads back as 0, 0, the same pair that hides it in SetCursorShape, so a saved
  // state can be put back without a separate flag. The starting 9s show that both values were
  // written.
  toolkit::GetCursorState(x, y, top, bottom);
  EXPECT_EQ(top, 0);
  EXPECT_EQ(bottom, 0);
}

TEST_F(RegionsTest, BiosCursorPositionIsOneBased) {
  toolkit::SetCursorPos(1, 1);
  EXPECT_EQ(CursorRow(), 0);
  EXPECT_EQ(CursorColumn(), 0);
  toolkit::SetCursorPos(80, 25);
  EXPECT_EQ(CursorRow(), 24);
  EXPECT_EQ(CursorColumn(), 79);
  std::uint8_t x = 0, y = 0, top = 0, bottom = 0;
  toolkit::SetCursorShape(6, 7);
  toolkit::GetCursorState(x, y, top, bottom);
  EXPECT_EQ(x, 80);
  EXPECT_EQ(y, 25);
  EXPECT_EQ(top, 6);
  EXPECT_EQ(bottom, 7);
}

TEST(RegionsStartTest, NormalCursorByVideoSegment) {
  struct Case {
    platform::Adapter adapter;
    std::uint8_t start;
    std::uint16_t shown;
  };
  for (const Case& c : {Case{platform::Adapter::Mono, 12, 0x0C0D}, Case{platform::Adapter::VgaColour, 6, 0x0607},
                        Case{platform::Adapter::Cga, 6, 0x0607}}) {
    StartTestMachine(c.adapter);
    EXPECT_EQ(toolkit::NormalCursorStart(), c.start);
    EXPECT_EQ(toolkit::ShadowFore(), 3);
    EXPECT_EQ(toolkit::ShadowBack(), 0);
    EXPECT_EQ(toolkit::WindowCount(), 0);
    toolkit::ShowCursor();
    EXPECT_EQ(VideoBios().cursor_shape, c.shown);
  }
  app::ResetFloors();
}

TEST_F(RegionsTest, WindowSavesItsRectangleAndCursorAndRestoresBoth) {
  toolkit::SetCursorPos(33, 4);
  toolkit::HideCursor();
  const auto before = ScreenBytes();
  const std::uint32_t heap_free = platform::HeapAvailable();

  toolkit::OpenWindow(8, 6, 72, 20, 15, 1, 1);
  ASSERT_EQ(toolkit::WindowCount(), 1);
  // The record (12 bytes) and 65 x 15 cells, in 8-byte heap units.
  EXPECT_EQ(heap_free - platform::HeapAvailable(), 16u + 1952u);
  const toolkit::SavedWindow saved = toolkit::ReadSavedWindow(toolkit::WindowStack()[0]);
  EXPECT_EQ(saved.SavedX1, 8);
  EXPECT_EQ(saved.SavedY1, 6);
  EXPECT_EQ(saved.SavedX2, 72);
  EXPECT_EQ(saved.SavedY2, 20);
  EXPECT_EQ(saved.SavedCursorX, 33);
  EXPECT_EQ(saved.SavedCursorY, 4);
  EXPECT_EQ(saved.SavedCursorStart, 0);
  EXPECT_EQ(saved.SavedCursorEnd, 0);
  // The saved cells are the screen as it was, in DOS memory.
  const std::uint8_t* cells = platform::MemoryAt(saved.SavedCells);
  EXPECT_EQ(cells[0], before[CellOffset(8, 6)]);
  // The attribute of the last saved cell: index 974, byte 1,949, which belongs to the bottom right
  // corner.
  EXPECT_EQ(cells[(65 * 15 - 1) * 2 + 1], before[CellOffset(72, 20) + 1]);
  // The frame stands one column in from the window's edge, so the corner is in column 9 while
  // column 8 just takes the window's colour, 15 on 1.
  EXPECT_EQ(CharAt(9, 6), '\xDA');
  EXPECT_EQ(AttrAt(8, 6), 0x1F);
  EXPECT_NE(ScreenBytes(), before);

  // Whatever the owner does meanwhile disappears on close.
  toolkit::WriteAttrStr(20, 10, 0x4F, "scribble");
  toolkit::SetCursorPos(1, 25);
  toolkit::ShowCursor();

  toolkit::CloseWindow();
  EXPECT_EQ(toolkit::WindowCount(), 0);
  EXPECT_EQ(platform::HeapAvailable(), heap_free);
  EXPECT_EQ(ScreenBytes(), before);
  EXPECT_EQ(CursorColumn(), 32);
  EXPECT_EQ(CursorRow(), 3);
  EXPECT_EQ(VideoBios().cursor_shape, 0x2000) << "hidden before, hidden after";
}

TEST_F(RegionsTest, ShadowedWindowSavesAndRecoloursTheShadow) {
  const auto before = ScreenBytes();
  const std::uint32_t heap_free = platform::HeapAvailable();
  toolkit::OpenWindow(10, 5, 30, 12, 15, 1, 6);
  // The buffer takes in the shadow: 22 x 9 cells.
  EXPECT_EQ(heap_free - platform::HeapAvailable(), 16u + 400u);
  const toolkit::SavedWindow saved = toolkit::ReadSavedWindow(toolkit::WindowStack()[0]);
  EXPECT_EQ(saved.SavedX1, 9);
  EXPECT_EQ(saved.SavedY1, 5);
  EXPECT_EQ(saved.SavedX2, 30);
  EXPECT_EQ(saved.SavedY2, 13);

  EXPECT_EQ(CharAt(11, 5), '\xDA') << "style 6 draws a single frame";
  for (int y = 1; y <= 26; ++y) {
    for (int x = 1; x <= 80; ++x) {
      const bool in_window = x >= 10 && x <= 30 && y >= 5 && y <= 12;
      // The shadow is the window moved one cell left and one down, less the part the window
      // covers. The corners (9, 5) and (30, 13) are therefore saved but not recoloured, and fall
      // to the unchanged check below.
      const bool shadow = (x == 9 && y >= 6 && y <= 13) || (y == 13 && x >= 10 && x <= 29);
      const std::size_t at = CellOffset(x, y);
      if (shadow) {
        EXPECT_EQ(AttrAt(x, y), 0x03) << x << "," << y;
        EXPECT_EQ(CharAt(x, y), static_cast<char>(before[at])) << "shadow keeps the character";
      } else if (!in_window) {
        ASSERT_EQ(AttrAt(x, y), before[at + 1]) << x << "," << y;
      }
    }
  }
  toolkit::CloseWindow();
  EXPECT_EQ(ScreenBytes(), before);
  EXPECT_EQ(platform::HeapAvailable(), heap_free);
}

TEST_F(RegionsTest, ShadowedStyleAtColumnOneIsThePlainWindow) {
  const auto before = ScreenBytes();
  toolkit::OpenWindow(1, 5, 30, 12, 15, 1, 1);
  // The picture of style 1 is the reference. Closing it before the next window opens puts the
  // background back, so both are drawn over the same cells. With column 1 as the left edge there
  // is no room for a shadow, and style 6 must match it.
  const auto plain = ScreenBytes();
  toolkit::CloseWindow();

  toolkit::OpenWindow(1, 5, 30, 12, 15, 1, 6);
  const toolkit::SavedWindow saved = toolkit::ReadSavedWindow(toolkit::WindowStack()[0]);
  EXPECT_EQ(saved.SavedX1, 1);
  EXPECT_EQ(saved.SavedY2, 12);
  EXPECT_EQ(ScreenBytes(), plain);
  toolkit::CloseWindow();
  EXPECT_EQ(ScreenBytes(), before);
}

// The window style is the low byte of the argument, for the frame as for the shadow.
TEST_F(RegionsTest, WindowFrameFromTheStylesLowByte) {
  struct Case {
    std::int16_t style;
    char top_left, bottom_right;  // one column in from the window's edges
    bool shadow;
  };
  // As a 16-bit value -255 is 0xFF01, so its low byte is 1 and it draws the single frame. Low byte
  // 0 gives a blank frame, 0xB1 serves as the frame character itself, and 0x106 acts as style 6
  // with its shadow.
  const Case cases[] = {
      {1, '\xDA', '\xD9', false},     {0x101, '\xDA', '\xD9', false}, {-255, '\xDA', '\xD9', false},
      {2, '\xC9', '\xBC', false},     {0x102, '\xC9', '\xBC', false}, {0, ' ', ' ', false},
      {0x100, ' ', ' ', false},        {0xB1, '\xB1', '\xB1', false},  {0x1B1, '\xB1', '\xB1', false},
      {0x106, '\xDA', '\xD9', true},
  };
  for (const Case& c : cases) {
    FillPattern();
    const auto before = ScreenBytes();
    toolkit::OpenWindow(20, 5, 40, 10, 15, 1, c.style);
    EXPECT_EQ(CharAt(21, 5), c.top_left) << c.style;
    EXPECT_EQ(CharAt(39, 10), c.bottom_right) << c.style;
    // The topmost shadow cell beside the window. The pattern gives it 19 * 7 + 6 = 139, so 0x03
    // there can only come from the shadow.
    EXPECT_EQ(AttrAt(19, 6) == 0x03, c.shadow) << c.style;
    toolkit::CloseWindow();
    EXPECT_EQ(ScreenBytes(), before) << c.style;
  }
}

TEST_F(RegionsTest, WindowsCloseNewestFirst) {
  toolkit::SetCursorPos(5, 5);
  toolkit::SetCursorShape(6, 7);
  const auto before = ScreenBytes();
  const std::uint32_t heap_free = platform::HeapAvailable();
  toolkit::OpenWindow(5, 3, 40, 15, 15, 1, 7);
  const auto with_first = ScreenBytes();
  toolkit::SetCursorPos(60, 20);
  toolkit::HideCursor();
  toolkit::OpenWindow(20, 8, 70, 22, 0, 7, 2);
  EXPECT_EQ(toolkit::WindowCount(), 2);

  toolkit::CloseWindow();
  EXPECT_EQ(ScreenBytes(), with_first);
  EXPECT_EQ(CursorColumn(), 59);
  EXPECT_EQ(VideoBios().cursor_shape, 0x2000);
  toolkit::CloseWindow();
  EXPECT_EQ(ScreenBytes(), before);
  EXPECT_EQ(CursorColumn(), 4);
  EXPECT_EQ(CursorRow(), 4);
  EXPECT_EQ(VideoBios().cursor_shape, 0x0607);
  EXPECT_EQ(platform::HeapAvailable(), heap_free);
}

TEST_F(RegionsTest, CloseWithNoWindowChangesNothing) {
  toolkit::SetCursorPos(7, 8);
  toolkit::SetCursorShape(6, 7);
  const auto before = ScreenBytes();
  // With an empty stack there is no record to restore from, so the count must stay at 0 and the
  // cursor where it is.
  toolkit::CloseWindow();
  EXPECT_EQ(toolkit::WindowCount(), 0);
  EXPECT_EQ(ScreenBytes(), before);
  EXPECT_EQ(CursorColumn(), 6);
  EXPECT_EQ(VideoBios().cursor_shape, 0x0607);
}

TEST_F(RegionsTest, AnEleventhWindowIsNeitherSavedNorDrawn) {
  // Each window has 11 x 5 cells and takes 112 bytes plus 16 for its record. Ten of them need
  // 1,280 of the 4,000-byte heap, so it is the count, not the memory, that stops the next one.
  for (int i = 0; i < toolkit::MaxWindows; ++i) toolkit::OpenWindow(2 + i, 2 + i, 12 + i, 6 + i, 15, 1, 1);
  ASSERT_EQ(toolkit::WindowCount(), toolkit::MaxWindows);
  const auto full = ScreenBytes();
  toolkit::OpenWindow(50, 15, 70, 20, 15, 4, 2);
  EXPECT_EQ(toolkit::WindowCount(), toolkit::MaxWindows);
  EXPECT_EQ(ScreenBytes(), full);
}

// SnowCheck on (a CGA): copies go cell by cell under the retrace wait.
class SnowRegionsTest : public RegionsTest {
 protected:
  // Does not call the base SetUp, which would start the default adapter instead of the CGA.
  void SetUp() override {
    StartTestMachine(platform::Adapter::Cga);
    ASSERT_TRUE(toolkit::SnowCheck());
    FillPattern();
    platform::ResetInterruptMask();
  }
  void TearDown() override {
    RegionsTest::TearDown();
    app::ResetFloors();
  }
};

TEST_F(SnowRegionsTest, CopiesMaskEachCellAndCountZeroCopiesNothing) {
  std::vector<std::uint8_t> buf(2 * 6, 0xEE);
  const auto before = ScreenBytes();
  // A count of zero must skip the masking as well as the copy, hence the expected mask count of 0.
  toolkit::CopyFromScreen(toolkit::GetCellAddress(1, 1), buf.data(), 0);
  toolkit::CopyToScreen(buf.data(), toolkit::GetCellAddress(1, 1), 0);
  EXPECT_EQ(platform::InterruptMaskCount(), 0);
  EXPECT_EQ(buf, std::vector<std::uint8_t>(12, 0xEE));
  EXPECT_EQ(ScreenBytes(), before);

  toolkit::SaveRect(10, 10, 12, 11, buf.data());
  // Three columns by two rows make six cells, each masked once. Depth 0 shows that every mask was
  // lifted again.
  EXPECT_EQ(platform::InterruptMaskCount(), 6);
  EXPECT_EQ(platform::InterruptMaskDepth(), 0);
  EXPECT_EQ(buf[0], static_cast<std::uint8_t>(CharAt(10, 10)));
  EXPECT_EQ(buf[11], AttrAt(12, 11));

  toolkit::FillBoxWithChar(10, 10, 12, 11, 0, 0, ' ');
  // Cleared again so that the next count covers RestoreRect alone, without the save or anything
  // the fill adds.
  platform::ResetInterruptMask();
  toolkit::RestoreRect(10, 10, 12, 11, buf.data());
  EXPECT_EQ(platform::InterruptMaskCount(), 6);
  EXPECT_EQ(platform::InterruptMaskDepth(), 0);
  EXPECT_EQ(ScreenBytes(), before);
}

TEST_F(SnowRegionsTest, WindowRoundTripOnACga) {
  const auto before = ScreenBytes();
  // Style 6 brings the shadow's extra column and row into the CGA round trip as well.
  toolkit::OpenWindow(10, 5, 30, 12, 15, 1, 6);
  toolkit::CloseWindow();
  EXPECT_EQ(ScreenBytes(), before);
  EXPECT_EQ(platform::InterruptMaskDepth(), 0);
}

TEST(RegionsCountZeroTest, PlainCopiesOfNoCellsCopyNothing) {
  StartTestMachine();
  // Makes sure the copies below take the path without the retrace wait, the counterpart of the
  // zero counts tried on the CGA.
  ASSERT_FALSE(toolkit::SnowCheck());
  FillPattern();
  std::vector<std::uint8_t> buf(4, 0xEE);
  const auto before = ScreenBytes();
  toolkit::CopyFromScreen(toolkit::GetCellAddress(1, 1), buf.data(), 0);
  toolkit::CopyToScreen(buf.data(), toolkit::GetCellAddress(1, 1), 0);
  EXPECT_EQ(buf, std::vector<std::uint8_t>(4, 0xEE));
  EXPECT_EQ(ScreenBytes(), before);
}

TEST_F(RegionsTest, ClosedWindowsGiveTheirHeapBack) {
  // Each window takes most of the 4,000-byte heap: one that was not freed
  // would make the next allocation the fatal heap error.
  const auto before = ScreenBytes();
  platform::FarPointer first_record{};
  for (int i = 0; i < 20; ++i) {
    // With its record a window takes 2,776 bytes, so two of them could not be held at once.
    toolkit::OpenWindow(5, 2, 64, 24, 15, 1, 1);  // 60 x 23 cells, 2,760 bytes
    if (i == 0) first_record = toolkit::WindowStack()[0];
    // Getting the same address every round shows that the freed space is used again from where the
    // first record lay.
    EXPECT_EQ(toolkit::WindowStack()[0], first_record);
    toolkit::CloseWindow();
  }
  EXPECT_EQ(ScreenBytes(), before);
}

using RegionsDeathTest = RegionsTest;

TEST_F(RegionsDeathTest, AWindowTheHeapCannotHoldIsTheFatalHeapError) {
  // The threadsafe style runs the test program afresh for the child, so SetUp is repeated there
  // before the window is opened. EXPECT_EXIT then wants both the exit code 203 and that number in
  // the child's error output; an OpenWindow that returned would fail the test.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // 80 x 25 cells are 4,000 bytes, more than the 4,000-byte heap has left after the record.
  EXPECT_EXIT(toolkit::OpenWindow(1, 1, 80, 25, 15, 1, 0), ::testing::ExitedWithCode(203), "203");
}

}  // namespace
}  // namespace toolkit_test
