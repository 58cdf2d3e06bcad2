/*
 * Looks for run-marker lines among the text on screen, lets the user choose when there are
 * several, and runs the chosen one through the launch front end. SelectProgram is the way in: it
 * counts the candidates, goes through the highlight bar if there are two or more, and hands the
 * line's text to RunMarkedProgram. That splits off the parameters, launches, and then brings the
 * text screen back or shows why the launch failed. The bar's line, the parameters and the earlier
 * row count are kept in one shared PickerState.
 */
#include "launcher/picker.h"

#include "document/display_state.h"
#include "document/renderer.h"
#include "document/view_state.h"
#include "frame/dialogs.h"
#include "frame/screen.h"
#include "launcher/launch.h"
#include "platform/runtime/console.h"
#include "platform/scan_codes.h"
#include "toolkit/boxes.h"
#include "toolkit/keys.h"
#include "toolkit/regions.h"
#include "toolkit/video.h"

namespace launcher {

namespace {

constexpr std::uint8_t KeyX = 0x58;
constexpr std::uint8_t MessageFore = 14;
constexpr std::uint8_t MessageBack = 0;

PickerState& State() {
  static PickerState state;
  return state;
}

std::uint16_t TopLine() { return document::View().TopLine; }
std::uint16_t TopOffset() { return document::View().TopOffset(); }
std::uint8_t ScreenRows() { return document::Display().ScreenRows; }
// The line on the last row of the text window.
std::uint16_t LastLineOnScreen() { return static_cast<std::uint16_t>(TopOffset() + ScreenRows() - 2); }


// IsCellLine takes no line number, so it is asked only after GetLine has fetched the line.
bool IsProgramLine(std::uint16_t line) {
  if (line > document::Display().TotalLines) return false;
  platform::String text;
  document::GetLine(line, text, true);
  return !document::IsCellLine() && text.View().starts_with(document::RunMarkerPrefix);
}

// Moves one line and wraps at the window's ends: with 25 rows and TopOffset 0 the last line is 23,
// and a step down from there goes to TopLine.
void StepProgramCursor(std::uint16_t& line, bool down) {
  if (down) {
    line = line == LastLineOnScreen() ? TopLine() : static_cast<std::uint16_t>(line + 1);
  } else {
    line = line == TopLine() ? LastLineOnScreen() : static_cast<std::uint16_t>(line - 1);
  }
}

// Needs at least one program line on screen, since the search loop ends on nothing else;
// PickFromSeveral is entered only with two or more.
void MoveProgramCursor(std::uint16_t& line, bool down) {
  PickerState& s = State();
  // Redraws the line the bar is leaving. The first call comes with the line before TopLine, which
  // may lie above the window and then has nothing to redraw.
  if (line > TopOffset()) {
    document::DrawTextLine(line, static_cast<std::uint8_t>(line - TopOffset() + 1), document::Renderer().LineCutFlag);
  }
  do {
    StepProgramCursor(line, down);
  } while (!IsProgramLine(line));
  s.PickerHighlightAttr = toolkit::IsColourDisplay() ? toolkit::MakeAttr(0, 3) : 0x70;
  const auto row = static_cast<std::uint8_t>(line - TopOffset() + 1);
  // The characters are read back from the screen and rewritten, so the bar changes only their
  // attribute.
  for (std::uint8_t column = 1; column <= 80; ++column) {
    toolkit::WriteAttrStr(column, row, s.PickerHighlightAttr, platform::String(std::string(1, toolkit::GetScreenChar(column, row))));
  }
}

// The bar over the candidates; true when one was chosen.
bool PickFromSeveral() {
  PickerState& s = State();
  toolkit::WriteAttrStr(1, ScreenRows(), PickerPromptAttr(), platform::String(PickerPrompt));
  // One line above the window, so that the first step down lands on TopLine and the search starts
  // there.
  s.PickerLine = static_cast<std::uint16_t>(TopLine() - 1);
  MoveProgramCursor(s.PickerLine, true);
  for (;;) {
    const std::uint8_t key = toolkit::UpperKey(toolkit::WaitKey());
    if (toolkit::ExtendedKey()) {
      if (key == platform::scan::Up || key == platform::scan::Left) MoveProgramCursor(s.PickerLine, false);
      if (key == platform::scan::Down || key == platform::scan::Right) MoveProgramCursor(s.PickerLine, true);
    } else if (key == toolkit::KeyEnter || key == KeyX) {
      return true;
    }
    // The end test does not look at the extended flag: such keys end the bar and run nothing.
    if (key == toolkit::KeyEnter || key == toolkit::KeyEsc || key == KeyX) return false;
  }
}

void ShowLaunchFailure(const platform::String& name) {
  frame::SetupTextScreen();
  toolkit::FillBoxWithChar(1, 1, 80, ScreenRows(), 7, 0, ' ');
  const auto say = [](std::uint8_t row, const std::string& text) {
    toolkit::WriteCentredInColours(1, 80, row, MessageFore, MessageBack, platform::String(text));
  };
  // Any result without a text of its own, LaunchNotSwapped included, gets the general message.
  switch (LaunchResult()) {
    case LaunchNotFound: say(10, name.Str() + " not found.  " + "Press any key."); break;
    case LaunchNoMemory:
      say(10, "Not enough memory to run program.");
      say(11, "Consider increasing the availability of");
      say(12, "either EMS memory or disk space on current drive.");
      say(13, "Press any key.");
      break;
    default: say(10, "Cannot execute " + name.Str() + "   " + "Press any key."); break;
  }
  frame::SetReplyKey(toolkit::WaitKey());
}

}  // namespace

void ResetPickerState() { State() = PickerState{}; }

std::uint8_t PickerPromptAttr() { return toolkit::IsColourDisplay() ? toolkit::MakeAttr(14, 4) : 0x70; }

void RunMarkedProgram(platform::String& line) {
  PickerState& s = State();
  // Taken before the launch, because the program or the screen set-up after it can leave fewer
  // rows.
  s.RowsBeforeRun = ScreenRows();
  document::ParseRunMarker(line, s.RunParams);
  frame::RestoreDosScreen();
  platform::ConsoleWriteLine("Executing " + line.Str());
  LaunchProgram(line, platform::String(s.RunParams.View()), document::NoSwap());
  if (LaunchResult() != LaunchOk) {
    ShowLaunchFailure(line);
  } else {
    toolkit::HideCursor();
    if (!document::NoPause()) {
      frame::WriteCentredAttr(1, 80, static_cast<std::uint8_t>(platform::ConsoleWindowBottom() + 1),
                               toolkit::MakeAttr(14, 0), platform::String("Press any key to return to text viewer"));
      // The wait comes before the text screen is set up, so that the program's output can still be
      // read.
      frame::SetReplyKey(toolkit::WaitKey());
    }
    frame::SetupTextScreen();
    frame::DrawFrameRows();
  }
  // Brings back a 43 or 50 row screen after either outcome: if 50 rows were in use and 25 are
  // left, the 8x8 font is selected and ScreenRows is read anew from the console.
  if (ScreenRows() < s.RowsBeforeRun && (s.RowsBeforeRun == 43 || s.RowsBeforeRun == 50)) {
    platform::ConsoleTextMode(static_cast<std::uint16_t>(platform::ConsoleMode() | platform::Font8x8));
    document::Display().ScreenRows = static_cast<std::uint8_t>(platform::ConsoleWindowBottom() + 1);
    frame::DetectAdapterClass();
    toolkit::HideCursor();
    frame::DrawFrameRows();
  }
}

void SelectProgram() {
  PickerState& s = State();
  const std::uint16_t last = LastLineOnScreen();
  int count = 0;
  std::uint16_t first = 0;
  // The second test stops the loop should the 16-bit line number wrap past 65535 to 0.
  for (std::uint16_t line = TopLine(); line <= last && line >= TopLine(); ++line) {
    if (!IsProgramLine(line)) continue;
    if (count++ == 0) first = line;
  }
  bool chosen = false;
  // A single candidate runs at once, without the bar; with none, the screen is only redrawn.
  if (count == 1) {
    s.PickerLine = first;
    chosen = true;
  } else if (count >= 2) {
    chosen = PickFromSeveral();
  }
  if (chosen) {
    platform::String& text = document::LineBuf();
    document::GetLine(s.PickerLine, text, true);
    RunMarkedProgram(text);
  }
  frame::DrawFrameRows();
  document::RedrawText();
}

}  // namespace launcher
