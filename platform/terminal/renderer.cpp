#include "platform/terminal/renderer.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "platform/terminal/cp437.h"

namespace platform::terminal {
namespace {

// An unchanged gap this short is rewritten rather than jumped: a cursor move
// costs about as much as a few cells.
constexpr int BridgeGap = 4;

// PC colour order (blue first) to the ANSI order (red first).
constexpr std::array<int, 8> AnsiOfPc = {0, 4, 2, 6, 1, 5, 3, 7};

void AppendNumber(std::string& out, int value) {
  char digits[12];
  int n = 0;
  unsigned v = static_cast<unsigned>(value < 0 ? 0 : value);
  do {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  while (n > 0) out.push_back(digits[--n]);
}

void AppendCursorTo(std::string& out, int row, int column) {
  out += "\x1b[";
  AppendNumber(out, row + 1);
  if (column > 0) {
    out.push_back(';');
    AppendNumber(out, column + 1);
  }
  out.push_back('H');
}

std::uint32_t CellValue(const std::uint8_t* cells, int index) {
  return static_cast<std::uint32_t>(cells[index * 2]) |
         (static_cast<std::uint32_t>(cells[index * 2 + 1]) << 8);
}

bool IsMonoInvisible(std::uint8_t attribute) { return (attribute & 0x77) == 0; }

// Shapes the cursor takes on a terminal; the PC's cursor blinks.
void AppendCursorShape(std::string& out, CursorStyle style, const Capabilities& caps) {
  if (caps.cursor_shapes == CursorShapes::LinuxConsole) {
    out += style == CursorStyle::Block ? "\x1b[?6c" : "\x1b[?2c";
  } else {
    out += style == CursorStyle::Block ? "\x1b[1 q" : "\x1b[3 q";
  }
}

bool IsVisible(CursorStyle style) {
  return style == CursorStyle::Underline || style == CursorStyle::Block;
}

// Moves the frame's rows of one region as the terminal scroll will; the rows
// that come in are filled by the terminal, so they are sent again.
void ScrollModel(Frame& frame, int top, int bottom, int count) {
  const auto row_begin = [&](int row) { return frame.cells.begin() + row * ScreenColumns; };
  const int height = bottom - top + 1;
  const int n = std::abs(count);
  if (count > 0) {
    std::copy(row_begin(top + n), row_begin(bottom + 1), row_begin(top));
    std::fill(row_begin(bottom + 1 - n), row_begin(bottom + 1), Frame::UnknownCell);
  } else {
    std::copy_backward(row_begin(top), row_begin(top + height - n), row_begin(bottom + 1));
    std::fill(row_begin(top), row_begin(top + n), Frame::UnknownCell);
  }
}

class FrameWriter {
 public:
  FrameWriter(Frame& frame, const ScreenState& screen, const RenderOptions& options, std::string& out)
      : frame_(frame), screen_(screen), options_(options), out_(out) {}

  // The cursor is hidden while cells are drawn, so it does not flicker across the screen.
  void HideCursorForDrawing() {
    if (options_.line_mode || !IsVisible(frame_.cursor)) return;
    out_ += "\x1b[?25l";
    frame_.cursor = CursorStyle::Hidden;
  }

  void SendScroll(const ScrollNote& note) {
    const int rows = frame_.rows;
    if (note.count == 0 || note.top < 0 || note.bottom >= rows || note.top > note.bottom) return;
    const int height = note.bottom - note.top + 1;
    const int n = std::abs(note.count);
    if (n >= height) {  // nothing survives: the rows are simply redrawn
      std::fill(frame_.cells.begin() + note.top * ScreenColumns,
                frame_.cells.begin() + (note.bottom + 1) * ScreenColumns, Frame::UnknownCell);
      return;
    }
    HideCursorForDrawing();
    out_ += "\x1b[";
    AppendNumber(out_, note.top + 1);
    out_.push_back(';');
    AppendNumber(out_, note.bottom + 1);
    out_.push_back('r');
    // Index and reverse index inside the margins: every terminal of the
    // VT100 family has them, SU/SD not all (the Linux console lacks them).
    if (note.count > 0) {
      AppendCursorTo(out_, note.bottom, 0);
      for (int i = 0; i < n; ++i) out_ += "\x1b" "D";
    } else {
      AppendCursorTo(out_, note.top, 0);
      for (int i = 0; i < n; ++i) out_ += "\x1b" "M";
    }
    out_ += "\x1b[r";
    frame_.cursor_row = -1;
    frame_.cursor_column = -1;
    ScrollModel(frame_, note.top, note.bottom, note.count);
  }

  void SendChangedCells() {
    const int rows = std::min(frame_.rows, options_.line_mode ? options_.terminal_rows : frame_.rows);
    const int columns = std::min(ScreenColumns, options_.terminal_columns);
    for (int row = 0; row < rows; ++row) {
      const int base = row * ScreenColumns;
      const auto changed = [&](int column) {
        return frame_.cells[base + column] != CellValue(screen_.cells, base + column);
      };
      int column = 0;
      while (column < columns) {
        if (!changed(column)) {
          ++column;
          continue;
        }
        const int start = column;
        int end = column;
        for (int next = end + 1; next < columns; ++next) {
          if (!changed(next)) continue;
          if (next - end - 1 > BridgeGap) break;
          end = next;
        }
        SendRun(row, start, end);
        column = end + 1;
      }
    }
  }

  void SendCursor() {
    if (options_.line_mode) return;
    const CursorStyle wanted = CursorStyleOf(screen_);
    if (wanted == CursorStyle::Hidden) {
      if (frame_.cursor != CursorStyle::Hidden) out_ += "\x1b[?25l";
      frame_.cursor = CursorStyle::Hidden;
      return;
    }
    if (frame_.cursor_row != screen_.cursor_row || frame_.cursor_column != screen_.cursor_column) {
      AppendCursorTo(out_, screen_.cursor_row, screen_.cursor_column);
      frame_.cursor_row = screen_.cursor_row;
      frame_.cursor_column = screen_.cursor_column;
    }
    if (frame_.cursor != wanted) {
      if (frame_.cursor_shape != wanted) {
        AppendCursorShape(out_, wanted, options_.caps);
        frame_.cursor_shape = wanted;
      }
      if (!IsVisible(frame_.cursor)) out_ += "\x1b[?25h";
      frame_.cursor = wanted;
    }
  }

 private:
  const std::string& SgrOf(std::uint8_t attribute) {
    std::string& sgr = sgr_cache_[attribute];
    if (sgr.empty()) {
      sgr = AttributeSgr(attribute, screen_.blink_enabled, screen_.monochrome, options_.caps);
    }
    return sgr;
  }

  void SendRun(int row, int start, int end) {
    HideCursorForDrawing();
    if (frame_.cursor_row == row && frame_.cursor_column == start) {
      // already there
    } else if (frame_.cursor_row == row && frame_.cursor_column >= 0) {
      out_ += "\x1b[";
      AppendNumber(out_, start + 1);
      out_.push_back('G');
    } else {
      AppendCursorTo(out_, row, start);
    }
    const int base = row * ScreenColumns;
    for (int column = start; column <= end; ++column) {
      const std::uint32_t value = CellValue(screen_.cells, base + column);
      std::uint8_t character = static_cast<std::uint8_t>(value & 0xFF);
      const std::uint8_t attribute = static_cast<std::uint8_t>(value >> 8);
      const std::string& sgr = SgrOf(attribute);
      if (sgr != frame_.sgr) {
        out_ += "\x1b[";
        out_ += sgr;
        out_.push_back('m');
        frame_.sgr = sgr;
      }
      if (screen_.monochrome && IsMonoInvisible(attribute)) character = ' ';
      out_ += Cp437ToUtf8(character).View();
      frame_.cells[base + column] = value;
    }
    // After the last column the terminal's cursor position depends on its
    // wrap state; position afresh next time.
    if (end + 1 >= ScreenColumns) {
      frame_.cursor_row = -1;
      frame_.cursor_column = -1;
    } else {
      frame_.cursor_row = row;
      frame_.cursor_column = end + 1;
    }
  }

  Frame& frame_;
  const ScreenState& screen_;
  const RenderOptions& options_;
  std::string& out_;
  std::array<std::string, 256> sgr_cache_;
};

bool SameScreenAsPresented(const Frame& frame, const ScreenState& screen, const RenderOptions& options,
                           std::size_t bytes) {
  const ScreenState& last = frame.presented_state;
  return frame.valid && !frame.notice_shown && frame.presented.size() == bytes &&
         frame.presented_columns == options.terminal_columns && frame.presented_rows == options.terminal_rows &&
         last.rows == screen.rows &&
         last.cursor_column == screen.cursor_column && last.cursor_row == screen.cursor_row &&
         last.cursor_start == screen.cursor_start && last.cursor_end == screen.cursor_end &&
         last.cursor_hidden == screen.cursor_hidden && last.blink_enabled == screen.blink_enabled &&
         last.monochrome == screen.monochrome && std::memcmp(frame.presented.data(), screen.cells, bytes) == 0;
}

void RememberPresented(Frame& frame, const ScreenState& screen, const RenderOptions& options, std::size_t bytes) {
  frame.presented_columns = options.terminal_columns;
  frame.presented_rows = options.terminal_rows;
  frame.presented.assign(screen.cells, screen.cells + bytes);
  frame.presented_state = screen;
  frame.presented_state.cells = nullptr;
}

}  // namespace

std::string AttributeSgr(std::uint8_t attribute, bool blink_enabled, bool monochrome, const Capabilities& caps) {
  const bool high_bit = (attribute & 0x80) != 0;
  const bool blinking = high_bit && (blink_enabled || caps.bright_background_by_blink);
  std::string sgr = "0";
  if (monochrome) {
    const int fore = attribute & 0x07;
    const int back = (attribute >> 4) & 0x07;
    if (IsMonoInvisible(attribute)) return sgr;
    if (back == 7 && fore == 0) {
      if (high_bit && blink_enabled) sgr += ";5";
      sgr += ";7";
      return sgr;
    }
    if (attribute & 0x08) sgr += ";1";
    if (fore == 1) sgr += ";4";
    if (high_bit && blink_enabled) sgr += ";5";
    return sgr;
  }
  const int fore = attribute & 0x0F;
  const int back = (attribute >> 4) & 0x07;
  if (blinking) sgr += ";5";
  if (fore < 8) {
    sgr += ";3";
    AppendNumber(sgr, AnsiOfPc[fore]);
  } else {
    sgr += caps.bright_foreground_by_bold ? ";1;3" : ";9";
    AppendNumber(sgr, AnsiOfPc[fore - 8]);
  }
  const bool bright_back = high_bit && !blinking;
  sgr += bright_back ? ";10" : ";4";
  AppendNumber(sgr, AnsiOfPc[back]);
  return sgr;
}

CursorStyle CursorStyleOf(const ScreenState& screen) {
  const int start = screen.cursor_start & 0x1F;
  const int end = screen.cursor_end & 0x1F;
  if (screen.cursor_hidden || (screen.cursor_start & 0x20) != 0 || start > end) return CursorStyle::Hidden;
  // A cursor placed off the screen is the other way PC programs hide it.
  if (screen.cursor_row < 0 || screen.cursor_row >= screen.rows || screen.cursor_column < 0 ||
      screen.cursor_column >= ScreenColumns) {
    return CursorStyle::Hidden;
  }
  const int cell_height = (screen.monochrome || end > 7) ? 14 : 8;
  return start * 2 > cell_height ? CursorStyle::Underline : CursorStyle::Block;
}

std::string TooSmallNotice(int screen_rows) {
  std::string notice = "Terminal too small: need 80x";
  AppendNumber(notice, screen_rows);
  return notice;
}

std::string EnterSequence(const Capabilities& caps) {
  std::string out = caps.alternate_screen ? "\x1b[?1049h" : "";
  return out + "\x1b[?7l\x1b[?25l";
}

std::string RestoreSequence(const Capabilities& caps) {
  std::string out = "\x1b[0m\x1b[r";
  out += caps.cursor_shapes == CursorShapes::LinuxConsole ? "\x1b[?0c" : "\x1b[0 q";
  out += "\x1b[?25h\x1b[?7h";
  out += caps.alternate_screen ? "\x1b[?1049l" : "\x1b[H\x1b[2J";
  return out;
}

Capabilities XtermCapabilities() {
  Capabilities caps;
  caps.background_colour_erase = true;
  caps.repeat_character = true;
  caps.colours = 256;
  return caps;
}

Capabilities LinuxConsoleCapabilities() {
  Capabilities caps;
  caps.alternate_screen = false;
  caps.background_colour_erase = true;
  caps.colours = 8;
  caps.bright_foreground_by_bold = true;
  caps.bright_background_by_blink = true;
  caps.cursor_shapes = CursorShapes::LinuxConsole;
  caps.console_modifiers = true;
  return caps;
}

std::string RenderFrame(Frame& frame, const ScreenState& screen, std::span<const ScrollNote> scrolls,
                        const RenderOptions& options) {
  std::string out;
  if (screen.cells == nullptr || screen.rows <= 0) return out;
  const int rows = screen.rows;
  const std::size_t cell_count = static_cast<std::size_t>(rows) * ScreenColumns;
  const std::size_t screen_bytes = cell_count * 2;
  if (scrolls.empty() && SameScreenAsPresented(frame, screen, options, screen_bytes)) return out;

  if (!options.line_mode && (options.terminal_columns < ScreenColumns || options.terminal_rows < rows)) {
    if (frame.notice_shown && frame.notice_columns == options.terminal_columns &&
        frame.notice_rows == options.terminal_rows && frame.rows == rows) {
      return out;
    }
    const CursorStyle shape = frame.cursor_shape;
    frame = Frame{};
    frame.cursor_shape = shape;
    frame.rows = rows;
    frame.notice_shown = true;
    frame.notice_columns = options.terminal_columns;
    frame.notice_rows = options.terminal_rows;
    frame.cursor = CursorStyle::Hidden;
    out = "\x1b[0m\x1b[?25l\x1b[2J\x1b[H";
    out += TooSmallNotice(rows).substr(0, static_cast<std::size_t>(std::max(0, options.terminal_columns)));
    return out;
  }

  const bool repaint = !frame.valid || frame.notice_shown || frame.rows != rows ||
                       frame.cells.size() != cell_count || frame.blink_enabled != screen.blink_enabled ||
                       frame.monochrome != screen.monochrome;
  if (repaint && options.line_mode) {
    // What the normal screen shows is not ours to know: this frame becomes
    // the base that later changes are measured against.
    frame.valid = true;
    frame.notice_shown = false;
    frame.rows = rows;
    frame.blink_enabled = screen.blink_enabled;
    frame.monochrome = screen.monochrome;
    frame.cells.resize(cell_count);
    for (std::size_t i = 0; i < cell_count; ++i) frame.cells[i] = CellValue(screen.cells, static_cast<int>(i));
    frame.sgr.clear();
    RememberPresented(frame, screen, options, screen_bytes);
    return out;
  }

  FrameWriter writer(frame, screen, options, out);
  if (repaint) {
    writer.HideCursorForDrawing();
    if (frame.cursor == CursorStyle::Unknown) out += "\x1b[?25l";
    out += "\x1b[0m\x1b[2J";
    frame.valid = true;
    frame.notice_shown = false;
    frame.rows = rows;
    frame.blink_enabled = screen.blink_enabled;
    frame.monochrome = screen.monochrome;
    frame.cells.assign(cell_count, Frame::UnknownCell);
    frame.sgr = "0";
    frame.cursor = CursorStyle::Hidden;
    frame.cursor_row = -1;
    frame.cursor_column = -1;
  } else if (!options.line_mode) {
    for (const ScrollNote& note : scrolls) writer.SendScroll(note);
  }

  const std::size_t before_cells = out.size();
  if (options.line_mode) out += "\x1b" "7";
  const std::size_t after_save = out.size();
  writer.SendChangedCells();
  if (options.line_mode) {
    if (out.size() == after_save) {
      out.resize(before_cells);
    } else {
      // Back to the user's colours and cursor for the console's own output.
      out += "\x1b[0m\x1b" "8";
      frame.sgr.clear();
      frame.cursor_row = -1;
      frame.cursor_column = -1;
    }
    RememberPresented(frame, screen, options, screen_bytes);
    return out;
  }
  writer.SendCursor();
  RememberPresented(frame, screen, options, screen_bytes);
  return out;
}

}  // namespace platform::terminal
