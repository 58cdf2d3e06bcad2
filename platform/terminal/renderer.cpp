#include "platform/terminal/renderer.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/terminal/cp437.h"

namespace platform::terminal {
namespace {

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

std::size_t DigitCount(int value) {
  std::size_t n = 1;
  for (; value >= 10; value /= 10) ++n;
  return n;
}

void AppendCursorTo(std::string& out, int row, int column) {
  out += "\x1b[";
  if (row > 0 || column > 0) AppendNumber(out, row + 1);
  if (column > 0) {
    out.push_back(';');
    AppendNumber(out, column + 1);
  }
  out.push_back('H');
}

// A control sequence with one number: ESC [ n final.
std::string Csi(int value, char final_byte) {
  std::string out = "\x1b[";
  AppendNumber(out, value);
  out.push_back(final_byte);
  return out;
}

std::uint32_t CellValue(const std::uint8_t* cells, int index) {
  return static_cast<std::uint32_t>(cells[index * 2]) |
         (static_cast<std::uint32_t>(cells[index * 2 + 1]) << 8);
}

std::uint8_t CharOf(std::uint32_t cell) { return static_cast<std::uint8_t>(cell & 0xFF); }
int AttrOf(std::uint32_t cell) { return static_cast<int>((cell >> 8) & 0xFF); }
// Code 00h shows as a blank too.
bool IsBlank(std::uint32_t cell) { return cell != Frame::UnknownCell && (CharOf(cell) == ' ' || CharOf(cell) == 0); }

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
// that come in hold `incoming` (UnknownCell when the terminal's choice of
// colours is not known: they are sent again).
void ScrollModel(Frame& frame, int top, int bottom, int count, std::uint32_t incoming) {
  const auto row_begin = [&](int row) { return frame.cells.begin() + row * ScreenColumns; };
  const int height = bottom - top + 1;
  const int n = std::abs(count);
  if (count > 0) {
    std::copy(row_begin(top + n), row_begin(bottom + 1), row_begin(top));
    std::fill(row_begin(bottom + 1 - n), row_begin(bottom + 1), incoming);
  } else {
    std::copy_backward(row_begin(top), row_begin(top + height - n), row_begin(bottom + 1));
    std::fill(row_begin(top), row_begin(top + n), incoming);
  }
}

// What a change of SGR has to mind of an attribute's SGR.
struct SgrParts {
  bool bold = false;
  bool underline = false;
  bool blink = false;
  bool reverse = false;
  int fore = -1;  // SGR colour numbers; -1: the terminal's own colour
  int back = -1;
};

SgrParts ParseSgr(std::string_view params) {
  SgrParts parts;
  int value = 0;
  for (std::size_t i = 0; i <= params.size(); ++i) {
    if (i < params.size() && params[i] != ';') {
      value = value * 10 + (params[i] - '0');
      continue;
    }
    if (value == 1) parts.bold = true;
    if (value == 4) parts.underline = true;
    if (value == 5) parts.blink = true;
    if (value == 7) parts.reverse = true;
    if ((value >= 30 && value <= 37) || (value >= 90 && value <= 97)) parts.fore = value;
    if ((value >= 40 && value <= 47) || (value >= 100 && value <= 107)) parts.back = value;
    value = 0;
  }
  return parts;
}

// The SGR of every attribute, for one blink and adapter state.
class SgrTable {
 public:
  SgrTable(const ScreenState& screen, const Capabilities& caps)
      : blink_enabled_(screen.blink_enabled), monochrome_(screen.monochrome), caps_(caps) {}

  // The bytes that take the terminal from the SGR `from` to `to`: only the
  // parts that change where that is shorter than setting all of them. Valid
  // until the next call.
  std::string_view Change(int from, int to) {
    if (from == to) return {};
    if (to == Frame::SgrDefault) return "\x1b[0m";
    Ensure(to);
    const std::string_view full = sequences_[to];
    if (from == Frame::SgrUnknown) return full;
    const SgrParts was = from == Frame::SgrDefault ? SgrParts{} : Parts(from);
    const SgrParts& now = parts_[to];
    if ((was.bold && !now.bold) || (was.underline && !now.underline) || (was.blink && !now.blink) ||
        (was.reverse && !now.reverse)) {
      return full;
    }
    step_.assign("\x1b[");
    const std::size_t empty = step_.size();
    const auto add = [&](int value) {
      if (step_.size() > empty) step_.push_back(';');
      AppendNumber(step_, value);
    };
    if (now.bold && !was.bold) add(1);
    if (now.underline && !was.underline) add(4);
    if (now.blink && !was.blink) add(5);
    if (now.reverse && !was.reverse) add(7);
    if (now.fore != was.fore) add(now.fore < 0 ? 39 : now.fore);
    if (now.back != was.back) add(now.back < 0 ? 49 : now.back);
    if (step_.size() == empty) return {};
    step_.push_back('m');
    return step_.size() < full.size() ? std::string_view(step_) : full;
  }

  // An erase, or a scroll, in this attribute's SGR leaves blanks that look
  // as the attribute's own blanks do (a terminal that declares bce).
  bool Erasable(int attribute) {
    const SgrParts& parts = Parts(attribute);
    return !monochrome_ && !parts.blink && !parts.underline && !parts.reverse;
  }

  // A blank written in the SGR `current` looks as one in `attribute`: only
  // the background shows.
  bool BlanksAlike(int current, int attribute) {
    if (current == attribute) return true;
    if (current < 0 || current == Frame::SgrDefault || monochrome_) return false;
    const SgrParts& a = Parts(current);
    const SgrParts& b = Parts(attribute);
    return a.back == b.back && a.blink == b.blink && !a.underline && !b.underline && !a.reverse && !b.reverse;
  }

 private:
  const SgrParts& Parts(int attribute) {
    Ensure(attribute);
    return parts_[attribute];
  }
  void Ensure(int attribute) {
    if (known_[attribute]) return;
    const std::string params = AttributeSgr(static_cast<std::uint8_t>(attribute), blink_enabled_, monochrome_, caps_);
    sequences_[attribute] = "\x1b[" + params + "m";
    parts_[attribute] = ParseSgr(params);
    known_[attribute] = true;
  }

  bool blink_enabled_;
  bool monochrome_;
  const Capabilities& caps_;
  std::array<std::string, 256> sequences_;  // ESC [ params m
  std::array<SgrParts, 256> parts_;
  std::array<bool, 256> known_{};
  std::string step_;
};

// Writes the bytes that bring the terminal (as `frame` models it) to `screen`,
// choosing for each change the shortest means the terminal declares.
class FrameWriter {
 public:
  FrameWriter(Frame& frame, const ScreenState& screen, const RenderOptions& options, SgrTable& sgr, std::string& out)
      : frame_(frame), screen_(screen), options_(options), sgr_(sgr), out_(&out) {}

  // The cursor is hidden while cells are drawn, so it does not flicker across the screen.
  void HideCursorForDrawing() {
    if (options_.line_mode || !IsVisible(frame_.cursor)) return;
    *out_ += "\x1b[?25l";
    frame_.cursor = CursorStyle::Hidden;
  }

  // Erases may stand for blanks: the terminal fills them with the current
  // background, and nothing outside the program's 80 columns is touched.
  bool CanErase() const {
    return !options_.line_mode && options_.caps.background_colour_erase && !screen_.monochrome &&
           (options_.terminal_columns == ScreenColumns || options_.caps.erase_characters);
  }

  // The whole terminal is the program's screen: a clear may stand for blanks.
  bool CanClearScreen() const {
    return CanErase() && options_.terminal_columns == ScreenColumns && options_.terminal_rows == frame_.rows;
  }

  // The attribute of most erasable blanks in rows first..last, -1 when none.
  int MostCommonBlank(int first, int last) {
    std::array<int, 256> count{};
    int best = -1;
    for (int row = first; row <= last; ++row) {
      for (int column = 0; column < ScreenColumns; ++column) {
        const std::uint32_t cell = Want(row, column);
        if (!IsBlank(cell)) continue;
        const int attr = AttrOf(cell);
        if (++count[attr] > (best < 0 ? 0 : count[best]) && sgr_.Erasable(attr)) best = attr;
      }
    }
    return best;
  }

  void ClearScreen(int attr) {
    SetSgr(attr);
    *out_ += "\x1b[2J";
    for (int row = 0; row < frame_.rows; ++row) {
      for (int column = 0; column < ScreenColumns; ++column) Have(row, column) = BlankLike(row, column, attr);
    }
  }

  // Without scroll margins nothing is scrolled: the frame still holds what
  // the terminal shows, and the rows that changed are drawn again.
  void SendScroll(const ScrollNote& note) {
    const int rows = frame_.rows;
    if (!options_.caps.scroll_margins) return;
    if (note.count == 0 || note.top < 0 || note.bottom >= rows || note.top > note.bottom) return;
    const int height = note.bottom - note.top + 1;
    const int n = std::abs(note.count);
    if (n >= height) {  // nothing survives: the rows are simply redrawn
      std::fill(frame_.cells.begin() + note.top * ScreenColumns,
                frame_.cells.begin() + (note.bottom + 1) * ScreenColumns, Frame::UnknownCell);
      return;
    }
    HideCursorForDrawing();
    // The margins stay set: the next scroll of the same rows needs none.
    if (frame_.region_top != note.top || frame_.region_bottom != note.bottom) {
      *out_ += "\x1b[";
      AppendNumber(*out_, note.top + 1);
      out_->push_back(';');
      AppendNumber(*out_, note.bottom + 1);
      out_->push_back('r');
      frame_.region_top = note.top;
      frame_.region_bottom = note.bottom;
      frame_.cursor_row = 0;
      frame_.cursor_column = 0;
    }
    // The rows that come in are blank in the SGR in effect: made the one of
    // their blanks, they need no blanks sent.
    std::uint32_t incoming = Frame::UnknownCell;
    if (CanErase() && options_.terminal_columns == ScreenColumns) {
      const int first = note.count > 0 ? note.bottom - n + 1 : note.top;
      const int attr = MostCommonBlank(first, first + n - 1);
      if (attr >= 0) {
        SetSgr(attr);
        incoming = static_cast<std::uint32_t>(' ' | (attr << 8));
      }
    } else if ((options_.caps.background_colour_erase || options_.caps.scroll_fills_in_current_background) &&
               options_.terminal_columns > ScreenColumns) {
      // The rows come in across the whole terminal: beside the program's
      // columns they stay in the terminal's own colours.
      SetSgr(Frame::SgrDefault);
    }
    // Index and reverse index inside the margins: every terminal of the
    // VT100 family has them, SU/SD not all (the Linux console lacks them).
    MoveTo(note.count > 0 ? note.bottom : note.top, 0);
    for (int i = 0; i < n; ++i) *out_ += note.count > 0 ? "\x1b" "D" : "\x1b" "M";
    ScrollModel(frame_, note.top, note.bottom, note.count, incoming);
  }

  void DrawRows() {
    const int rows = std::min(frame_.rows, options_.line_mode ? options_.terminal_rows : frame_.rows);
    for (int row = 0; row < rows; ++row) DrawRow(row);
  }

  // A screen on which many cells change to blanks may cost less cleared
  // first: both are tried then.
  void DrawChangedScreen() {
    int blanks = 0;
    for (int row = 0; row < frame_.rows; ++row) blanks += ChangedToBlank(row, 0);
    if (!CanClearScreen() || blanks * 3 < frame_.rows * ScreenColumns) {
      DrawRows();
      return;
    }
    const int attr = MostCommonBlank(0, frame_.rows - 1);
    if (attr < 0) {
      DrawRows();
      return;
    }
    const Frame start = frame_;
    std::string* const out = out_;
    std::string plain;
    out_ = &plain;
    DrawRows();
    Frame after_plain = frame_;
    frame_ = start;
    std::string cleared;
    out_ = &cleared;
    HideCursorForDrawing();
    ClearScreen(attr);
    DrawRows();
    out_ = out;
    if (plain.size() <= cleared.size()) {
      frame_ = std::move(after_plain);
      *out_ += plain;
    } else {
      *out_ += cleared;
    }
  }

  void SendCursor() {
    if (options_.line_mode) return;
    const CursorStyle wanted = CursorStyleOf(screen_);
    if (wanted == CursorStyle::Hidden) {
      if (frame_.cursor != CursorStyle::Hidden) *out_ += "\x1b[?25l";
      frame_.cursor = CursorStyle::Hidden;
      return;
    }
    MoveTo(screen_.cursor_row, screen_.cursor_column);
    if (frame_.cursor != wanted) {
      if (frame_.cursor_shape != wanted) {
        AppendCursorShape(*out_, wanted, options_.caps);
        frame_.cursor_shape = wanted;
      }
      if (!IsVisible(frame_.cursor)) *out_ += "\x1b[?25h";
      frame_.cursor = wanted;
    }
  }

 private:
  // What the terminal's cursor, SGR and one row hold: a way of drawing a row
  // is tried from it, and the shortest kept.
  struct RowState {
    int cursor_row;
    int cursor_column;
    int sgr;
    CursorStyle cursor;
    std::array<std::uint32_t, ScreenColumns> cells;
    std::array<bool, ScreenColumns> drawn;
  };

  std::size_t Index(int row, int column) const { return static_cast<std::size_t>(row * ScreenColumns + column); }
  std::uint32_t Want(int row, int column) const { return CellValue(screen_.cells, static_cast<int>(Index(row, column))); }
  std::uint32_t& Have(int row, int column) { return frame_.cells[Index(row, column)]; }
  bool Changed(int row, int column) const { return frame_.cells[Index(row, column)] != Want(row, column); }
  int Columns() const { return std::min(ScreenColumns, options_.terminal_columns); }

  bool RowChanged(int row) const {
    for (int column = 0; column < Columns(); ++column) {
      if (Changed(row, column)) return true;
    }
    return false;
  }

  // How many cells of a row from `from` on change to a blank.
  int ChangedToBlank(int row, int from) const {
    int n = 0;
    for (int column = from; column < Columns(); ++column) n += Changed(row, column) && IsBlank(Want(row, column));
    return n;
  }

  // An erased cell: the screen's own cell where that is a blank in the
  // erase's attribute (it looks the same), else a blank in it.
  std::uint32_t BlankLike(int row, int column, int attr) {
    const std::uint32_t want = Want(row, column);
    return IsBlank(want) && sgr_.BlanksAlike(attr, AttrOf(want)) ? want : static_cast<std::uint32_t>(' ' | (attr << 8));
  }

  // The SGR a cell is written in: a blank in the one in effect where it looks the same.
  void SetSgrFor(std::uint32_t cell) {
    if (IsBlank(cell) && sgr_.BlanksAlike(frame_.sgr, AttrOf(cell))) return;
    SetSgr(AttrOf(cell));
  }

  RowState Save(int row) const {
    RowState state{frame_.cursor_row, frame_.cursor_column, frame_.sgr, frame_.cursor, {}, {}};
    std::copy_n(frame_.cells.begin() + row * ScreenColumns, ScreenColumns, state.cells.begin());
    if (!frame_.drawn.empty()) {
      for (int column = 0; column < ScreenColumns; ++column) state.drawn[column] = frame_.drawn[Index(row, column)];
    }
    return state;
  }

  void Restore(int row, const RowState& state) {
    frame_.cursor_row = state.cursor_row;
    frame_.cursor_column = state.cursor_column;
    frame_.sgr = state.sgr;
    frame_.cursor = state.cursor;
    std::copy(state.cells.begin(), state.cells.end(), frame_.cells.begin() + row * ScreenColumns);
    if (!frame_.drawn.empty()) {
      for (int column = 0; column < ScreenColumns; ++column) frame_.drawn[Index(row, column)] = state.drawn[column];
    }
  }

  // A line feed moves the cursor one row down, and scrolls nothing.
  bool LineFeedMovesDown(int row) const {
    return !options_.line_mode && frame_.region_top >= 0 && row != frame_.region_bottom &&
           row + 1 < options_.terminal_rows;
  }

  // The ways of moving the cursor, by what they cost.
  enum class MoveKind : std::uint8_t { None, Position, Column, Return, ReturnForward, Forward, Backspaces, Back, Down, DownForward };
  struct MovePlan {
    MoveKind kind = MoveKind::None;
    std::size_t length = 0;
  };

  static std::size_t CsiLength(int value) { return 3 + DigitCount(value); }
  static std::size_t ForwardLength(int n) { return n == 1 ? 3 : CsiLength(n); }
  static std::size_t PositionLength(int row, int column) {
    std::size_t n = 3;
    if (row > 0 || column > 0) n += DigitCount(row + 1);
    if (column > 0) n += 1 + DigitCount(column + 1);
    return n;
  }

  // The cheapest bytes that take the cursor to (row, column); ties go to the
  // absolute forms.
  MovePlan PlanMove(int row, int column) const {
    const int from_row = frame_.cursor_row;
    const int from_column = frame_.cursor_column;
    if (from_row == row && from_column == column) return {};
    MovePlan best{MoveKind::Position, PositionLength(row, column)};
    const auto consider = [&](MoveKind kind, std::size_t length) {
      if (length < best.length) best = {kind, length};
    };
    if (from_row == row) {
      consider(MoveKind::Column, CsiLength(column + 1));
      consider(column == 0 ? MoveKind::Return : MoveKind::ReturnForward, column == 0 ? 1 : 1 + ForwardLength(column));
      if (from_column >= 0 && column > from_column) consider(MoveKind::Forward, ForwardLength(column - from_column));
      if (from_column >= 0 && column < from_column) {
        const int n = from_column - column;
        consider(n <= 3 ? MoveKind::Backspaces : MoveKind::Back, n <= 3 ? static_cast<std::size_t>(n) : CsiLength(n));
      }
    } else if (from_row >= 0 && row == from_row + 1 && LineFeedMovesDown(from_row)) {
      consider(column == 0 ? MoveKind::Down : MoveKind::DownForward, column == 0 ? 2 : 2 + ForwardLength(column));
    }
    return best;
  }

  void EmitMove(const MovePlan& plan, int row, int column) {
    std::string& out = *out_;
    const auto forward = [&](int n) {
      if (n == 1) {
        out += "\x1b[C";
      } else {
        out += Csi(n, 'C');
      }
    };
    switch (plan.kind) {
      case MoveKind::None: break;
      case MoveKind::Position: AppendCursorTo(out, row, column); break;
      case MoveKind::Column: out += Csi(column + 1, 'G'); break;
      case MoveKind::Return: out.push_back('\r'); break;
      case MoveKind::ReturnForward: out.push_back('\r'); forward(column); break;
      case MoveKind::Forward: forward(column - frame_.cursor_column); break;
      case MoveKind::Backspaces: out.append(static_cast<std::size_t>(frame_.cursor_column - column), '\b'); break;
      case MoveKind::Back: out += Csi(frame_.cursor_column - column, 'D'); break;
      case MoveKind::Down: out += "\r\n"; break;
      case MoveKind::DownForward: out += "\r\n"; forward(column); break;
    }
  }

  void MoveTo(int row, int column) {
    EmitMove(PlanMove(row, column), row, column);
    frame_.cursor_row = row;
    frame_.cursor_column = column;
  }

  void SetSgr(int attr) {
    *out_ += sgr_.Change(frame_.sgr, attr);
    frame_.sgr = attr;
  }

  std::uint8_t GlyphCode(std::uint32_t cell) const {
    const std::uint8_t character = CharOf(cell);
    return screen_.monochrome && IsMonoInvisible(static_cast<std::uint8_t>(AttrOf(cell))) ? ' ' : character;
  }

  // After a cell is written: in the last column the terminal's cursor stays
  // (autowrap is off) or not, depending on the terminal; its column is then unknown.
  void Advance(int next_column) {
    frame_.cursor_column = next_column >= options_.terminal_columns ? -1 : next_column;
  }

  void Mark(int row, int column) {
    Have(row, column) = Want(row, column);
    if (options_.line_mode && !frame_.drawn.empty()) frame_.drawn[Index(row, column)] = true;
  }

  // Writes the cell under the cursor.
  void Put(int row, int column) {
    const std::uint32_t cell = Want(row, column);
    SetSgrFor(cell);
    *out_ += Cp437ToUtf8(GlyphCode(cell)).View();
    Mark(row, column);
    Advance(column + 1);
  }

  // Cells from `column` on equal to it, up to `end` and to the last of them
  // that changed; on the normal screen only changed ones, since the others
  // there are the user's.
  int RunLength(int row, int column, int end) const {
    const std::uint32_t cell = Want(row, column);
    int n = 1;
    while (column + n < end && Want(row, column + n) == cell && (!options_.line_mode || Changed(row, column + n))) ++n;
    while (n > 1 && !Changed(row, column + n - 1)) --n;
    return n;
  }

  // Repeat is used for ASCII only: terminals that declare it do not all
  // repeat a character of several UTF-8 bytes (tmux does not).
  bool RepeatPays(int count, std::uint32_t cell) const {
    if (!options_.caps.repeat_character || count < 2) return false;
    const Utf8Glyph& glyph = Cp437ToUtf8(GlyphCode(cell));
    return glyph.length == 1 && static_cast<std::size_t>(count - 1) > 3 + DigitCount(count - 1);
  }

  void PutRepeated(int row, int column, int count) {
    Put(row, column);
    *out_ += Csi(count - 1, 'b');
    for (int c = column + 1; c < column + count; ++c) Mark(row, c);
    Advance(column + count);
  }

  // What rewriting the unchanged cells from..to-1 costs, stopped once it
  // exceeds `limit`.
  std::size_t BridgeCost(int row, int from, int to, std::size_t limit) {
    std::size_t cost = 0;
    int sgr = frame_.sgr;
    for (int column = from; column < to && cost <= limit; ++column) {
      const std::uint32_t cell = Want(row, column);
      if (!IsBlank(cell) || !sgr_.BlanksAlike(sgr, AttrOf(cell))) {
        cost += sgr_.Change(sgr, AttrOf(cell)).size();
        sgr = AttrOf(cell);
      }
      cost += Cp437ToUtf8(GlyphCode(cell)).length;
    }
    return cost;
  }

  // To the changed cell at `column`: over a short unchanged gap by writing
  // it again, else by the cheapest cursor move.
  void Reach(int row, int column) {
    const int at = frame_.cursor_column;
    if (!options_.line_mode && frame_.cursor_row == row && at >= 0 && at < column) {
      const std::size_t move = PlanMove(row, column).length;
      if (BridgeCost(row, at, column, move) <= move) {
        for (int c = at; c < column; ++c) Put(row, c);
        return;
      }
    }
    MoveTo(row, column);
  }

  // Sends the changed cells of columns from..to-1.
  void DiffRow(int row, int from, int to) {
    int column = from;
    int run_end = from;  // the cells before it equal the one at `column`, when column < run_end
    while (column < to) {
      if (!Changed(row, column)) {
        ++column;
        continue;
      }
      Reach(row, column);
      if (column >= run_end) run_end = options_.caps.repeat_character ? column + RunLength(row, column, to) : column + 1;
      const int count = run_end - column;
      if (RepeatPays(count, Want(row, column))) {
        PutRepeated(row, column, count);
        column += count;
      } else {
        Put(row, column);
        ++column;
      }
    }
  }

  // Erases columns column..79 of a row in an attribute's SGR.
  void EraseFrom(int row, int column, int attr) {
    MoveTo(row, column);
    SetSgr(attr);
    *out_ += options_.terminal_columns == ScreenColumns ? std::string("\x1b[K") : Csi(ScreenColumns - column, 'X');
    for (int c = column; c < ScreenColumns; ++c) Have(row, c) = BlankLike(row, c, attr);
  }

  // Where the row's blanks in the attribute of its last cell begin;
  // ScreenColumns when the last cell is no such blank.
  int BlankTail(int row) {
    const std::uint32_t last = Want(row, ScreenColumns - 1);
    if (!IsBlank(last) || !sgr_.Erasable(AttrOf(last))) return ScreenColumns;
    int start = ScreenColumns - 1;
    while (start > 0 && IsBlank(Want(row, start - 1)) && AttrOf(Want(row, start - 1)) == AttrOf(last)) --start;
    return start;
  }

  // One row: its changed cells as they are, or after erasing its blank tail,
  // or after erasing the whole row; the shortest is sent.
  void DrawRow(int row) {
    if (!RowChanged(row)) return;
    HideCursorForDrawing();
    if (!CanErase()) {
      DiffRow(row, 0, Columns());
      return;
    }
    // An erase costs a few bytes: it is tried where it replaces a few blanks.
    constexpr int ErasePays = 3;
    const int tail = BlankTail(row);
    const bool try_tail = tail < ScreenColumns && ChangedToBlank(row, tail) >= ErasePays;
    const int attr = tail > 0 && ChangedToBlank(row, 0) >= 2 * ErasePays ? MostCommonBlank(row, row) : -1;
    const RowState start = Save(row);
    std::string* const out = out_;
    std::string best;
    RowState best_state{};
    bool tried = false;
    const auto attempt = [&](auto draw) {
      Restore(row, start);
      std::string bytes;
      out_ = &bytes;
      draw();
      out_ = out;
      if (!tried || bytes.size() < best.size()) {
        best = std::move(bytes);
        best_state = Save(row);
        tried = true;
      }
    };
    attempt([&] { DiffRow(row, 0, ScreenColumns); });
    if (try_tail) {
      attempt([&] {
        DiffRow(row, 0, tail);
        EraseFrom(row, tail, AttrOf(Want(row, ScreenColumns - 1)));
        DiffRow(row, tail, ScreenColumns);
      });
    }
    if (attr >= 0) {
      attempt([&] {
        EraseFrom(row, 0, attr);
        DiffRow(row, 0, ScreenColumns);
      });
    }
    Restore(row, best_state);
    *out_ += best;
  }

  Frame& frame_;
  const ScreenState& screen_;
  const RenderOptions& options_;
  SgrTable& sgr_;
  std::string* out_;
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
  const bool bright_back = high_bit && !blinking;
  int back = (attribute >> 4) & 0x07;
  if (blinking) sgr += ";5";
  if (caps.colours >= 16) {
    sgr += fore < 8 ? ";3" : ";9";
    AppendNumber(sgr, AnsiOfPc[fore & 0x07]);
    sgr += bright_back ? ";10" : ";4";
    AppendNumber(sgr, AnsiOfPc[back]);
    return sgr;
  }
  // No SGR 90-97 and 100-107: a bright foreground is bold where bold
  // brightens it, a bright background takes its base colour. Text that
  // would then vanish in its background (black on dark grey, dark grey on
  // black) gets black behind it instead, or light grey behind black text.
  const bool bold = fore >= 8 && caps.bright_foreground_by_bold;
  const int pc_back = back + (bright_back ? 8 : 0);
  if (!bold && (fore & 0x07) == back && fore != pc_back) back = back == 0 ? 7 : 0;
  sgr += bold ? ";1;3" : ";3";
  AppendNumber(sgr, AnsiOfPc[fore & 0x07]);
  sgr += ";4";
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
  std::string out = caps.scroll_margins ? "\x1b[0m\x1b[r" : "\x1b[0m";
  out += caps.cursor_shapes == CursorShapes::LinuxConsole ? "\x1b[?0c" : "\x1b[0 q";
  out += "\x1b[?25h\x1b[?7h";
  out += caps.alternate_screen ? "\x1b[?1049l" : "\x1b[H\x1b[2J";
  return out;
}

Capabilities XtermCapabilities() {
  Capabilities caps;
  caps.background_colour_erase = true;
  caps.erase_characters = true;
  caps.repeat_character = true;
  caps.colours = 256;
  return caps;
}

Capabilities LinuxConsoleCapabilities() {
  Capabilities caps;
  caps.alternate_screen = false;
  caps.background_colour_erase = true;
  caps.erase_characters = true;
  caps.colours = 8;
  caps.bright_foreground_by_bold = true;
  caps.bright_background_by_blink = true;
  caps.cursor_shapes = CursorShapes::LinuxConsole;
  caps.console_modifiers = true;
  return caps;
}

std::string EraseLineModeDrawing(Frame& line_frame, const RenderOptions& options) {
  std::string out;
  if (line_frame.valid && !line_frame.drawn.empty()) {
    const int rows = std::min(line_frame.rows, options.terminal_rows);
    const int columns = std::min(ScreenColumns, options.terminal_columns);
    for (int row = 0; row < rows; ++row) {
      for (int column = 0; column < columns;) {
        if (!line_frame.drawn[static_cast<std::size_t>(row * ScreenColumns + column)]) {
          ++column;
          continue;
        }
        const int start = column;
        while (column < columns && line_frame.drawn[static_cast<std::size_t>(row * ScreenColumns + column)]) ++column;
        if (out.empty()) out = "\x1b" "7\x1b[0m";
        AppendCursorTo(out, row, start);
        const int count = column - start;
        const std::string erase = Csi(count, 'X');
        out += options.caps.erase_characters && erase.size() < static_cast<std::size_t>(count)
                   ? erase
                   : std::string(static_cast<std::size_t>(count), ' ');
      }
    }
    if (!out.empty()) out += "\x1b" "8";
  }
  line_frame.drawn.clear();
  line_frame.valid = false;
  return out;
}

namespace {

bool IsTooSmall(const ScreenState& screen, const RenderOptions& options) {
  return !options.line_mode && (options.terminal_columns < ScreenColumns || options.terminal_rows < screen.rows);
}

// The notice on a terminal smaller than the screen, once for each size.
std::string RenderNotice(Frame& frame, int rows, const RenderOptions& options) {
  if (frame.notice_shown && frame.notice_columns == options.terminal_columns &&
      frame.notice_rows == options.terminal_rows && frame.rows == rows) {
    return {};
  }
  const CursorStyle shape = frame.cursor_shape;
  frame = Frame{};
  frame.cursor_shape = shape;
  frame.rows = rows;
  frame.notice_shown = true;
  frame.notice_columns = options.terminal_columns;
  frame.notice_rows = options.terminal_rows;
  frame.cursor = CursorStyle::Hidden;
  std::string out = "\x1b[0m\x1b[?25l\x1b[2J\x1b[H";
  out += TooSmallNotice(rows).substr(0, static_cast<std::size_t>(std::max(0, options.terminal_columns)));
  return out;
}

// A frame that starts afresh: the screen's mode, rows and colour meaning.
void TakeScreenMode(Frame& frame, const ScreenState& screen) {
  frame.valid = true;
  frame.notice_shown = false;
  frame.rows = screen.rows;
  frame.blink_enabled = screen.blink_enabled;
  frame.monochrome = screen.monochrome;
}

// The normal screen while the program does not own it: changed rows go to
// their place, the user's cursor and colours are kept, nothing is cleared.
// What that screen shows is not ours to know, so a first frame only becomes
// the base later changes are measured against.
void RenderLineMode(Frame& frame, const ScreenState& screen, const RenderOptions& options, bool fresh,
                    std::string& out) {
  const std::size_t cell_count = static_cast<std::size_t>(screen.rows) * ScreenColumns;
  if (fresh) {
    TakeScreenMode(frame, screen);
    frame.cells.resize(cell_count);
    for (std::size_t i = 0; i < cell_count; ++i) frame.cells[i] = CellValue(screen.cells, static_cast<int>(i));
    frame.drawn.assign(cell_count, false);
    frame.sgr = Frame::SgrUnknown;
    return;
  }
  SgrTable sgr(screen, options.caps);
  FrameWriter writer(frame, screen, options, sgr, out);
  out += "\x1b" "7";
  const std::size_t after_save = out.size();
  writer.DrawRows();
  if (out.size() == after_save) {
    out.clear();
    return;
  }
  // Back to the user's colours and cursor for the console's own output.
  out += "\x1b[0m\x1b" "8";
  frame.sgr = Frame::SgrUnknown;
  frame.cursor_row = -1;
  frame.cursor_column = -1;
}

// The program's own screen: all of it afresh, or the scrolls and the
// changed cells; then the cursor.
void RenderOwnScreen(Frame& frame, const ScreenState& screen, std::span<const ScrollNote> scrolls,
                     const RenderOptions& options, bool fresh, std::string& out) {
  const int rows = screen.rows;
  SgrTable sgr(screen, options.caps);
  FrameWriter writer(frame, screen, options, sgr, out);
  if (fresh) {
    writer.HideCursorForDrawing();
    if (frame.cursor == CursorStyle::Unknown) out += "\x1b[?25l";
    TakeScreenMode(frame, screen);
    frame.cells.assign(static_cast<std::size_t>(rows) * ScreenColumns, Frame::UnknownCell);
    frame.cursor = CursorStyle::Hidden;
    frame.cursor_row = -1;
    frame.cursor_column = -1;
    // Without scroll margins the whole terminal is the scrolling region.
    if (frame.region_top != 0 || frame.region_bottom != options.terminal_rows - 1) {
      if (options.caps.scroll_margins) {
        out += "\x1b[r";
        frame.cursor_row = 0;
        frame.cursor_column = 0;
      }
      frame.region_top = 0;
      frame.region_bottom = options.terminal_rows - 1;
    }
    const int blank = writer.CanClearScreen() ? writer.MostCommonBlank(0, rows - 1) : -1;
    if (blank >= 0) {
      writer.ClearScreen(blank);
    } else {
      out += "\x1b[0m\x1b[2J";
      frame.sgr = Frame::SgrDefault;
    }
    writer.DrawRows();
  } else {
    for (const ScrollNote& note : scrolls) writer.SendScroll(note);
    writer.DrawChangedScreen();
  }
  writer.SendCursor();
}

}  // namespace

std::string RenderFrame(Frame& frame, const ScreenState& screen, std::span<const ScrollNote> scrolls,
                        const RenderOptions& options) {
  std::string out;
  if (screen.cells == nullptr || screen.rows <= 0) return out;
  const std::size_t cell_count = static_cast<std::size_t>(screen.rows) * ScreenColumns;
  const std::size_t screen_bytes = cell_count * 2;
  if (scrolls.empty() && SameScreenAsPresented(frame, screen, options, screen_bytes)) return out;
  if (IsTooSmall(screen, options)) return RenderNotice(frame, screen.rows, options);

  const bool fresh = !frame.valid || frame.notice_shown || frame.rows != screen.rows ||
                     frame.cells.size() != cell_count || frame.blink_enabled != screen.blink_enabled ||
                     frame.monochrome != screen.monochrome;
  if (options.line_mode) {
    RenderLineMode(frame, screen, options, fresh, out);
  } else {
    RenderOwnScreen(frame, screen, scrolls, options, fresh, out);
  }
  RememberPresented(frame, screen, options, screen_bytes);
  return out;
}

RenderOptions OptionsFor(int columns, int rows, const Capabilities& caps, bool line_mode) {
  RenderOptions options;
  options.terminal_columns = columns;
  options.terminal_rows = rows;
  options.caps = caps;
  options.line_mode = line_mode;
  return options;
}

std::string RenderScreenInUse(bool owned, Frame& own, Frame& normal, std::vector<ScrollNote>& scrolls,
                              const ScreenState& screen, int columns, int rows, const Capabilities& caps) {
  const RenderOptions options = OptionsFor(columns, rows, caps, !owned);
  std::string bytes = owned ? RenderFrame(own, screen, scrolls, options) : RenderFrame(normal, screen, {}, options);
  scrolls.clear();
  return bytes;
}

}  // namespace platform::terminal
