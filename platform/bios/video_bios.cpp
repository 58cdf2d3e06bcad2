#include "platform/bios/video_bios.h"

#include <algorithm>
#include <cstring>

#include "platform/cpu.h"
#include "platform/memory.h"
#include "platform/port_functions.h"
#include "platform/settings.h"

namespace platform {
namespace {

VideoBiosState& State() {
  static VideoBiosState state;
  return state;
}

Adapter CurrentAdapter() { return Settings().adapter; }

bool IsTextMode(std::uint8_t mode) { return mode <= 3 || mode == 7; }

// Bytes of one display page in the current text mode.
std::uint16_t PageBytes() { return State().rows > 25 ? 0x2000 : 0x1000; }

std::uint16_t PageOffset(std::uint8_t page) { return static_cast<std::uint16_t>(page * PageBytes()); }

// The CGA mode-control value the BIOS programs for each mode (blink bit 5 set in text modes).
std::uint8_t CgaModeRegisterOf(std::uint8_t mode) {
  static constexpr std::uint8_t Values[] = {0x2C, 0x28, 0x2D, 0x29, 0x2A, 0x2E, 0x1E};
  return mode < sizeof Values ? Values[mode] : 0x29;
}

bool HasEgaBios(Adapter adapter) { return IsEga(adapter) || IsVga(adapter); }

std::uint8_t RowsWithFont8x8(Adapter adapter) { return IsVga(adapter) ? 50 : 43; }

void ClearVideoMemory(std::uint8_t mode) {
  const std::uint16_t segment = VideoSegmentOfMode(mode);
  const std::uint16_t words = segment == MonoVideoSegment ? 0x0800 : 0x4000;
  const std::uint16_t fill = IsTextMode(mode) ? 0x0720 : 0x0000;
  for (std::uint32_t i = 0; i < words; ++i) PokeWord(segment, static_cast<std::uint16_t>(i * 2), fill);
}

void LoadFont(std::uint8_t rows, std::uint16_t shape) {
  VideoBiosState& s = State();
  if (!IsTextMode(s.mode)) return;
  s.rows = rows;
  s.cursor_shape = shape;
  s.active_page = 0;
  for (CursorPosition& c : s.cursor) c.row = std::min<std::uint8_t>(c.row, static_cast<std::uint8_t>(rows - 1));
}

void ScrollWindow(const Registers& regs, bool up) {
  VideoBiosState& s = State();
  if (!IsTextMode(s.mode)) return;
  const int columns = ColumnsOfMode(s.mode);
  const int top = regs.Ch();
  const int left = regs.Cl();
  const int bottom = std::min<int>(regs.Dh(), s.rows - 1);
  const int right = std::min<int>(regs.Dl(), columns - 1);
  if (top > bottom || left > right) return;
  const int height = bottom - top + 1;
  int lines = regs.Al();
  if (lines == 0 || lines > height) lines = height;
  const std::uint16_t segment = VideoSegmentOfMode(s.mode);
  const std::uint16_t base = PageOffset(s.active_page);
  const std::uint16_t blank = static_cast<std::uint16_t>((regs.Bh() << 8) | 0x20);
  auto cell = [&](int row, int column) {
    return static_cast<std::uint16_t>(base + (row * columns + column) * 2);
  };
  const std::size_t row_bytes = static_cast<std::size_t>(right - left + 1) * 2;
  if (up) {
    for (int row = top; row + lines <= bottom; ++row)
      std::memmove(MemoryAt(segment, cell(row, left)), MemoryAt(segment, cell(row + lines, left)), row_bytes);
    for (int row = bottom - lines + 1; row <= bottom; ++row)
      for (int column = left; column <= right; ++column) PokeWord(segment, cell(row, column), blank);
  } else {
    for (int row = bottom; row - lines >= top; --row)
      std::memmove(MemoryAt(segment, cell(row, left)), MemoryAt(segment, cell(row - lines, left)), row_bytes);
    for (int row = top; row < top + lines; ++row)
      for (int column = left; column <= right; ++column) PokeWord(segment, cell(row, column), blank);
  }
  // The CGA BIOS blanks the display while it scrolls and then writes the
  // mode's own control value back, which switches blinking on again.
  if (CurrentAdapter() == Adapter::Cga) {
    s.cga_mode_register = CgaModeRegisterOf(s.mode);
    s.blink_enabled = (s.cga_mode_register & 0x20) != 0;
  }
}

void FontFunctions(Registers& regs) {
  const Adapter adapter = CurrentAdapter();
  VideoBiosState& s = State();
  switch (regs.Al()) {
    case 0x12:  // ROM 8x8 font, rows recalculated
      if (HasEgaBios(adapter)) LoadFont(RowsWithFont8x8(adapter), 0x0607);
      break;
    case 0x11:  // ROM 8x14 font
      if (HasEgaBios(adapter)) LoadFont(IsVga(adapter) ? 28 : 25, s.mode == 7 ? 0x0B0C : 0x0607);
      break;
    case 0x14:  // ROM 8x16 font
      if (IsVga(adapter)) LoadFont(25, s.mode == 7 ? 0x0D0E : 0x0607);
      break;
    case 0x30:  // font information
      if (HasEgaBios(adapter) || IsMcga(adapter)) {
        regs.cx = s.rows >= 43 ? 8 : (IsEga(adapter) ? 14 : 16);
        regs.SetDl(static_cast<std::uint8_t>(s.rows - 1));
      }
      break;
    default:
      NoteUnhandledFunction(0x10, regs.Ah());
      break;
  }
}

void VideoInterrupt(Registers& regs) {
  const Adapter adapter = CurrentAdapter();
  VideoBiosState& s = State();
  switch (regs.Ah()) {
    case 0x00:  // set video mode
      SetVideoMode(regs.Al());
      break;
    case 0x01:  // set cursor shape
      s.cursor_shape = regs.cx;
      break;
    case 0x02:  // set cursor position
      s.cursor[regs.Bh() & 7] = CursorPosition{regs.Dh(), regs.Dl()};
      break;
    case 0x03: {  // cursor position and shape
      const CursorPosition& c = s.cursor[regs.Bh() & 7];
      regs.SetDh(c.row);
      regs.SetDl(c.column);
      regs.cx = s.cursor_shape;
      break;
    }
    case 0x05:  // select display page
      if (regs.Al() < 8) s.active_page = regs.Al();
      break;
    case 0x06:  // scroll up
    case 0x07:  // scroll down
      ScrollWindow(regs, regs.Ah() == 0x06);
      break;
    case 0x08: {  // character and attribute at the cursor
      const CursorPosition& c = s.cursor[regs.Bh() & 7];
      const std::uint16_t offset = static_cast<std::uint16_t>(
          PageOffset(regs.Bh() & 7) + (c.row * ColumnsOfMode(s.mode) + c.column) * 2);
      regs.ax = PeekWord(VideoSegmentOfMode(s.mode), offset);
      break;
    }
    case 0x0F:  // video mode, columns, page
      regs.SetAl(s.mode);
      regs.SetAh(ColumnsOfMode(s.mode));
      regs.SetBh(s.active_page);
      break;
    case 0x10:  // palette: 03h, the blink switch
      if (regs.Al() == 0x03 && (HasEgaBios(adapter) || IsMcga(adapter))) s.blink_enabled = regs.Bl() != 0;
      break;
    case 0x11:  // character generator
      FontFunctions(regs);
      break;
    case 0x12:  // alternate select: 10h EGA information, 32h video enable
      if (regs.Bl() == 0x10 && HasEgaBios(adapter)) {
        regs.SetBh(IsMonochromeDisplay(adapter) ? 1 : 0);
        regs.SetBl(0x03);  // 256 KB
        regs.SetCh(0x00);
        regs.SetCl(IsMonochromeDisplay(adapter) ? 0x0B : 0x09);
      } else if (regs.Bl() == 0x32 && (IsVga(adapter) || IsMcga(adapter))) {
        regs.SetAl(0x12);
      }
      break;
    case 0x1A:  // display combination code
      if (regs.Al() == 0x00 && (IsVga(adapter) || IsMcga(adapter))) {
        static constexpr std::uint8_t Codes[] = {0x08, 0x07, 0x0C, 0x0B};
        regs.SetAl(0x1A);
        regs.SetBl(Codes[static_cast<int>(adapter)]);
        regs.SetBh(0x00);
      }
      break;
    case 0x1C:  // save and restore video state: 00h, buffer size
      if (regs.Al() == 0x00 && IsVga(adapter)) {
        regs.SetAl(0x1C);
        regs.bx = 0x000D;
      }
      break;
    case port_function::VideoScreenOwner:  // this port's own: who owns the screen
      if (regs.Al() == port_function::AskScreenOwner) {
        regs.SetAl(s.screen_owned ? 1 : 0);
      } else {
        SetScreenOwnedByProgram(regs.Al() == port_function::ScreenToProgram);
      }
      break;
    default:  // not offered: registers unchanged
      NoteUnhandledFunction(0x10, regs.Ah());
      break;
  }
}

void EquipmentInterrupt(Registers& regs) { regs.ax = EquipmentWord(); }

std::uint8_t ReadStatusPort(std::uint16_t) {
  // Bit 0 (display enable off) toggles on every read, bit 3 (vertical
  // retrace) comes every eighth read, so that retrace waits end.
  const int reads = ++State().status_reads;
  std::uint8_t value = (reads & 1) ? 0x01 : 0x00;
  if (reads % 8 == 0) value |= 0x08;
  return value;
}

void WriteModePort(std::uint16_t, std::uint8_t value) {
  VideoBiosState& s = State();
  s.cga_mode_register = value;
  s.blink_enabled = (value & 0x20) != 0;
}

}  // namespace

VideoBiosState& VideoBios() { return State(); }

void ResetVideoBios() { State() = VideoBiosState{}; }

std::uint16_t VideoSegmentOfMode(std::uint8_t mode) {
  return (mode & 0x7F) == 7 ? MonoVideoSegment : ColourVideoSegment;
}

std::uint8_t ColumnsOfMode(std::uint8_t mode) {
  switch (mode) {
    case 0x00:
    case 0x01:
    case 0x04:
    case 0x05:
    case 0x0D:
    case 0x13:
      return 40;
    default:
      return 80;
  }
}

std::uint16_t EquipmentWord() {
  // One diskette drive, one printer port; bits 4-5: the initial video mode.
  const Adapter adapter = CurrentAdapter();
  const bool mono = adapter == Adapter::Mono || adapter == Adapter::EgaMono || adapter == Adapter::VgaMono;
  return static_cast<std::uint16_t>(0x4001 | (mono ? 0x30 : 0x20));
}

void SetVideoMode(std::uint8_t requested) {
  const bool keep_memory = (requested & 0x80) != 0;
  std::uint8_t mode = requested & 0x7F;
  if (CurrentAdapter() == Adapter::Mono) mode = 7;  // the only mode it has
  VideoBiosState& s = State();
  s.mode = mode;
  s.rows = 25;
  s.active_page = 0;
  s.cursor.fill(CursorPosition{});
  s.cursor_shape = mode == 7 ? 0x0B0C : 0x0607;
  s.blink_enabled = true;
  s.cga_mode_register = CgaModeRegisterOf(mode);
  if (!keep_memory) ClearVideoMemory(mode);
}

void InstallVideoBios(int terminal_rows) {
  const MachineSettings& settings = Settings();
  SetInterruptHandler(0x10, VideoInterrupt);
  SetInterruptHandler(0x11, EquipmentInterrupt);
  if (!IsMonochromeDisplay(settings.adapter) || IsMcga(settings.adapter)) {
    SetPortHandlers(CgaStatusPort, ReadStatusPort, nullptr);
  }
  if (settings.adapter == Adapter::Cga) SetPortHandlers(CgaModePort, nullptr, WriteModePort);

  const Adapter adapter = settings.adapter;
  const bool mono_mode = adapter == Adapter::Mono || adapter == Adapter::EgaMono || adapter == Adapter::VgaMono;
  SetVideoMode(mono_mode ? 7 : 3);
  if (!HasEgaBios(adapter)) return;
  const int wanted = settings.rows != 0 ? settings.rows : std::max(terminal_rows, 25);
  const int tall = RowsWithFont8x8(adapter);
  if (wanted >= tall) {
    LoadFont(static_cast<std::uint8_t>(tall), 0x0607);
  } else if (wanted >= 43 && IsVga(adapter)) {
    LoadFont(43, 0x0607);  // a VGA in its 350-line mode
  }
}

terminal::ScreenState CurrentScreenState() {
  const VideoBiosState& s = State();
  terminal::ScreenState screen;
  screen.cells = MemoryAt(VideoSegmentOfMode(s.mode), PageOffset(s.active_page));
  screen.rows = s.rows;
  const CursorPosition& c = s.cursor[s.active_page];
  screen.cursor_row = c.row;
  screen.cursor_column = c.column;
  const std::uint8_t start = Registers::High(s.cursor_shape);
  const std::uint8_t end = Registers::Low(s.cursor_shape);
  screen.cursor_start = start & 0x1F;
  screen.cursor_end = end & 0x1F;
  screen.cursor_hidden = (start & 0x20) != 0 || (start & 0x1F) > (end & 0x1F);
  screen.blink_enabled = s.blink_enabled;
  screen.monochrome = s.mode == 7;
  return screen;
}

void SetScreenOwnedByProgram(bool owned) {
  VideoBiosState& s = State();
  if (s.screen_owned == owned) return;
  s.screen_owned = owned;
  terminal::Terminal& terminal = terminal::Current();
  // No frame for a screen about to be left, nor for one just taken: the next
  // wait for a key shows the program's screen once, as it is by then.
  if (owned) {
    terminal.Open();
    terminal.Invalidate();
  } else {
    terminal.Close();
    FlushScreen();  // what video memory holds now is what later changes are drawn against
  }
}

bool IsScreenOwnedByProgram() { return State().screen_owned; }

void FlushScreen() {
  // While the screen is handed back the terminal draws changed rows on its normal screen.
  terminal::Current().Present(CurrentScreenState());
}

}  // namespace platform
