// The viewer's text screen: setting it up and handing it back, the display
// class, the colour sets and the attributes derived from them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "document/display_state.h"
#include "platform/runtime/pstring.h"

namespace frame {

constexpr std::uint8_t MaxColourSet = 18;
// The help file's full path is kept whole (as long as the run time's strings
// go): a path cut short would name a file that is not there.
constexpr std::size_t HelpPathCapacity = platform::String::Capacity;

// Screen state that lies above the document layer (ScreenRows, TotalLines,
// MarginText, CurrentColours, BlockAttr and DocBlock live in document/).
struct ScreenState {
  std::uint8_t AdapterClass = 0;  // toolkit::AdapterMono / AdapterCga / AdapterEgaVga
  bool CgaBlinkFix = false;       // once set, never cleared
  std::uint8_t MessageAttr = 0;
  std::uint8_t FoundAttr = 0;
  std::uint8_t StartAttr = 0;
  platform::PString<HelpPathCapacity> HelpPath;
  bool HelpFound = false;
  std::uint8_t MenuItemWidth = 0;
};

ScreenState& Screen();
void ResetScreenState();

inline std::uint8_t AdapterClass() { return Screen().AdapterClass; }
inline std::uint8_t MessageAttr() { return Screen().MessageAttr; }
inline std::uint8_t FoundAttr() { return Screen().FoundAttr; }
inline bool HelpFound() { return Screen().HelpFound; }

// Colour set n (0..18, above 18 gives 18). Set 0 takes its colour or
// monochrome form by the display, set 1 the document's own colours.
document::ColourSet GetColourSet(std::uint8_t n);

// Text mode when a graphics mode is set, ScreenRows from the console window,
// the display class, cursor hidden. Takes the terminal for the program.
void SetupTextScreen();
// AdapterClass (and CgaBlinkFix), then blinking off.
void DetectAdapterClass();
// Blinking on, cursor shown, the start attribute back, screen cleared; the
// terminal goes back to its normal screen.
void RestoreDosScreen();
// CurrentColours := colour set n; nothing is redrawn.
void SetColourSet(std::uint8_t n);
// MessageAttr := white on black for the document's colour sets 4 and 7, else white on blue.
void SetMessageAttr();
std::uint8_t GetBackground(std::uint8_t attr);
// 80 blanks in DefaultAttr over the status row.
void ClearBottomRow();

// Removes trailing blanks in place.
template <std::size_t N>
void TrimRight(platform::PString<N>& s) {
  std::size_t n = s.Length();
  while (n > 0 && s.At(n) == ' ') --n;
  s.SetLength(n);
}

}  // namespace frame
