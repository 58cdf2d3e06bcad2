// The presenter's renderer: turns a screen of PC cells into the bytes that
// bring the terminal from the last frame sent to the new one. No I/O here.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/terminal/terminal.h"

namespace platform::terminal {

constexpr int ScreenColumns = 80;

struct ScrollNote {
  int top = 0;     // first row, from 0
  int bottom = 0;  // last row, from 0
  int count = 0;   // positive: rows move up; negative: down
};

enum class CursorStyle : std::uint8_t { Unknown, Hidden, Underline, Block };

struct RenderOptions {
  int terminal_columns = 80;
  int terminal_rows = 25;
  Capabilities caps;
  // Normal screen while the program does not own it: changed cells go to
  // their rows and no others (the rest is the user's), the user's cursor is
  // kept, nothing is cleared or erased.
  bool line_mode = false;
};

// What the terminal shows, as far as the renderer knows.
struct Frame {
  static constexpr std::uint32_t UnknownCell = 0xFFFFFFFFu;
  static constexpr int SgrUnknown = -1;
  static constexpr int SgrDefault = 256;  // after SGR 0: the terminal's own colours

  bool valid = false;                // false: the next frame is a full repaint
  int rows = 0;
  std::vector<std::uint32_t> cells;  // character | attribute << 8, UnknownCell: must be sent
  bool blink_enabled = true;
  bool monochrome = false;
  int sgr = SgrUnknown;              // the attribute whose SGR is in effect
  int cursor_row = -1;               // where the terminal's cursor stands; -1 unknown
  int cursor_column = -1;            // (the row can be known while the column is not)
  int region_top = -1;               // the scroll margins in effect; -1 unknown
  int region_bottom = -1;
  // On the normal screen: the cells drawn there since the frame became the base.
  std::vector<bool> drawn;
  CursorStyle cursor = CursorStyle::Unknown;        // as shown now (Hidden while hidden)
  CursorStyle cursor_shape = CursorStyle::Unknown;  // the last shape sent
  bool notice_shown = false;         // the too-small notice is on screen
  int notice_columns = 0;
  int notice_rows = 0;
  // The screen as it was when this frame was made: the same screen again
  // needs no diff at all.
  std::vector<std::uint8_t> presented;
  ScreenState presented_state;
  int presented_columns = 0;  // the terminal's size then
  int presented_rows = 0;
};

// Bytes that erase from the normal screen what line-mode frames drew on it
// (in the terminal's own colours), keeping the user's cursor; the frame is
// then no longer a base. Empty when nothing was drawn.
std::string EraseLineModeDrawing(Frame& line_frame, const RenderOptions& options);

// Brings `frame` up to `screen` and returns the bytes to send. Scrolls are
// those made in video memory since the last frame, in order; they go out as
// terminal scrolls of their regions before the changed cells. Empty, and
// cheap, when the screen is the one the frame was made from.
std::string RenderFrame(Frame& frame, const ScreenState& screen, std::span<const ScrollNote> scrolls,
                        const RenderOptions& options);

// The options for a terminal of that size and record.
RenderOptions OptionsFor(int columns, int rows, const Capabilities& caps, bool line_mode);
// The frame of the screen the terminal is on: the program's own (with the
// scrolls made since its last frame, which are used up) while it owns the
// screen, the normal screen's otherwise.
std::string RenderScreenInUse(bool owned, Frame& own, Frame& normal, std::vector<ScrollNote>& scrolls,
                              const ScreenState& screen, int columns, int rows, const Capabilities& caps);

// The SGR parameters for one attribute (without CSI and 'm').
std::string AttributeSgr(std::uint8_t attribute, bool blink_enabled, bool monochrome, const Capabilities& caps);

// The cursor style that a BIOS shape asks for.
CursorStyle CursorStyleOf(const ScreenState& screen);

// The notice shown while the terminal is smaller than the screen.
std::string TooSmallNotice(int screen_rows);

// Bytes that start a session: the alternate screen where the terminal has
// one, autowrap off, cursor hidden.
std::string EnterSequence(const Capabilities& caps);
// Bytes that end it, undoing exactly what EnterSequence did: attributes,
// margins (where it has them), cursor and wrap back to the terminal's
// defaults, and the alternate screen left (without one, the program's screen
// is cleared).
std::string RestoreSequence(const Capabilities& caps);

}  // namespace platform::terminal
