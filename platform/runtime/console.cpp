/*
 * Keeps a text window, an attribute and a mode word, and carries out console calls through the
 * video and keyboard interrupts and direct stores into video memory. The BIOS holds the cursor:
 * calls read it from there, work in 0-based screen coordinates and set it again when it moves.
 * StartConsole has to run first, since it fits the window, attribute and snow check to the screen
 * it finds. While the program does not own the screen, ConsoleWrite sends its text to the
 * terminal's line mode and leaves video memory and cursor alone.
 */
#include "platform/runtime/console.h"

#include <string>

#include "platform/bios/video_bios.h"
#include "platform/cpu.h"
#include "platform/memory.h"
#include "platform/runtime/console_control.h"
#include "platform/runtime/runtime_control.h"
#include "platform/terminal/cp437.h"
#include "platform/terminal/terminal.h"

namespace platform {
namespace {

constexpr std::size_t LineOutputLimit = 1 << 16;

struct ConsoleState {
  std::uint8_t attr = 0x07;
  std::uint16_t mode = ModeColour80;
  // The window, 0-based screen coordinates.
  std::uint8_t left = 0, top = 0, right = 79, bottom = 24;
  bool snow_check = false;
  bool has_pending_scan = false;  // an extended key's 0 was read, its scan code not yet
  std::uint8_t pending_scan = 0;
  std::string line_output;
};

ConsoleState& State() {
  static ConsoleState state;
  return state;
}

Registers Video(std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t cx = 0, std::uint16_t dx = 0) {
  Registers regs;
  regs.ax = ax;
  regs.bx = bx;
  regs.cx = cx;
  regs.dx = dx;
  Intr(0x10, regs);
  return regs;
}

// An EGA, VGA or MCGA BIOS answers the display combination or EGA information call.
bool HasEgaClassBios() {
  // A BIOS that knows function 1Ah answers 1Ah in AL. For the older EGA call, BL goes in as 10h
  // and comes back changed only when such a BIOS is there.
  if (Video(0x1A00).Al() == 0x1A) return true;
  return Video(0x1200, 0x0010).Bl() != 0x10;
}

std::uint8_t BiosMode() { return Video(0x0F00).Al(); }

std::uint8_t BiosRows() {
  Registers regs;
  regs.ax = 0x1130;
  regs.dx = 24;  // unanswered on a CGA or monochrome adapter: 25 rows
  Intr(0x10, regs);
  // DL is the number of the last row: 24 means 25 rows, 49 means 50.
  return static_cast<std::uint8_t>(regs.Dl() + 1);
}

void CursorFromBios(std::uint8_t& column, std::uint8_t& row) {
  const Registers regs = Video(0x0300);
  column = regs.Dl();
  row = regs.Dh();
}

void CursorToBios(std::uint8_t column, std::uint8_t row) {
  // DH takes the row and DL the column: row 5, column 10 is passed as 050Ah.
  Video(0x0200, 0, 0, static_cast<std::uint16_t>((row << 8) | column));
}

void WholeScreenWindow() {
  ConsoleState& s = State();
  s.left = 0;
  s.top = 0;
  s.right = static_cast<std::uint8_t>(ColumnsOfMode(BiosMode()) - 1);
  s.bottom = static_cast<std::uint8_t>(BiosRows() - 1);
}

// One store into video memory, waiting for a retrace while the snow check is on.
void StoreCell(std::uint8_t column, std::uint8_t row, std::uint16_t cell) {
  const std::uint8_t mode = BiosMode();
  // A cell takes two bytes: column 5 of row 2 in an 80-column mode lies at (2 * 80 + 5) * 2 = 330.
  const std::uint16_t offset = static_cast<std::uint16_t>((row * ColumnsOfMode(mode) + column) * 2);
  const std::uint16_t segment = VideoSegmentOfMode(mode);
  if (!State().snow_check) {
    PokeWord(segment, offset, cell);
    return;
  }
  // Masked from the status read to the store, so that no interrupt handler uses up the retrace in
  // between.
  MaskInterrupts();
  std::uint8_t status = PortIn(CgaStatusPort);
  // Bit 3 is the vertical retrace, long enough to store at once. Otherwise the first loop lets a
  // horizontal retrace already under way pass, as too little of it may be left, and the second
  // waits for a new one to begin.
  if ((status & 0x08) == 0) {
    while (status & 0x01) status = PortIn(CgaStatusPort);
    while ((status & 0x09) == 0) status = PortIn(CgaStatusPort);
  }
  PokeWord(segment, offset, cell);
  UnmaskInterrupts();
}

bool IsFullWidth() {
  const ConsoleState& s = State();
  return s.left == 0 && s.right == ColumnsOfMode(BiosMode()) - 1;
}

// Scrolls rows first..bottom of the window by one: up (delete) or down (insert).
void ScrollWindowRows(std::uint8_t first, bool up) {
  const ConsoleState& s = State();
  // Function 06h scrolls up and 07h down, here by one row; the row that comes free is filled with
  // the attribute in BH.
  Video(static_cast<std::uint16_t>(up ? 0x0601 : 0x0701), static_cast<std::uint16_t>(s.attr << 8),
        static_cast<std::uint16_t>((first << 8) | s.left), static_cast<std::uint16_t>((s.bottom << 8) | s.right));
  // The terminal is told of whole-row scrolls only; in a narrower window the columns beside it
  // stay where they are.
  if (IsFullWidth()) terminal::Current().NoteScroll(first, s.bottom, up ? 1 : -1);
}

void LineModeText(std::string_view text) {
  ConsoleState& s = State();
  std::string utf8;
  utf8.reserve(text.size());
  for (char ch : text) {
    const auto byte = static_cast<std::uint8_t>(ch);
    // Control characters act on the line screen; the rest are code page 437 glyphs.
    if (byte == 0x07 || byte == 0x08 || byte == 0x09 || byte == 0x0A || byte == 0x0D) {
      utf8 += ch;
    } else {
      utf8 += terminal::Cp437ToUtf8(byte).View();
    }
  }
  // A piece that would take the kept copy past 65536 bytes is left out of it whole, but still goes
  // to the terminal.
  if (s.line_output.size() + utf8.size() <= LineOutputLimit) s.line_output += utf8;
  terminal::Current().WriteLineMode(utf8);
}

}  // namespace

void StartConsole() {
  ConsoleState& s = State();
  const std::uint8_t mode = BiosMode();
  const std::uint8_t rows = BiosRows();
  // More than 25 rows is recorded as the 8x8 font: mode 3 with 50 rows becomes 0103h.
  s.mode = static_cast<std::uint16_t>(mode + (rows > 25 ? Font8x8 : 0));
  WholeScreenWindow();
  // The normal attribute is the one under the cursor when the program starts.
  const std::uint8_t attr = Video(0x0800).Ah();
  // Attribute 0 is black on black, and text written in it could not be seen.
  s.attr = attr != 0 ? attr : 0x07;
  // Snow comes from a CGA sharing its memory between processor and display; monochrome and
  // EGA-class adapters skip the wait.
  s.snow_check = mode != ModeMono && !HasEgaClassBios();
  s.has_pending_scan = false;
  VideoBios().screen_owned = true;
  if (!terminal::Current().IsOpen()) terminal::Current().Open();
}

std::uint8_t ConsoleAttr() { return State().attr; }
void SetConsoleAttr(std::uint8_t attr) { State().attr = attr; }
void SetConsoleForeground(std::uint8_t colour) {
  // Bits 4 to 6 stay, and bit 7 comes from the colour given: attribute 1Eh with colour 4 gives
  // 14h, with colour 84h it gives 94h.
  State().attr = static_cast<std::uint8_t>((State().attr & 0x70) | (colour & 0x8F));
}
std::uint16_t ConsoleMode() { return State().mode; }
std::uint8_t ConsoleWindowBottom() { return State().bottom; }
bool ConsoleSnowCheck() { return State().snow_check; }
void SetConsoleSnowCheck(bool on) { State().snow_check = on; }

void ConsoleTextMode(std::uint16_t mode) {
  ConsoleState& s = State();
  // The mask takes off Font8x8 and also bit 7, which would ask the BIOS to keep the old screen
  // contents.
  Video(static_cast<std::uint16_t>(mode & 0x7F));
  // Loaded after the mode is set, because setting a mode brings back its default font.
  if (mode & Font8x8) Video(0x1112);
  const std::uint8_t rows = BiosRows();
  // Read back from the BIOS, so the word tells the mode in force even when the request was not
  // carried out.
  s.mode = static_cast<std::uint16_t>(BiosMode() + (rows > 25 ? Font8x8 : 0));
  WholeScreenWindow();
  s.attr = 0x07;
  terminal::Current().Invalidate();
}

void ConsoleWindow(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2) {
  const int columns = ColumnsOfMode(BiosMode());
  const int rows = BiosRows();
  if (x1 < 1 || y1 < 1 || x1 > x2 || y1 > y2 || x2 > columns || y2 > rows) return;
  ConsoleState& s = State();
  s.left = static_cast<std::uint8_t>(x1 - 1);
  s.top = static_cast<std::uint8_t>(y1 - 1);
  s.right = static_cast<std::uint8_t>(x2 - 1);
  s.bottom = static_cast<std::uint8_t>(y2 - 1);
  // The old cursor position may lie outside the new window.
  CursorToBios(s.left, s.top);
}

void ConsoleGotoXY(std::uint8_t x, std::uint8_t y) {
  const ConsoleState& s = State();
  // A window over screen columns 10 to 19 takes x from 1 to 10, and x = 3 goes to column 12.
  if (x < 1 || y < 1 || x > s.right - s.left + 1 || y > s.bottom - s.top + 1) return;
  CursorToBios(static_cast<std::uint8_t>(s.left + x - 1), static_cast<std::uint8_t>(s.top + y - 1));
}

std::uint8_t ConsoleWhereX() {
  std::uint8_t column = 0, row = 0;
  CursorFromBios(column, row);
  return static_cast<std::uint8_t>(column - State().left + 1);
}

std::uint8_t ConsoleWhereY() {
  std::uint8_t column = 0, row = 0;
  CursorFromBios(column, row);
  return static_cast<std::uint8_t>(row - State().top + 1);
}

void ConsoleClearScreen() {
  const ConsoleState& s = State();
  const auto blank = static_cast<std::uint16_t>((s.attr << 8) | 0x20);
  for (int row = s.top; row <= s.bottom; ++row)
    for (int column = s.left; column <= s.right; ++column)
      StoreCell(static_cast<std::uint8_t>(column), static_cast<std::uint8_t>(row), blank);
  CursorToBios(s.left, s.top);
}

void ConsoleClearToEol() {
  const ConsoleState& s = State();
  std::uint8_t column = 0, row = 0;
  CursorFromBios(column, row);
  const auto blank = static_cast<std::uint16_t>((s.attr << 8) | 0x20);
  // The cursor stays where it is; when it is right of the window, nothing is cleared.
  for (int c = column; c <= s.right; ++c) StoreCell(static_cast<std::uint8_t>(c), row, blank);
}

void ConsoleInsertLine() {
  std::uint8_t column = 0, row = 0;
  CursorFromBios(column, row);
  ScrollWindowRows(row, false);
}

void ConsoleDeleteLine() {
  std::uint8_t column = 0, row = 0;
  CursorFromBios(column, row);
  ScrollWindowRows(row, true);
}

void ConsoleWrite(std::string_view text) {
  ConsoleState& s = State();
  if (!IsScreenOwnedByProgram()) {
    // The terminal's normal screen shows it where the user's cursor is; kept
    // out of video memory, or the next frame would draw it a second time.
    LineModeText(text);
    return;
  }
  // The position is followed in these two variables and goes back to the BIOS once, after the last
  // byte.
  std::uint8_t column = 0, row = 0;
  CursorFromBios(column, row);
  for (char ch : text) {
    const auto byte = static_cast<std::uint8_t>(ch);
    switch (byte) {
      case 0x07:
        // The bell takes no cell: video memory is all the terminal shows.
        terminal::Current().Bell();
        continue;
      case 0x08:
        // Moves back without erasing, and stops at the window's left edge instead of going up a
        // row.
        if (column > s.left) --column;
        continue;
      case 0x0D:
        column = s.left;
        continue;
      case 0x0A:
        // The column is kept, which is why ConsoleWriteLine sends a carriage return as well.
        ++row;
        break;
      default:
        StoreCell(column, row, static_cast<std::uint16_t>((s.attr << 8) | byte));
        // The wrap comes at once, not with the next character. A line that exactly fills the
        // window followed by CR and LF therefore leaves an empty row.
        if (++column > s.right) {
          column = s.left;
          ++row;
        }
        break;
    }
    // Bell, backspace and carriage return skip this test, as they leave the row alone.
    if (row > s.bottom) {
      ScrollWindowRows(s.top, true);
      row = s.bottom;
    }
  }
  CursorToBios(column, row);
}

void ConsoleWriteLine(std::string_view text) {
  ConsoleWrite(text);
  ConsoleWrite("\r\n");
}

bool ConsoleKeyPressed() {
  // The second half of an extended key counts as a key, so a loop that tests before it reads gets
  // both bytes.
  if (State().has_pending_scan) return true;
  Registers regs;
  regs.ax = 0x0100;
  // Set beforehand, so that a call nothing answers reads as no key.
  regs.SetZero(true);
  Intr(0x16, regs);
  return !regs.Zero();
}

std::uint8_t ConsoleReadKey() {
  ConsoleState& s = State();
  if (s.has_pending_scan) {
    s.has_pending_scan = false;
    return s.pending_scan;
  }
  Registers regs;
  regs.ax = 0x0000;
  Intr(0x16, regs);
  if (regs.Al() == 0) {
    // F1 arrives as AL 0 and AH 3Bh: this call returns 0 and the next one 3Bh, without asking the
    // BIOS again.
    s.has_pending_scan = true;
    s.pending_scan = regs.Ah();
  }
  return regs.Al();
}

void ConsoleDelay(unsigned milliseconds) {
  // Flushed before the pause, so that what was written can be seen during it.
  FlushScreen();
  terminal::Current().Pause(static_cast<int>(milliseconds));
  EndOnPendingSignal();
}

const std::string& ConsoleLineOutput() { return State().line_output; }
void ClearConsoleLineOutput() { State().line_output.clear(); }
void ResetConsole() { State() = ConsoleState{}; }

}  // namespace platform
