/*
 * Paints the two frame rows and runs the dialogs that borrow the status row. DrawFrameRows writes
 * both rows and then calls ShowStatus, which fills in the numbers and passes the current section
 * to ShowSectionName. Each dialog overwrites the status row, waits for keys and ends with
 * DrawFrameRows to bring the rows back. InputLine and AskYesNo also set the console attribute to
 * MessageAttr and must return it through ResetTextAttr. The ending keys stay in the shared
 * DialogState for callers to read.
 */
#include "frame/dialogs.h"

#include <algorithm>

#include "document/binding.h"
#include "document/display_state.h"
#include "document/lines.h"
#include "document/view_state.h"
#include "frame/screen.h"
#include "platform/runtime/console.h"
#include "platform/runtime/real48.h"
#include "toolkit/keys.h"
#include "toolkit/regions.h"
#include "toolkit/strings.h"
#include "toolkit/video.h"

namespace frame {

namespace {

DialogState& State() {
  static DialogState state;
  return state;
}

// The blanks after "L:" are the field ShowStatus fills: 5 + 4 digits and "%" from column 4, so
// columns 4 to 13. Moving the text means moving that column too.
constexpr std::string_view StatusRowText =
    " L: "
    "          "
    "\x18/\x19, "
    "PgUp/Dn,Hm,End, <F>ind, <R>epeat, "
    "<P>rint, <T>o file,"
    " <Q>uit ";
static_assert(StatusRowText.size() == 80);

std::uint8_t ScreenRows() { return document::Display().ScreenRows; }
std::uint8_t StatusAttr() { return document::Display().CurrentColours.StatusAttr; }

// A zero or negative count gives an empty string, so callers can pass a plain difference. The cap
// at 255 keeps the cast to a byte from wrapping.
platform::String Blanks(int count) {
  return count > 0 ? toolkit::MakeCharString(' ', static_cast<std::uint8_t>(std::min(count, 255)))
                   : platform::String();
}

}  // namespace

DialogState& Dialogs() { return State(); }
void ResetDialogState() { State() = DialogState{}; }

void DrawFrameRows() {
  platform::String hints;
  if (document::SectionTitleCount() > 0) {
    if (HelpFound()) hints += " F1, ";
    hints += "<M>enu, ";
    hints += "<I>nfo ";
  } else {
    hints = " <H>elp, <I>nfo ";
  }
  const platform::String product = document::ProductName();
  platform::String title = product;
  // Pushes the hints to the right edge: a 10-character product and the 20-character F1 hints leave
  // 50 blanks, so the hints start at column 61.
  title += Blanks(80 - hints.Length() - product.Length());
  title += hints;
  toolkit::WriteAttrStr(1, 1, StatusAttr(), title);
  WriteCentredAttr(1, 80, ScreenRows(), StatusAttr(), platform::String(StatusRowText));
  // Comes last because the rows just written have blanks where the numbers and the section name
  // belong.
  ShowStatus();
}

// Divides first, then scales and rounds: 2 of 3 lines gives 67.
std::uint16_t GetPercentage(std::uint16_t part, std::uint16_t whole) {
  if (whole == 0) return 0;  // a document without lines: nothing to divide by
  const platform::Real48 quotient = platform::Real48::FromInteger(part) / platform::Real48::FromInteger(whole);
  return static_cast<std::uint16_t>((quotient * platform::Real48::FromInteger(100)).Round());
}

void ShowStatus() {
  const document::DisplayState& display = document::Display();
  const document::ViewState& view = document::View();
  // With TopLine 1 on 25 rows this is 0 + 25 - 2 = 23. The limit to TotalLines lets the percentage
  // reach 100 at the end of the document.
  const std::uint16_t last =
      std::min<std::uint16_t>(static_cast<std::uint16_t>(view.TopOffset() + display.ScreenRows - 2), display.TotalLines);
  platform::String numbers = FormatNumber(last, 5);
  numbers += FormatNumber(GetPercentage(last, display.TotalLines), 4);
  numbers += "%";
  toolkit::WriteAttrStr(4, display.ScreenRows, StatusAttr(), numbers);

  const std::uint16_t titles = document::SectionTitleCount();
  if (titles == 0) return;
  const std::uint8_t left = static_cast<std::uint8_t>(document::ProductName().Length() + 3);
  // The last column before the hints, which take 20 columns with F1 and 15 without. It has to
  // follow the hint texts in DrawFrameRows.
  const std::uint8_t right = HelpFound() ? 60 : 65;
  // The last title stands unless a following section starts below TopLine. A view above the first
  // section therefore shows title 1.
  std::uint16_t index = titles;
  for (std::uint16_t i = 1; i + 1 <= titles; ++i) {
    if (document::SectionStart(i + 1) > view.TopLine) {
      index = i;
      break;
    }
  }
  ShowSectionName(index, left, right);
}

void ShowSectionName(std::uint16_t index, std::uint8_t left_column, std::uint8_t right_column) {
  // Uses the document's shared line buffer as work space, so its former content is lost.
  platform::String& name = document::LineBuf();
  name = document::SectionTitle(index);
  TrimRight(name);
  const int n = name.Length();
  const int product = document::ProductName().Length();
  int left = left_column;
  const int right = right_column;
  // A long title gets one more column on the left, if the product name leaves room.
  while (n + left >= right - 1 && ((product > 10 && left >= product + 3) || (product <= 10 && left >= 13))) --left;
  // Column where the bare name would start: left 15, right 60 and 10 characters give 15 + 22 - 5 =
  // 32. The next two writes blank what an earlier, longer title may have left on either side.
  const int mid = left + (right - left) / 2 - n / 2;
  if (mid - product - 1 > 0) toolkit::WriteAttrStr(static_cast<std::uint8_t>(product + 1), 1, StatusAttr(), Blanks(mid - product - 1));
  if (right - n - mid > 0) toolkit::WriteAttrStr(static_cast<std::uint8_t>(n + mid), 1, StatusAttr(), Blanks(right - n - mid));
  platform::String text("\x15-");
  text += name;
  // Must follow the blanking: the two-character prefix makes the text longer than the name mid was
  // computed for, so the right-hand blanks can overlap its end.
  WriteCentredAttr(static_cast<std::uint8_t>(left), static_cast<std::uint8_t>(right), 1, StatusAttr(), text);
}

void ShowBottomMessage(const platform::String& msg) {
  platform::String line("  ");
  line += platform::PString<80>(msg);
  line += ".  Press any key.  ";
  // The row is not clipped by the writer; keep a long message on its row.
  if (line.Length() > 80) line.SetLength(80);
  toolkit::WriteAttrStr(1, ScreenRows(), MessageAttr(), line);
  toolkit::WaitKey();
  DrawFrameRows();
}

platform::String InputLine(const platform::String& prompt, const platform::String& default_text) {
  platform::SetConsoleAttr(MessageAttr());
  platform::String answer = default_text;
  platform::String shown_prompt(" ");
  shown_prompt += prompt;
  std::uint8_t key = 0;
  toolkit::PromptLine(1, ScreenRows(), 37, shown_prompt, answer, key);
  // Kept for the caller, since after Esc the returned default looks the same as a default accepted
  // unchanged.
  State().DialogKey = key;
  toolkit::HideCursor();
  toolkit::MoveCursor(1, 1);
  // Drops whatever was edited before Esc.
  if (key == DialogCancelled) answer = default_text;
  ResetTextAttr();
  DrawFrameRows();
  return answer;
}

void AskYesNo(const platform::String& question, bool& answer) {
  platform::SetConsoleAttr(MessageAttr());
  toolkit::MoveCursor(1, ScreenRows());
  platform::String text(" ");
  text += question;
  text += " ? (Y/N) ";
  WriteAtCursor(text);
  WriteAtCursor(answer ? "Y " : "N ");
  // Back over the letter and its blank, so the cursor stands on the offered Y or N.
  toolkit::MoveCursor(static_cast<std::uint8_t>(toolkit::GetCursorX() - 2), ScreenRows());
  toolkit::ShowCursor();
  std::uint8_t key = 0;
  for (;;) {
    key = toolkit::UpperKey(toolkit::WaitKey());
    State().ReplyKey = key;
    // An extended key's code could equal one of the accepted letters, so it is ignored, though
    // ReplyKey has already recorded it.
    if (toolkit::ExtendedKey()) continue;
    if (key == toolkit::KeyEnter || key == 'N' || key == 'Y') break;
  }
  // Enter keeps the offered answer; Y and N replace it.
  if (key != toolkit::KeyEnter) answer = (key == 'Y');
  toolkit::HideCursor();
  ResetTextAttr();
  DrawFrameRows();
}

void WriteAtCursor(const platform::String& s) {
  const std::uint8_t x = toolkit::GetCursorX();
  const std::uint8_t y = toolkit::GetCursorY();
  toolkit::WriteAttrStr(x, y, platform::ConsoleAttr(), s);
  // Lets consecutive calls join up, as AskYesNo needs for its question and the offered letter.
  toolkit::MoveCursor(static_cast<std::uint8_t>(x + s.Length()), y);
}

void WriteCentredAttr(std::uint8_t left, std::uint8_t right, std::uint8_t row, std::uint8_t attr,
                      const platform::String& s) {
  const int width = static_cast<int>(right) - static_cast<int>(left) + 1;
  int x = left;
  // Ten characters in columns 1 to 80 start at 1 + 70 / 2 = 36. Text as wide as the field or wider
  // starts at left and may run past right.
  if (s.Length() < width) x = left + (width - s.Length()) / 2;
  toolkit::WriteAttrStr(static_cast<std::uint8_t>(x), row, attr, s);
}

// Pads on the left: 23 in width 5 becomes three blanks and "23".
platform::String FormatNumber(std::uint16_t value, std::int16_t width) {
  const std::string digits = std::to_string(value);
  platform::String result;
  if (width > static_cast<int>(digits.size())) result = Blanks(width - static_cast<int>(digits.size()));
  result += digits;
  return result;
}

void ResetTextAttr() { platform::SetConsoleAttr(document::Display().CurrentColours.DefaultAttr); }

}  // namespace frame
