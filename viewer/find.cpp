/*
 * Asks for a text, looks for it line by line without regard to case, and brings the first hit into
 * view in highlight. One SearchState lives for the whole run: a new search fills in text, key and
 * range, and a repeat reuses them, starting at ResumeLine, which ShowMatch sets. The line under
 * test sits in the document's shared line buffer, where ShowMatch reads it again once FindText's
 * loop has stopped.
 */
#include "viewer/find.h"

#include <algorithm>
#include <string_view>

#include "document/binding.h"
#include "document/display_state.h"
#include "document/lines.h"
#include "document/renderer.h"
#include "document/view_state.h"
#include "frame/dialogs.h"
#include "frame/screen.h"
#include "platform/runtime/console.h"
#include "toolkit/boxes.h"
#include "toolkit/keys.h"
#include "toolkit/regions.h"
#include "toolkit/video.h"
#include "viewer/keyloop.h"

namespace viewer {

namespace {

SearchState& State() {
  static SearchState state;
  return state;
}

constexpr std::uint16_t ProgressInterval = 80;
constexpr unsigned FailureMessageMs = 1500;
constexpr std::uint8_t FoundRow = 12;

std::uint8_t ScreenRows() { return document::Display().ScreenRows; }

// Global or local question; false when answered with Esc.
bool AskSearchRange() {
  // Enter keeps the preset answer, G or L replaces it, and Esc leaves it alone and marks the
  // dialog as cancelled.
  SearchState& search = State();
  platform::SetConsoleAttr(frame::MessageAttr());
  toolkit::MoveCursor(1, ScreenRows());
  frame::WriteAtCursor(" <G>lobal or <L>ocal search? ");
  frame::WriteAtCursor(search.GlobalSearch ? "G " : "L ");
  toolkit::MoveCursor(static_cast<std::uint8_t>(toolkit::GetCursorX() - 2), ScreenRows());
  toolkit::ShowCursor();
  bool cancelled = false;
  for (;;) {
    const std::uint8_t key = UpperKey(toolkit::WaitKey());
    // An extended key delivers a scan code that can equal a letter: Home's 47h is 'G'.
    if (toolkit::ExtendedKey()) continue;
    if (key == toolkit::KeyEsc) {
      cancelled = true;
      break;
    }
    if (key == 'G' || key == 'L') {
      search.GlobalSearch = (key == 'G');
      break;
    }
    if (key == toolkit::KeyEnter) break;
  }
  if (cancelled) frame::SetDialogKey(frame::DialogCancelled);
  toolkit::HideCursor();
  frame::ResetTextAttr();
  frame::DrawFrameRows();
  return !cancelled;
}

void SetSearchRange() {
  SearchState& search = State();
  if (search.GlobalSearch) {
    search.SearchFirst = 1;
    search.SearchLast = document::Display().TotalLines;
  } else {
    search.SearchFirst = document::FindSectionStart();
    search.SearchLast = document::FindSectionEnd();
  }
}

void ShowProgress() {
  const SearchState& search = State();
  // With the limits the wrong way round, the range worked out below would be 0 or wrap.
  if (search.SearchLast < search.SearchFirst) return;
  // A repeat can start before a local range chosen later; those lines count as 0 %.
  const std::uint16_t done =
      search.SearchLine > search.SearchFirst ? static_cast<std::uint16_t>(search.SearchLine - search.SearchFirst) : 0;
  const std::uint16_t range = static_cast<std::uint16_t>(search.SearchLast - search.SearchFirst + 1);
  // Three digits and the percent sign fill the four blanks between the brackets, columns 13 to 16.
  platform::String text = frame::FormatNumber(frame::GetPercentage(done, range), 3);
  text += "%";
  toolkit::WriteAttrStr(13, ScreenRows(), frame::MessageAttr(), text);
}

// Position from 1 of key in text, 0 when absent; an empty key never matches.
std::uint8_t FindKey(const platform::String& text, const SearchString& key) {
  if (key.Empty()) return 0;
  const std::size_t at = text.View().find(key.View());
  return at == std::string_view::npos ? 0 : static_cast<std::uint8_t>(at + 1);
}

void ShowMatch(std::uint16_t match_line, std::uint8_t match_pos) {
  SearchState& search = State();
  const platform::String& line = document::LineBuf();
  int hidden = 0;
  // These characters are in the line but not on the screen: behind a 3-character prefix and no run
  // marker, a match at position 10 stands in column LeftMargin + 7.
  if (line.View().starts_with(document::ScreenOnlyPrefix)) hidden = 3;
  hidden += document::GetRunMarkerLength(line);
  search.ResumeLine = static_cast<std::uint16_t>(match_line + 1);
  document::SetTopLine(match_line >= 11 ? static_cast<std::uint16_t>(match_line - 10) : 1);
  document::UpdateMarkedBlock();
  document::RedrawText();
  const int row = match_line - document::View().TopLine + 2;
  for (int i = 1; i <= search.SearchText.Length(); ++i) {
    const int column = document::LeftMargin() + match_pos - hidden + i - 1;
    // Cells the rule puts off the row (hidden prefixes, past column 80) are left alone.
    if (column < 1 || column > 80) continue;
    const auto x = static_cast<std::uint8_t>(column);
    const auto y = static_cast<std::uint8_t>(row);
    // Recolours what the redraw left on the screen, so the text keeps its own upper and lower
    // case.
    platform::String cell;
    cell += toolkit::GetScreenChar(x, y);
    toolkit::WriteAttrStr(x, y, frame::FoundAttr(), cell);
  }
  frame::DrawFrameRows();
}

}  // namespace

SearchState& Search() { return State(); }
void ResetSearchState() { State() = SearchState{}; }

void FindText() {
  SearchState& search = State();
  frame::SetDialogKey(0);
  if (!search.RepeatSearch) {
    search.SearchText = frame::InputLine("Text to find: ", search.SearchText);
    if (frame::DialogKey() == frame::DialogCancelled) {
      frame::DrawFrameRows();
      return;
    }
    // Lines go through the same UpperCase before the comparison, which makes the search ignore
    // case.
    search.SearchKey = toolkit::UpperCase(search.SearchText);
    const bool answered = AskSearchRange();
    SetSearchRange();
    // Esc here comes after the new text and key are stored, so a later repeat looks for them.
    if (!answered) {
      frame::DrawFrameRows();
      return;
    }
  }
  document::UpdateMarkedBlock();
  toolkit::WriteAttrStr(1, ScreenRows(), frame::MessageAttr(), " Searching (    ) ");
  search.SearchLine = search.RepeatSearch ? search.ResumeLine : search.SearchFirst;
  bool first_line = true;
  std::uint8_t match_pos = 0;
  platform::String& line = document::LineBuf();
  while (match_pos == 0 && search.SearchLine <= search.SearchLast) {
    const bool skip_progress = first_line && search.RepeatSearch;
    first_line = false;
    if (!skip_progress && search.SearchLine % ProgressInterval == 0) {
      // The test comes first because WaitKey would hold up the search; a key other than Esc is
      // read and dropped.
      if (platform::ConsoleKeyPressed()) {
        const std::uint8_t key = toolkit::WaitKey();
        if (key == toolkit::KeyEsc && !toolkit::ExtendedKey()) {
          frame::DrawFrameRows();
          document::RedrawText();
          return;
        }
      }
      ShowProgress();
    }
    document::GetLine(search.SearchLine, line, false);
    match_pos = FindKey(toolkit::UpperCase(line), search.SearchKey);
    ++search.SearchLine;
  }
  // A failed search leaves ResumeLine as it was, so another repeat starts from the same line.
  if (match_pos == 0) {
    frame::ClearBottomRow();
    ShowSearchFailed();
    platform::ConsoleDelay(FailureMessageMs);
    frame::DrawFrameRows();
    return;
  }
  ShowMatch(static_cast<std::uint16_t>(search.SearchLine - 1), match_pos);
}

void ShowSearchFailed() {
  const SearchState& search = State();
  const char* message = nullptr;
  // RepeatSearch must still be set here, so the key loop clears it after FindText has returned.
  if (!search.RepeatSearch) {
    message = search.GlobalSearch ? "- Global search unsuccessful -" : "- Local search unsuccessful -";
  } else {
    message = search.GlobalSearch ? "- Repeat (global) search unsuccessful -" : "- Repeat (local) search unsuccessful -";
  }
  toolkit::WriteCentredInColours(1, 80, ScreenRows(), 14, 0, message);
}

}  // namespace viewer
