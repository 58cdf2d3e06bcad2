/*
 * Copies rectangles of text cells between video memory and buffers, and builds a stack of windows
 * on that. OpenWindow has PushRegion save the covered cells and the cursor in DOS heap blocks,
 * then draws the frame and an optional shadow; CloseWindow pops the newest record and puts both
 * back. The shared RegionsState holds the far pointers to the records, the shadow colours and the
 * normal cursor start line. InitRegionsUnit reads the video segment, so that has to be set before
 * it runs.
 */
#include "toolkit/regions.h"

#include <cstring>
#include <string_view>

#include "platform/cpu.h"
#include "platform/runtime/console.h"
#include "platform/runtime/runtime.h"
#include "toolkit/boxes.h"
#include "toolkit/video.h"

namespace toolkit {
namespace {

constexpr std::uint8_t VideoBios = 0x10;
constexpr std::uint16_t CellBytes = 2;
// Sizes up to this limit fit in the 16 bits to which PushRegion casts them before it calls GetMem.
constexpr std::uint32_t LargestHeapBlock = 0xFFF0;
// Bit 5 of the start-line byte switches the cursor off.
constexpr std::uint16_t HiddenCursor = 0x2000;

RegionsState& State() {
  static RegionsState state;
  return state;
}

std::uint8_t Low8(int value) { return static_cast<std::uint8_t>(value & 0xFF); }

std::uint8_t GetActivePage() {
  platform::Registers regs;
  regs.SetAh(0x0F);
  platform::Intr(VideoBios, regs);
  return regs.Bh();
}

// The byte size of the cell buffer of a rectangle, counted exactly as
// SaveRect walks it (8-bit width, no rows when y1 > y2), so the buffer always
// holds what is copied into it.
std::uint32_t CellBufferBytes(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2) {
  // The result needs 32 bits: 255 columns by 255 rows take 130050 bytes. A screen of 80 by 25
  // takes 4000.
  const std::uint32_t width = Low8(x2 - x1 + 1);
  const std::uint32_t rows = y1 <= y2 ? static_cast<std::uint32_t>(y2 - y1 + 1) : 0;
  return width * rows * CellBytes;
}

// Hands copy_row the far address of a row's first cell, its byte position in the packed buffer and
// the width. With RowBytes 160 and TargetOffset 0, cell (3, 2) lies at 160 + 4 = 164. SaveRect and
// RestoreRect both go through here, so they agree on the buffer layout.
template <typename CopyRow>
void ForEachRectRow(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2, CopyRow&& copy_row) {
  const std::uint8_t width = Low8(x2 - x1 + 1);
  // An int counter lets the loop end even when y2 is 255, where a byte would wrap to 0.
  for (int row = y1; row <= y2; ++row) {
    const auto offset = static_cast<std::uint16_t>((row - 1) * RowBytes + (x1 - 1) * 2 + TargetOffset());
    const std::size_t buffer_cell = static_cast<std::size_t>(width) * static_cast<std::size_t>(row - y1);
    copy_row(platform::FarPointer{TargetSegment(), offset}, buffer_cell * CellBytes, width);
  }
}

// True when the words lie in one stretch of host memory (no wrap of the
// offset inside its segment, nor of the 1 MiB space).
bool IsContiguous(platform::FarPointer at, std::uint16_t count) {
  const std::uint32_t bytes = static_cast<std::uint32_t>(count) * CellBytes;
  // A block that ends exactly at 0x10000 still fits: offset 0xFFFE has room for one cell but not
  // for two.
  return at.offset + bytes <= 0x10000 &&
         platform::LinearAddress(at.segment, at.offset) + bytes <= platform::MemorySize;
}

void WriteRecordPointer(platform::FarPointer record, std::uint16_t field, platform::FarPointer value) {
  platform::PokeWord(record.segment, static_cast<std::uint16_t>(record.offset + field), value.offset);
  platform::PokeWord(record.segment, static_cast<std::uint16_t>(record.offset + field + 2), value.segment);
}

void WriteRecordByte(platform::FarPointer record, std::uint16_t field, std::uint8_t value) {
  platform::PokeByte(record.segment, static_cast<std::uint16_t>(record.offset + field), value);
}

std::uint8_t ReadRecordByte(platform::FarPointer record, std::uint16_t field) {
  return platform::PeekByte(record.segment, static_cast<std::uint16_t>(record.offset + field));
}

bool IsShadowStyle(std::uint8_t style) { return style >= 5 && style <= 9; }

}  // namespace

const RegionsState& Regions() { return State(); }

void ResetRegionsState() { State() = RegionsState{}; }

SavedWindow ReadSavedWindow(platform::FarPointer record) {
  SavedWindow window;
  window.SavedCells.offset =
      platform::PeekWord(record.segment, static_cast<std::uint16_t>(record.offset + SavedCellsField));
  window.SavedCells.segment =
      platform::PeekWord(record.segment, static_cast<std::uint16_t>(record.offset + SavedCellsField + 2));
  window.SavedX1 = ReadRecordByte(record, SavedX1Field);
  window.SavedY1 = ReadRecordByte(record, SavedY1Field);
  window.SavedX2 = ReadRecordByte(record, SavedX2Field);
  window.SavedY2 = ReadRecordByte(record, SavedY2Field);
  window.SavedCursorX = ReadRecordByte(record, SavedCursorXField);
  window.SavedCursorY = ReadRecordByte(record, SavedCursorYField);
  window.SavedCursorStart = ReadRecordByte(record, SavedCursorStartField);
  window.SavedCursorEnd = ReadRecordByte(record, SavedCursorEndField);
  return window;
}

void InitRegionsUnit() {
  RegionsState& s = State();
  s.ShadowBack = 0;
  s.ShadowFore = 3;
  s.NormalCursorStart = VideoSegment() == platform::MonoVideoSegment ? 12 : 6;
}

void SetCursorShape(std::uint8_t top, std::uint8_t bottom) {
  platform::Registers regs;
  regs.ax = 0x0100;
  regs.SetCh(top);
  regs.SetCl(bottom);
  if (top == 0 && bottom == 0) regs.cx = HiddenCursor;
  platform::Intr(VideoBios, regs);
}

void ShowCursor() {
  const std::uint8_t end = VideoSegment() == platform::MonoVideoSegment ? 13 : 7;
  SetCursorShape(NormalCursorStart(), end);
}

void HideCursor() { SetCursorShape(0, 0); }

void MoveCursor(std::uint8_t x, std::uint8_t y) { platform::ConsoleGotoXY(x, y); }

std::uint8_t GetCursorX() { return platform::ConsoleWhereX(); }

std::uint8_t GetCursorY() { return platform::ConsoleWhereY(); }

// The BIOS counts rows and columns from 0, hence the + 1. Masking the shape drops the hide bit:
// 0x2000 reads as (0, 0), which SetCursorShape turns into a hidden cursor again, so CloseWindow
// brings that state back too.
void GetCursorState(std::uint8_t& x, std::uint8_t& y, std::uint8_t& top, std::uint8_t& bottom) {
  platform::Registers regs;
  regs.SetAh(0x03);
  regs.SetBh(GetActivePage());
  platform::Intr(VideoBios, regs);
  x = static_cast<std::uint8_t>(regs.Dl() + 1);
  y = static_cast<std::uint8_t>(regs.Dh() + 1);
  top = regs.Ch() & 0x0F;
  bottom = regs.Cl() & 0x0F;
}

void SetCursorPos(std::uint8_t x, std::uint8_t y) {
  const std::uint8_t page = GetActivePage();
  platform::Registers regs;
  regs.SetAh(0x02);
  regs.SetBh(page);
  regs.SetDh(static_cast<std::uint8_t>(y - 1));
  regs.SetDl(static_cast<std::uint8_t>(x - 1));
  platform::Intr(VideoBios, regs);
}

// Copies count cells, so dst needs 2 * count bytes. Without the snow check a contiguous range goes
// as one block, and a range that wraps goes word by word, its offset running on at the start of
// the segment. With the snow check the words pass one at a time through SnowFreeAccess.
void CopyFromScreen(platform::FarPointer src, std::uint8_t* dst, std::uint16_t count) {
  if (!SnowCheck()) {
    if (IsContiguous(src, count)) {
      std::memmove(dst, platform::MemoryAt(src), static_cast<std::size_t>(count) * CellBytes);
      return;
    }
    for (std::uint16_t i = 0; i < count; ++i) {
      const std::uint16_t word = platform::PeekWord(src.segment, static_cast<std::uint16_t>(src.offset + i * 2));
      // The low byte is the character: 0x1F41 is stored as 0x41, then 0x1F.
      dst[i * 2] = static_cast<std::uint8_t>(word & 0xFF);
      dst[i * 2 + 1] = static_cast<std::uint8_t>(word >> 8);
    }
    return;
  }
  for (std::uint16_t i = 0; i < count; ++i) {
    std::uint16_t word = 0;
    const auto offset = static_cast<std::uint16_t>(src.offset + i * 2);
    SnowFreeAccess([&] { word = platform::PeekWord(src.segment, offset); });
    dst[i * 2] = static_cast<std::uint8_t>(word & 0xFF);
    dst[i * 2 + 1] = static_cast<std::uint8_t>(word >> 8);
  }
}

void CopyToScreen(const std::uint8_t* src, platform::FarPointer dst, std::uint16_t count) {
  if (!SnowCheck() && IsContiguous(dst, count)) {
    std::memmove(platform::MemoryAt(dst), src, static_cast<std::size_t>(count) * CellBytes);
    return;
  }
  for (std::uint16_t i = 0; i < count; ++i) {
    const auto word = static_cast<std::uint16_t>(src[i * 2] | (src[i * 2 + 1] << 8));
    const auto offset = static_cast<std::uint16_t>(dst.offset + i * 2);
    if (SnowCheck()) {
      SnowFreeAccess([&] { platform::PokeWord(dst.segment, offset, word); });
    } else {
      platform::PokeWord(dst.segment, offset, word);
    }
  }
}

void SaveRect(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2, std::uint8_t* buf) {
  ForEachRectRow(x1, y1, x2, y2, [&](platform::FarPointer screen, std::size_t at, std::uint8_t width) {
    CopyFromScreen(screen, buf + at, width);
  });
}

void RestoreRect(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2, const std::uint8_t* buf) {
  ForEachRectRow(x1, y1, x2, y2, [&](platform::FarPointer screen, std::size_t at, std::uint8_t width) {
    CopyToScreen(buf + at, screen, width);
  });
}

void FillBoxWithChar(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2, std::uint8_t fore,
                     std::uint8_t back, char ch) {
  FillAttrBox(x1, y1, x2, y2, fore, back);
  // RepeatChar gives a single character for counts above 80, so a wider box gets ch only in its
  // first column.
  const platform::String line = RepeatChar(Low8(x2 - x1 + 1), ch);
  for (int row = y1; row <= y2; ++row) WriteCharsOnly(x1, static_cast<std::uint8_t>(row), line);
}

void ReadScreenCell(std::uint8_t x, std::uint8_t y, std::uint8_t& attr, char& ch) {
  std::uint8_t cell[CellBytes] = {};
  SaveRect(x, y, x, y, cell);
  ch = static_cast<char>(cell[0]);
  attr = cell[1];
}

char GetScreenChar(std::uint8_t x, std::uint8_t y) {
  std::uint8_t attr = 0;
  char ch = 0;
  ReadScreenCell(x, y, attr, ch);
  return ch;
}

// Saves the cells and the cursor as a 12-byte record plus a cell block. When the stack is full it
// returns without saving and without telling the caller. The two colours are not used.
void PushRegion(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t /*fore*/,
                std::int16_t /*back*/, std::int16_t style) {
  RegionsState& s = State();
  if (s.WindowCount >= MaxWindows) return;

  const platform::FarPointer record = platform::GetMem(SavedWindowSize);
  s.WindowStack[s.WindowCount] = record;
  ++s.WindowCount;

  // The shadow covers the column to the left and the row below, so both are saved too. Window (10,
  // 5) to (30, 12) in style 6 saves columns 9 to 30 and rows 5 to 13, 22 * 9 * 2 = 396 bytes.
  // OpenWindow must draw the shadow under the same x1 > 1 condition.
  if (IsShadowStyle(Low8(style)) && x1 > 1) {
    --x1;
    ++y2;
  }
  const std::uint8_t left = Low8(x1), top = Low8(y1), right = Low8(x2), bottom = Low8(y2);

  // An empty rectangle keeps this null pointer; CloseWindow computes size 0 again and neither
  // restores nor frees it.
  platform::FarPointer cells{};
  const std::uint32_t bytes = CellBufferBytes(left, top, right, bottom);
  if (bytes > LargestHeapBlock) platform::RunError(203);
  if (bytes > 0) {
    cells = platform::GetMem(static_cast<std::uint16_t>(bytes));
    SaveRect(left, top, right, bottom, platform::MemoryAt(cells));
  }

  WriteRecordPointer(record, SavedCellsField, cells);
  WriteRecordByte(record, SavedX1Field, left);
  WriteRecordByte(record, SavedY1Field, top);
  WriteRecordByte(record, SavedX2Field, right);
  WriteRecordByte(record, SavedY2Field, bottom);
  std::uint8_t cursor_x = 0, cursor_y = 0, cursor_start = 0, cursor_end = 0;
  GetCursorState(cursor_x, cursor_y, cursor_start, cursor_end);
  WriteRecordByte(record, SavedCursorXField, cursor_x);
  WriteRecordByte(record, SavedCursorYField, cursor_y);
  WriteRecordByte(record, SavedCursorStartField, cursor_start);
  WriteRecordByte(record, SavedCursorEndField, cursor_end);
}

void OpenWindow(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t fore,
                std::int16_t back, std::int16_t style) {
  // The stack is full: the window is neither saved nor drawn, so no close
  // can ever restore cells that were not saved.
  if (State().WindowCount >= MaxWindows) return;
  // Has to come before the drawing, or the window itself would be saved as its own background.
  PushRegion(x1, y1, x2, y2, fore, back, style);

  const std::uint8_t window_style = Low8(style);
  const bool shadowed = IsShadowStyle(window_style);
  // Only the low byte of the style counts, also for a frame without a shadow.
  const std::int16_t frame_style = shadowed ? static_cast<std::int16_t>(window_style - 5) : window_style;
  DrawWindow(x1, y1, x2, y2, fore, back, frame_style);

  if (!shadowed || x1 <= 1) return;
  const RegionsState& s = State();
  const std::uint8_t shadow_column = Low8(x1 - 1);
  // The shadow starts one row below the top edge and rewrites the characters it finds in the
  // shadow colours, so the text underneath stays in place.
  for (int row = y1 + 1; row <= y2 + 1; ++row) {
    const char ch = GetScreenChar(shadow_column, Low8(row));
    WriteInColours(shadow_column, Low8(row), s.ShadowFore, s.ShadowBack, platform::String(std::string_view(&ch, 1)));
  }
  const std::uint8_t shadow_row = Low8(y2 + 1);
  // Column x1 - 1 of this row is already done, and stopping at x2 - 1 keeps the shadow shifted one
  // cell to the left.
  for (int column = x1; column <= x2 - 1; ++column) {
    const char ch = GetScreenChar(Low8(column), shadow_row);
    WriteInColours(Low8(column), shadow_row, s.ShadowFore, s.ShadowBack, platform::String(std::string_view(&ch, 1)));
  }
}

// Pops the newest window, so windows close in the reverse order of opening; an empty stack is left
// alone. The cells go back to the screen before their block is freed.
void CloseWindow() {
  RegionsState& s = State();
  if (s.WindowCount == 0) return;
  const platform::FarPointer record = s.WindowStack[s.WindowCount - 1];
  const SavedWindow window = ReadSavedWindow(record);

  // Computes the size from the saved corners with the same function as PushRegion, so FreeMem gets
  // the size that GetMem got.
  const std::uint32_t bytes = CellBufferBytes(window.SavedX1, window.SavedY1, window.SavedX2, window.SavedY2);
  if (bytes > 0) {
    RestoreRect(window.SavedX1, window.SavedY1, window.SavedX2, window.SavedY2, platform::MemoryAt(window.SavedCells));
  }
  SetCursorPos(window.SavedCursorX, window.SavedCursorY);
  SetCursorShape(window.SavedCursorStart, window.SavedCursorEnd);

  if (bytes > 0) platform::FreeMem(window.SavedCells, static_cast<std::uint16_t>(bytes));
  platform::FreeMem(record, SavedWindowSize);
  s.WindowStack[s.WindowCount - 1] = platform::FarPointer{};
  --s.WindowCount;
}

}  // namespace toolkit
