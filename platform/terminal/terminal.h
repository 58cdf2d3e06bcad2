// The terminal the machine shows its screen on and reads its keys from: one
// small interface, chosen once when the machine starts. Two implementations:
// the user's terminal (session.h) and a headless recorder for tests
// (recorder.h). The rest of the platform talks to the terminal only through
// this header.
#pragma once

#include <cstdint>
#include <string_view>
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

// How a wait for input ended.
enum class WaitResult : std::uint8_t {
  Input,     // bytes came (the keys that are complete were appended)
  Timeout,   // nothing came in time
  Woken,     // a resize or a signal: the caller looks again
  Ended,     // the input ended or failed; the program is asked to end, as by SIGHUP
  NoInput,   // there is no input at all (a headless machine)
};

// How the terminal takes the cursor's shape.
enum class CursorShapes : std::uint8_t { Decscusr, LinuxConsole };

// What the terminal in use declares (its terminfo entry) and its quirks,
// filled once; the presenter's writer consults only this record.
struct Capabilities {
  bool alternate_screen = true;             // smcup: the program's screen is a screen of its own
  bool cursor_addressing = true;            // cup: without it the screen cannot be drawn
  bool scroll_margins = true;               // csr: without it scrolled rows are drawn again
  bool background_colour_erase = false;     // bce: an erase fills with the current background
  bool erase_characters = false;            // ech
  bool repeat_character = false;            // rep: the character just written, again n times
  // colors: 16 or more have SGR 90-97 and 100-107; with fewer than 8 the
  // monochrome adapter is the default.
  int colours = 16;
  bool bright_foreground_by_bold = false;   // fewer than 16 colours: bold brightens the foreground
  bool bright_background_by_blink = false;  // no bright backgrounds: bit 7 shows as blink (the Linux console)
  // tmux (and what runs as TERM=screen): a scroll may fill the rows it brings
  // in with the current background, whatever the entry says about bce.
  bool scroll_fills_in_current_background = false;
  CursorShapes cursor_shapes = CursorShapes::Decscusr;
  bool console_modifiers = false;           // the shift state is read with TIOCLINUX
};

// The records of the Linux console and of xterm.
Capabilities LinuxConsoleCapabilities();
Capabilities XtermCapabilities();

class Terminal {
 public:
  virtual ~Terminal() = default;

  // Takes the screen for the program (full-screen mode). False when it
  // cannot be had; a later Open (after a child program) takes any size.
  virtual bool Open() = 0;
  // Gives the screen back as it was; safe to call twice.
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  // Size in cells, as last known.
  virtual int Columns() = 0;
  virtual int Rows() = 0;
  virtual const Capabilities& Caps() const = 0;

  // Shows the screen; only what changed since the last frame goes out, and
  // nothing at all (no system call) when nothing changed. While the program
  // does not own the screen, changed rows go to the normal screen.
  virtual void Present(const ScreenState& screen) = 0;
  // A console scroll of rows top..bottom (from 0) by count rows (positive:
  // up), already made in video memory; the next Present sends it as a
  // terminal scroll of that region.
  virtual void NoteScroll(int top, int bottom, int count) = 0;
  // The next Present repaints everything.
  virtual void Invalidate() = 0;
  // Sounds the bell, whoever owns the screen.
  virtual void Bell() = 0;
  // Text for the normal screen while the program does not own the screen.
  virtual void WriteLineMode(std::string_view utf8) = 0;

  // Waits for input; timeout_ms < 0 waits until something comes. Complete
  // keys are appended; a lone Esc is delivered after the escape delay.
  virtual WaitResult WaitForInput(int timeout_ms, std::vector<PcKey>& keys) = 0;
  // Sleeps (a timed message); a signal that ends the program cuts it short.
  virtual void Pause(int milliseconds) = 0;

  // Around a child program, after Close: Ctrl-C and Ctrl-\ are the child's;
  // after it, what was typed for it is dropped, and Ctrl-C and Ctrl-\ stay
  // the child's (nobody's) until the next Open.
  virtual void HandToChild() = 0;
  virtual void TakeBackFromChild() = 0;
  // The orderly end: the screen given back and the host's signal actions put
  // back as they were found.
  virtual void Shutdown() = 0;
};

Terminal& Current();
// The machine's start chooses the terminal; nothing else asks which it is.
void Select(Terminal& terminal);

}  // namespace platform::terminal
