/*
 * Takes over the text screen, gives it back, and supplies the colours used on it. SetupTextScreen
 * claims the terminal, settles the text mode and row count, then detects the adapter and turns
 * blinking off; RestoreDosScreen undoes this using the stored AdapterClass and StartAttr. Colour
 * sets come from a table, the display type or the document, and SetColourSet copies one into the
 * document's display state.
 */
#include "frame/screen.h"

#include "document/binding.h"
#include "document/display_state.h"
#include "platform/cpu.h"
#include "platform/port_functions.h"
#include "platform/runtime/console.h"
#include "toolkit/blink.h"
#include "toolkit/regions.h"
#include "toolkit/strings.h"
#include "toolkit/video.h"

namespace frame {

namespace {

ScreenState& State() {
  static ScreenState state;
  return state;
}

// Sets 2..18; rows 0 and 1 are worked out when chosen.
constexpr document::ColourSet FixedColourSets[MaxColourSet + 1] = {
    {0x07, 0x0E, 0x0A, 0x0F, 0x70},  // 0, colour form
    {0x07, 0x0C, 0x0A, 0x0E, 0x80},  // 1, replaced by the document's own
    {0x07, 0x0C, 0x0E, 0x0A, 0x40}, {0x07, 0x0E, 0x0F, 0x03, 0x80}, {0x07, 0x0F, 0x0E, 0x03, 0x1E},
    {0x0F, 0x0E, 0x0B, 0x0A, 0x4F}, {0x02, 0x03, 0x0E, 0x0F, 0x80}, {0x0E, 0x0F, 0x0A, 0x0B, 0x1F},
    {0x03, 0x0F, 0x0E, 0x04, 0x90}, {0x03, 0x0F, 0x02, 0x04, 0x30}, {0x1F, 0x1E, 0x1A, 0x1C, 0x90},
    {0x1F, 0x1E, 0x1A, 0x13, 0x70}, {0x1F, 0x1E, 0x1A, 0x1B, 0x30}, {0x1E, 0x1F, 0x1B, 0x17, 0x70},
    {0x1A, 0x1F, 0x1E, 0x1B, 0x90}, {0x9F, 0x9E, 0x9A, 0x9B, 0x70}, {0x5E, 0x5F, 0x5A, 0x5B, 0x40},
    {0x8F, 0x8E, 0x8A, 0x8B, 0x70}, {0xF0, 0xF1, 0xF4, 0xF2, 0x70},
};
// Used for set 0 on a monochrome display, where bold, italic and underline share one attribute.
constexpr document::ColourSet MonoColourSet0 = {0x07, 0x0E, 0x0E, 0x0E, 0x70};

// The terminal's full screen for the program, or its normal screen for
// DOS: this port's own video BIOS function.
void HandScreenTo(std::uint8_t owner) {
  platform::Registers regs;
  regs.SetAh(platform::port_function::VideoScreenOwner);
  regs.SetAl(owner);
  platform::Intr(0x10, regs);
}

}  // namespace

ScreenState& Screen() { return State(); }
void ResetScreenState() { State() = ScreenState{}; }

document::ColourSet GetColourSet(std::uint8_t n) {
  // Keeps the table index in range for any byte: 200 is read as set 18.
  if (n > MaxColourSet) n = MaxColourSet;
  if (n == 0) return toolkit::IsColourDisplay() ? FixedColourSets[0] : MonoColourSet0;
  if (n == 1) {
    return {document::OwnDefaultAttr(), document::OwnBoldAttr(), document::OwnItalicAttr(),
            document::OwnUnderlineAttr(), document::OwnStatusAttr()};
  }
  return FixedColourSets[n];
}

void SetColourSet(std::uint8_t n) {
  document::Display().CurrentColours = GetColourSet(n);
}

void SetMessageAttr() {
  // Follows the document's own set index, not CurrentColours, so a later SetColourSet does not
  // change the message colour.
  const std::uint8_t index = document::ColourSetIndex();
  State().MessageAttr = (index == 4 || index == 7) ? toolkit::MakeAttr(15, 0) : toolkit::MakeAttr(15, 1);
}

// Keeps all four upper bits, so 0x9F gives 9 and not 1; with blinking off the top bit is part of
// the background colour.
std::uint8_t GetBackground(std::uint8_t attr) { return static_cast<std::uint8_t>(attr >> 4); }

void ClearBottomRow() {
  toolkit::WriteAttrStr(1, document::Display().ScreenRows, document::Display().CurrentColours.DefaultAttr,
                        toolkit::MakeCharString(' ', 80));
}

void DetectAdapterClass() {
  ScreenState& state = State();
  if (!toolkit::IsColourDisplay()) {
    state.AdapterClass = toolkit::AdapterMono;
  } else if (toolkit::IsEgaVgaPresent()) {
    state.AdapterClass = toolkit::AdapterEgaVga;
  } else {
    state.AdapterClass = toolkit::AdapterCga;
    state.CgaBlinkFix = true;
  }
  // Needs the class chosen above, and RestoreDosScreen passes the same one to EnableBlink.
  toolkit::DisableBlink(state.AdapterClass);
}

void SetupTextScreen() {
  HandScreenTo(platform::port_function::ScreenToProgram);
  if (toolkit::GetBiosVideoMode() > 7) platform::ConsoleTextMode(platform::ModeColour80);
  // Read after the mode change, which can alter the window. The bottom row counts from 0, so 24
  // means 25 rows.
  document::Display().ScreenRows = static_cast<std::uint8_t>(platform::ConsoleWindowBottom() + 1);
  DetectAdapterClass();
  toolkit::HideCursor();
}

void RestoreDosScreen() {
  toolkit::EnableBlink(State().AdapterClass);
  toolkit::ShowCursor();
  // Set before the clearing, so that the emptied screen takes the start attribute. StartAttr must
  // have been stored by then; it is 0 after a reset.
  platform::SetConsoleAttr(State().StartAttr);
  platform::ConsoleClearScreen();
  HandScreenTo(platform::port_function::ScreenToDos);
}

}  // namespace frame
