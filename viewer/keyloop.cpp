/*
 * Reads keys and turns them into viewer commands: moves of the view, sections, bookmark, block
 * marking, search, output and menus. RunKeyLoop normalises a key, stores it in the shared
 * CommandKey and passes it to the extended or the plain dispatcher. Line and page moves set the
 * top line, then update the marked block, then draw from the new position; one-line moves shift
 * the screen and draw a single row where that is enough. A plain Q ends the loop, and a confirmed
 * quit ends the program from within a command.
 */
#include "viewer/keyloop.h"

#include "document/binding.h"
#include "document/display_state.h"
#include "document/renderer.h"
#include "document/view_state.h"
#include "frame/dialogs.h"
#include "frame/screen.h"
#include "launcher/picker.h"
#include "output/print.h"
#include "output/send_file.h"
#include "platform/runtime/console.h"
#include "platform/runtime/runtime.h"
#include "platform/scan_codes.h"
#include "toolkit/blink.h"
#include "toolkit/keys.h"
#include "toolkit/regions.h"
#include "toolkit/video.h"
#include "viewer/find.h"
#include "viewer/info.h"
#include "viewer/menu.h"

namespace viewer {

namespace {

namespace scan = platform::scan;

KeyLoopState& State() {
  static KeyLoopState state;
  return state;
}

constexpr std::uint8_t CtrlL = 0x0C;
constexpr std::uint8_t CtrlS = 0x13;
constexpr std::uint8_t MaxHOffsetStep = 185;  // one more step reaches the widest scroll

document::DisplayState& Display() { return document::Display(); }
document::ViewState& View() { return document::View(); }
std::uint8_t ScreenRows() { return Display().ScreenRows; }
// Text fills rows 2 to ScreenRows - 1, 23 of 25, and a page is one line less, so neighbouring
// pages share a line.
std::uint8_t PageLines() { return static_cast<std::uint8_t>(ScreenRows() - 3); }

void MoveTopLine(std::uint16_t line) {
  document::SetTopLine(line);
  document::UpdateMarkedBlock();
  document::RedrawText();
}

void LineUp() {
  document::ViewState& view = View();
  if (view.TopOffset() == 0) return;
  ScrollTextWindow(true);
  document::SetTopLine(static_cast<std::uint16_t>(view.TopLine - 1));
  document::UpdateMarkedBlock();
  // Tracking can change the marking of rows already on the screen, so drawing the new row alone
  // would not do.
  if (view.BlockTracking) {
    document::RedrawText();
  } else {
    document::DrawTextLine(view.TopLine, 2, document::Renderer().LineCutFlag);
  }
}

void PageDown() {
  const std::uint16_t top = View().TopLine;
  if (top + PageLines() < Display().TotalLines) MoveTopLine(static_cast<std::uint16_t>(top + PageLines()));
}

void PageUp() {
  const document::ViewState& view = View();
  if (view.TopOffset() == 0) return;
  // With 25 rows, a top line below 23 less a page of 22 would give 0 or a negative number.
  if (view.TopLine < ScreenRows() - 2) {
    MoveTopLine(1);
  } else {
    MoveTopLine(static_cast<std::uint16_t>(view.TopLine - PageLines()));
  }
}

void LastPage() {
  const std::uint16_t total = Display().TotalLines;
  if (total > ScreenRows() - 2) MoveTopLine(static_cast<std::uint16_t>(total - PageLines()));
}

void NextColourSet() {
  if (!toolkit::IsColourDisplay()) return;
  const std::uint8_t index = document::ColourSetIndex();
  // Wraps to set 0 after MaxColourSet. Both the document's index and the frame's colours are set,
  // so they stay in step.
  const std::uint8_t next = index >= frame::MaxColourSet ? 0 : static_cast<std::uint8_t>(index + 1);
  document::SetColourSetIndex(next);
  frame::SetColourSet(next);
  frame::SetMessageAttr();
  frame::DrawFrameRows();
  document::RedrawText();
}

void ToggleBlock() {
  document::ViewState& view = View();
  if (view.BlockMarkOn) {
    view.BlockMarkOn = false;
  } else {
    // The block starts as a single line, the last one visible, and BlockTracking is turned on for
    // the UpdateMarkedBlock calls that come with later moves.
    view.BlockMarkOn = true;
    view.BlockTracking = true;
    view.BlockAnchor = document::GetLastVisibleLine();
    view.BlockStart = view.BlockAnchor;
    view.BlockEnd = view.BlockAnchor;
  }
  document::RedrawText();
}

void NextSection() {
  const std::uint8_t sections = document::SectionCount();
  if (sections == 0) return;
  // Called for the CurSection it brings up to date, not for its result.
  document::FindSectionStart();
  const std::uint16_t current = View().CurSection;
  if (current < sections) MoveTopLine(document::SectionStart(current + 1));
}

void PreviousSection() {
  std::uint16_t line = 1;
  if (document::SectionCount() > 1) {
    const std::uint16_t start = document::FindSectionStart();
    const std::uint16_t current = View().CurSection;
    line = View().TopLine;
    if (current == 0) {
      line = 1;
    } else if (View().TopLine == document::SectionStart(current)) {
      if (current > 1) line = document::SectionStart(current - 1);
    } else {
      line = start;
    }
  }
  MoveTopLine(line);
}

void SetBookmark() {
  document::ViewState& view = View();
  view.BookmarkTopLine = view.TopLine;
  view.BookmarkHOffset = view.HOffset;
}

void GoToBookmark() {
  document::ViewState& view = View();
  if (view.BookmarkTopLine == 0) return;
  view.TopLine = view.BookmarkTopLine;
  view.HOffset = static_cast<std::uint8_t>(view.BookmarkHOffset);
  document::RedrawText();
}

// The answer key stays in CommandKey, so an answer never reads as Q.
void AskQuit() {
  toolkit::MoveCursor(1, ScreenRows());
  platform::SetConsoleAttr(toolkit::MakeAttr(7, 0));
  frame::WriteAtCursor("  Quit? (Y/N) Y  ");
  // Three columns back puts the cursor on the preset Y, which Enter accepts.
  toolkit::MoveCursor(static_cast<std::uint8_t>(toolkit::GetCursorX() - 3), ScreenRows());
  toolkit::ShowCursor();
  std::uint8_t& key = State().CommandKey;
  for (;;) {
    key = UpperKey(toolkit::WaitKey());
    if (key == toolkit::KeyEnter || key == toolkit::KeyEsc || key == 'N' || key == 'Y') break;
  }
  if (key == toolkit::KeyEnter || key == 'Y') {
    frame::RestoreDosScreen();
    platform::Halt(0);
  }
  toolkit::HideCursor();
  frame::DrawFrameRows();
}

void OpenSectionMenu() {
  if (document::SectionTitleCount() > 1) ShowSectionMenu();
}

// The scan codes after upper-casing: the codes 61h..7Ah of other keys turn
// into theirs, so Ctrl-Right (74h), Ctrl-PgDn (76h) and Ctrl-Left (73h)
// arrive as 54h, 56h and 53h (and Alt-F1 68h as Up's 48h, and so on).
constexpr std::uint8_t Upper(std::uint8_t scan_code) { return UpperKey(scan_code); }

void RunExtendedCommand(std::uint8_t key) {
  document::ViewState& view = View();
  switch (key) {
    case scan::Up: LineUp(); break;
    case scan::Down: ScrollLineDown(); break;
    case scan::Left:
      // HOffset is an unsigned byte and would wrap from 0 to 255.
      if (view.HOffset > 0) {
        --view.HOffset;
        document::RedrawText();
      }
      break;
    case scan::Right:
      // One step from 185 gives 186 and a step of eight gives 193; past 185 neither move acts.
      if (view.HOffset <= MaxHOffsetStep) {
        ++view.HOffset;
        document::RedrawText();
      }
      break;
    case Upper(scan::CtrlRight): ScrollRight8(); break;  // also Shift-F1
    case scan::PgDn: PageDown(); break;
    case scan::PgUp: PageUp(); break;
    case scan::Home:
    case scan::CtrlPgUp: MoveTopLine(1); break;
    case Upper(scan::CtrlPgDn):  // also Shift-F3
    case scan::End: LastPage(); break;
    case scan::AltC: NextColourSet(); break;
    case scan::Tab:  // Shift-Tab
    case Upper(scan::CtrlLeft): ScrollLeft8(); break;  // Del's own code
    case scan::F1: ShowHelp(); break;
    default: break;
  }
}

void RunPlainCommand(std::uint8_t key) {
  switch (key) {
    case 'I': ShowInfoWindow(); break;
    case 'F': FindText(); break;
    case 'R':
    case CtrlL:
      if (!Search().SearchText.Empty()) {
        // The flag is set for this one call, so a following F asks its questions again.
        Search().RepeatSearch = true;
        FindText();
        Search().RepeatSearch = false;
      }
      break;
    case 'T': output::SendToFile(); break;
    case 'P': output::PrintDocument(); break;
    case 'M': OpenSectionMenu(); break;
    case 'X': launcher::SelectProgram(); break;
    case 'H': ShowHelp(); break;
    case 'B': ToggleBlock(); break;
    case '+': NextSection(); break;
    case '-': PreviousSection(); break;
    case ' ': ScrollLineDown(); break;
    case toolkit::KeyTab: ScrollRight8(); break;
    case 'S': SetBookmark(); break;
    case CtrlS: GoToBookmark(); break;
    case toolkit::KeyEsc:
      if (document::SectionTitleCount() > 1) {
        ShowSectionMenu();
      } else {
        AskQuit();
      }
      break;
    default: break;
  }
}

}  // namespace

KeyLoopState& KeyLoop() { return State(); }
void ResetKeyLoopState() { State() = KeyLoopState{}; }

void RunKeyLoop() {
  for (;;) {
    std::uint8_t key = UpperKey(toolkit::WaitKey());
    if (toolkit::ExtendedKey() && key == scan::F10) {
      // With the flag cleared, F10 takes the plain path as M.
      toolkit::SetExtendedKey(false);
      key = 'M';
    }
    if (!toolkit::ExtendedKey() && key == toolkit::KeyEnter) key = 'R';
    // Stored before the command runs, because AskQuit puts its answer in the same place.
    State().CommandKey = key;
    // Commands read keys of their own, so the flag is taken before they run.
    const bool extended = toolkit::ExtendedKey();
    if (extended) {
      RunExtendedCommand(key);
    } else {
      RunPlainCommand(key);
    }
    frame::ShowStatus();
    // The extended flag matters here: PgDn's scan code 51h is also 'Q'.
    if (!extended && State().CommandKey == 'Q') return;
  }
}

void ScrollTextWindow(bool down) {
  frame::ResetTextAttr();
  platform::ConsoleWindow(1, 2, 80, static_cast<std::uint8_t>(ScreenRows() - 1));
  // Coordinates are relative to the window, so this is screen row 2. A row inserted here pushes
  // the rest down, a row deleted draws them up, and the frame rows outside the window stay put.
  platform::ConsoleGotoXY(1, 1);
  if (down) {
    platform::ConsoleInsertLine();
  } else {
    platform::ConsoleDeleteLine();
  }
  if (frame::Screen().CgaBlinkFix) toolkit::DisableBlink(toolkit::AdapterCga);
  platform::ConsoleWindow(1, 1, 80, ScreenRows());
}

void ScrollLineDown() {
  document::ViewState& view = View();
  if (view.TopOffset() + ScreenRows() - 2 >= Display().TotalLines) return;
  document::SetTopLine(static_cast<std::uint16_t>(view.TopLine + 1));
  document::UpdateMarkedBlock();
  ScrollTextWindow(false);
  document::DrawTextLine(static_cast<std::uint16_t>(view.TopOffset() + ScreenRows() - 2),
                         static_cast<std::uint8_t>(ScreenRows() - 1), document::Renderer().LineCutFlag);
}

void ScrollLeft8() {
  document::ViewState& view = View();
  view.HOffset = view.HOffset > 7 ? static_cast<std::uint8_t>(view.HOffset - 8) : 0;
  document::RedrawText();
}

void ScrollRight8() {
  document::ViewState& view = View();
  if (view.HOffset > MaxHOffsetStep) return;
  view.HOffset = static_cast<std::uint8_t>(view.HOffset + 8);
  document::RedrawText();
}

}  // namespace viewer
