// The capability records of terminal types as this machine's terminfo
// entries give them (terminfo_test checks that they do), and the traits of
// the modelled terminal that go with a record.
#pragma once

#include "platform/terminal/terminal.h"
#include "tests/terminal/vt_model.h"

namespace terminal_test {

using platform::terminal::Capabilities;

inline Capabilities AnsiRecord() {  // TERM=ansi: no scroll margins, 8 colours
  Capabilities caps;
  caps.alternate_screen = false;
  caps.scroll_margins = false;
  caps.erase_characters = true;
  caps.repeat_character = true;
  caps.colours = 8;
  caps.bright_foreground_by_bold = true;
  return caps;
}

inline Capabilities Vt100Record() {  // TERM=vt100: no colours
  Capabilities caps;
  caps.alternate_screen = false;
  caps.colours = 0;
  caps.bright_foreground_by_bold = true;
  return caps;
}

inline Capabilities EightColourXtermRecord() {  // TERM=xterm
  Capabilities caps = platform::terminal::XtermCapabilities();
  caps.colours = 8;
  caps.bright_foreground_by_bold = true;
  return caps;
}

inline Capabilities XtermWithoutRepRecord() {
  Capabilities caps = platform::terminal::XtermCapabilities();
  caps.repeat_character = false;
  return caps;
}

inline Capabilities TmuxRecord() {  // TERM=tmux-256color: no bce, but its scrolls fill in the current background
  Capabilities caps;
  caps.colours = 256;
  caps.scroll_fills_in_current_background = true;
  return caps;
}

inline VtTraits TraitsOf(const Capabilities& caps) {
  return {caps.background_colour_erase, caps.repeat_character, caps.scroll_margins, caps.colours,
          caps.scroll_fills_in_current_background};
}

}  // namespace terminal_test
