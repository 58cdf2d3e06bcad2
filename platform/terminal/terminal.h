// The user's terminal: the presenter (video memory -> terminal bytes) and the
// key decoder (terminal bytes -> PC keys). The rest of the platform talks to
// the terminal only through this header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::terminal {

// What the screen shows right now: read by the presenter from video memory
// and the video BIOS state.
struct ScreenState {
  const std::uint8_t* cells = nullptr;  // rows x 80 cells of (character, attribute)
  int rows = 25;
  int cursor_column = 0;  // from 0
  int cursor_row = 0;     // from 0
  std::uint8_t cursor_start = 6;
  std::uint8_t cursor_end = 7;
  bool cursor_hidden = false;   // CX bit 5 of the cursor shape, or start > end
  bool blink_enabled = true;    // attribute bit 7 blinks; off: bright background
  bool monochrome = false;      // monochrome adapter attributes
};

// A key as the BIOS keyboard buffer holds it.
struct PcKey {
  std::uint8_t character = 0;  // 0 for an extended key
  std::uint8_t scan = 0;
  bool operator==(const PcKey&) const = default;
};

// Session. Open puts the terminal into full-screen raw mode (alternate screen,
// flow control off); false when standard input or output is not a terminal,
// and at the first Open also when the terminal is smaller than 80x25 (later
// the presenter shows a notice instead).
// Close gives the terminal back exactly as it was; it is safe to call twice
// and from a signal or crash handler.
bool Open();
void Close();
bool IsOpen();
// Size of the terminal in cells.
int Columns();
int Rows();

// Shows the screen; only what changed since the last frame goes out, in one write.
void Present(const ScreenState& screen);
// A console scroll of rows top..bottom (from 0) by count rows (positive: up,
// the rows move up; negative: down), already made in video memory; the next
// Present sends it as a terminal scroll of that region.
void NoteScroll(int top, int bottom, int count);
// The next Present repaints everything.
void Invalidate();

// Keys. Waits up to timeout_ms for input, decodes it, and appends the keys
// that are complete; a lone Esc is delivered after a short pause.
void WaitForKeys(int timeout_ms, std::vector<PcKey>& keys);

// Sounds the terminal's bell, whoever owns the screen.
void Bell();

// Text for the normal (line) screen while the program does not own the
// screen: console output goes straight to the terminal.
void WriteLineMode(const std::string& utf8);

}  // namespace platform::terminal
