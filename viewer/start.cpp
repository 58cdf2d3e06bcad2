/*
 * Brings the viewer from process start to its first screen, then hands control to the key loop.
 * RunMain binds the launcher and calls RunViewer, whose InitViewer fills the shared screen,
 * display, view, search and menu state that the other floors expose by reference. Order matters
 * there: the colour set is chosen before attributes are compared, and titles are padded before the
 * menu can open. A bad colour option halts the process inside InitViewer, so the key loop is then
 * not reached.
 */
#include "viewer/start.h"

#include <algorithm>

#include "document/binding.h"
#include "document/display_state.h"
#include "document/lines.h"
#include "document/renderer.h"
#include "document/view_state.h"
#include "frame/dialogs.h"
#include "frame/screen.h"
#include "launcher/launch.h"
#include "launcher/swap_core.h"
#include "output/send_file.h"
#include "platform/runtime/console.h"
#include "platform/runtime/decimal.h"
#include "platform/runtime/path_services.h"
#include "platform/runtime/runtime.h"
#include "toolkit/keys.h"
#include "toolkit/regions.h"
#include "toolkit/strings.h"
#include "toolkit/video.h"
#include "viewer/find.h"
#include "viewer/keyloop.h"
#include "viewer/menu.h"

namespace viewer {

namespace {

constexpr std::size_t ColourOptionDigits = 6;

// The colour option: exactly one parameter, its first six characters a
// decimal number 0..18. The run time's Val also reads "$A" as hexadecimal,
// which a decimal option must not be.
enum class ColourOption { None, Valid, Bad };

// Writes number only when it returns Valid; the caller's value stays as it was for None and Bad.
ColourOption ReadColourOption(std::uint8_t& number) {
  // Two or more parameters count as no option at all, not as a bad one.
  if (platform::ParamCount() != 1) return ColourOption::None;
  // Characters past the sixth are dropped before the check, so "0000018" is read as "000001" and
  // selects set 1.
  const platform::String text = platform::ParamStr(1).Copy(1, ColourOptionDigits);
  std::int32_t value = 0;
  const bool hexadecimal = text.Pos('$') != 0;
  // A non-zero result from ValInteger means the text is not a number. The range test comes before
  // the narrowing to eight bits, so 256 is refused and cannot turn into 0.
  if (hexadecimal || platform::ValInteger(text.View(), value) != 0 || value < 0 || value > frame::MaxColourSet) {
    return ColourOption::Bad;
  }
  number = static_cast<std::uint8_t>(value);
  return ColourOption::Valid;
}

}  // namespace

[[noreturn]] void RunMain() {
  BindLauncher();
  RunViewer();
  platform::Halt(0);
}

void BindLauncher() {
  launcher::LaunchHooks& hooks = launcher::Hooks();
  hooks.RunSwappedHook = &launcher::RunSwapped;
  hooks.InitSwapHook = &launcher::InitSwap;
  hooks.ShutdownSwapHook = &launcher::ShutdownSwap;
  launcher::SetUseEms(true);
}

void RunViewer() {
  InitViewer();
  RunKeyLoop();
  frame::RestoreDosScreen();
}

void ChooseColourSet() {
  // The default goes in first, so it stands when no option is given; a display without colour
  // starts from set 0.
  frame::SetColourSet(toolkit::IsColourDisplay() ? document::ColourSetIndex() : 0);
  std::uint8_t number = 0;
  switch (ReadColourOption(number)) {
    case ColourOption::None: break;
    case ColourOption::Valid: frame::SetColourSet(number); break;
    case ColourOption::Bad:
      // The DOS screen comes back before the message is written, and the process still ends with
      // exit code 0.
      frame::RestoreDosScreen();
      platform::ConsoleWriteLine();
      platform::ConsoleWrite("Valid colours 0..");
      platform::ConsoleWriteLine(std::to_string(frame::MaxColourSet));
      platform::Halt(0);
  }
}

void FindHelpFile() {
  frame::ScreenState& screen = frame::Screen();
  // The whole PATH: on Linux it is often longer than a string holds. A FIFO
  // or a device named HELP.DOC has no attributes, so the search passes over
  // it as over a name that is not there.
  const std::string list = ".;" + platform::GetEnvLong("PATH");
  const std::string found = platform::FSearchLong("HELP.DOC", list);
  const std::string path = found.empty() ? std::string() : platform::FExpandLong(found);
  // A path the field cannot hold whole could not be opened: no help then.
  screen.HelpFound = !path.empty() && path.size() <= frame::HelpPathCapacity;
  screen.HelpPath = screen.HelpFound ? path : std::string();
}

// Gives 0 when there are no titles. Each title is trimmed in a local string and must be stored
// back to take effect.
std::uint8_t TrimSectionTitles() {
  std::uint8_t longest = 0;
  for (std::uint8_t k = 1; k <= document::SectionTitleCount(); ++k) {
    document::SectionTitleString title = document::SectionTitle(k);
    frame::TrimRight(title);
    document::SetSectionTitle(k, title);
    longest = std::max(longest, title.Length());
  }
  return longest;
}

void PadSectionTitles() {
  // Trimming first makes width at least the length of each title, so the subtraction below cannot
  // go negative. With trimmed lengths 5 and 12, width is 12 and the first title gains 7 spaces.
  const std::uint8_t width = TrimSectionTitles();
  frame::Screen().MenuItemWidth = width;
  for (std::uint8_t k = 1; k <= document::SectionTitleCount(); ++k) {
    document::SectionTitleString title = document::SectionTitle(k);
    title += toolkit::MakeCharString(' ', static_cast<std::uint8_t>(width - title.Length()));
    document::SetSectionTitle(k, title);
  }
}

void InitViewer() {
  frame::ScreenState& screen = frame::Screen();
  document::DisplayState& display = document::Display();
  document::ViewState& view = document::View();
  screen.StartAttr = platform::ConsoleAttr();
  frame::SetupTextScreen();
  Search().GlobalSearch = true;
  view.BookmarkTopLine = 0;
  document::SelectTextPart(1);
  ChooseColourSet();
  // Replaces the reading stored before SetupTextScreen with the attribute in force once the colour
  // set is chosen.
  screen.StartAttr = platform::ConsoleAttr();
  display.TotalLines = document::LineCount();
  Search().SearchLine = 1;
  Search().SearchText = "";
  output::SetSendFileName("");
  view.HOffset = 0;
  frame::ResetTextAttr();
  if (toolkit::IsColourDisplay()) {
    screen.FoundAttr = toolkit::MakeAttr(0, 3);
    frame::SetMessageAttr();
  } else {
    screen.FoundAttr = toolkit::MakeAttr(0, 7);
    screen.MessageAttr = toolkit::MakeAttr(15, 0);
  }
  // A block with the same background as default text would not stand out by its background, so it
  // gets a fixed attribute instead.
  if (frame::GetBackground(display.BlockAttr) == frame::GetBackground(display.CurrentColours.DefaultAttr)) {
    display.BlockAttr = toolkit::MakeAttr(7, 0);
  }
  FindHelpFile();
  toolkit::FillBoxWithChar(1, 1, 80, display.ScreenRows, 7, 0, ' ');
  toolkit::HideCursor();
  document::SetTopLine(1);
  Menu().MenuSelection = 1;
  display.MarginText = toolkit::MakeCharString(' ', document::LeftMargin());
  PadSectionTitles();
  // With fewer than two sections there is nothing to choose, so the frame and text are drawn
  // directly; otherwise ShowSectionMenu builds the text screen itself.
  if (document::SectionTitleCount() >= 2) {
    ShowSectionMenu();
  } else {
    frame::DrawFrameRows();
    document::RedrawText();
  }
}

}  // namespace viewer
