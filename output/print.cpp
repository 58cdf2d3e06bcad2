#include "output/print.h"

#include <charconv>

#include "document/binding.h"
#include "document/display_state.h"
#include "document/lines.h"
#include "frame/dialogs.h"
#include "frame/screen.h"
#include "output/delivery.h"
#include "output/dialog_keys.h"
#include "output/page_composer.h"
#include "output/send_file.h"
#include "platform/cpu.h"
#include "platform/runtime/console.h"
#include "platform/runtime/printer_channel.h"
#include "platform/runtime/runtime.h"
#include "toolkit/keys.h"
#include "toolkit/regions.h"
#include "toolkit/video.h"

namespace output {

namespace {

constexpr std::string_view PrinterPrompt =
    " <H>ewlett Packard laser compatible or <E>pson dot matrix compatible ? E ";
constexpr std::string_view PrintingMessage = "  PRINTING (press Esc to cancel)  ";
static_assert(PrinterPrompt.size() == 73);
static_assert(PrintingMessage.size() == 34);
constexpr std::int16_t MinPageLength = 13;
constexpr std::int16_t MaxPageLength = 199;
constexpr std::size_t PageLengthAnswerCapacity = 8;
constexpr std::uint8_t StatusMask = 0xB8;  // busy, paper out, selected, I/O error

PrintState& State() {
  static PrintState state;
  return state;
}

std::uint8_t StatusRow() { return document::Display().ScreenRows; }

// How the bytes of the print under way have fared; it goes on while Done.
struct PrintRun {
  Delivery delivery = Delivery::Done;
};

// Bytes to the printer, as much as it takes at once; the rest is held for it.
void SendToPrinter(PrintRun& run, std::string_view bytes) {
  if (run.delivery != Delivery::Done) return;
  platform::TextFile& printer = platform::PrinterFile();
  printer.Write(bytes);
  printer.Flush();
  NoteIOError();
  if (Output().WriteError) run.delivery = Delivery::Failed;
}

// Waits until the printer has taken what it was sent; false ends the print.
bool Delivered(PrintRun& run) {
  if (run.delivery == Delivery::Done) {
    run.delivery = WaitForDevice(platform::PrinterFile(), CancelKey::AnyEsc);
    NoteIOError();
  }
  return run.delivery == Delivery::Done;
}

void ReportPrinterNotReady() {
  platform::ConsoleWrite("\x07");
  frame::ShowBottomMessage("Printer not ready");
  frame::DrawFrameRows();
  Output().OutputIsBlock = false;
}

void ShowPrintingMessage() {
  toolkit::WriteAttrStr(1, StatusRow(), toolkit::MakeAttr(14, 1), platform::String(PrintingMessage));
}

// The whole answer as a decimal integer that fits 16 bits, sign allowed.
bool ParsePageLength(std::string_view text, std::int16_t& value) {
  if (text.empty()) return false;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (*first == '+') ++first;
  std::int16_t parsed = 0;
  const auto [end, error] = std::from_chars(first, last, parsed);
  if (error != std::errc() || end != last || first == last) return false;
  value = parsed;
  return true;
}

// Printer type question; false on Esc.
bool AskPrinterType() {
  toolkit::MoveCursor(1, StatusRow());
  platform::SetConsoleAttr(frame::MessageAttr());
  frame::WriteAtCursor(platform::String(PrinterPrompt));
  toolkit::MoveCursor(static_cast<std::uint8_t>(toolkit::GetCursorX() - 2), StatusRow());
  toolkit::ShowCursor();
  const std::uint8_t answer = ReadAnswerKey("EH");
  toolkit::HideCursor();
  frame::DrawFrameRows();
  if (answer == KeyEsc) return false;
  State().PrinterIsHp = answer == 'H';
  return true;
}

// Range and page length, until a page length is accepted; false on a cancel.
bool AskRangeAndPageLength() {
  PrintState& state = State();
  for (;;) {
    AskOutputRange();
    if (frame::DialogKey() == KeyEsc) return false;
    platform::String answer =
        frame::InputLine("Printing page length: ", frame::FormatNumber(static_cast<std::uint16_t>(state.PageLength), 1));
    if (frame::DialogKey() == KeyEsc) return false;
    answer.SetLength(std::min<std::size_t>(answer.Length(), PageLengthAnswerCapacity));
    std::int16_t value = 0;
    if (!ParsePageLength(answer.View(), value)) {
      state.PageLength = DefaultPageLength;
      continue;
    }
    state.PageLength = value;
    if (value >= MinPageLength && value <= MaxPageLength) return true;
  }
}

// The printer type, the range and page length and the two questions;
// false when the print is cancelled.
bool AskPrintSettings(bool& pause_each_page) {
  if (!AskPrinterType()) return false;
  LoadPrinterCodes();
  if (!AskRangeAndPageLength()) return false;
  frame::DrawFrameRows();
  frame::AskYesNo("Pause after each page", pause_each_page);
  frame::AskYesNo("Use alternative line drawing characters", State().AltLineChars);
  return true;
}

PageLayout LayoutOfThisPrint(bool pause_each_page) {
  const PrintState& state = State();
  PageLayout layout;
  layout.codes = state.PrinterCodes;
  layout.page_length = state.PageLength;
  layout.is_block = Output().OutputIsBlock;
  layout.alt_line_chars = state.AltLineChars;
  layout.pause_each_page = pause_each_page;
  layout.page_break_char = document::PageBreakChar();
  layout.line_before_first_section = static_cast<std::uint16_t>(document::SectionStart(1) - 1);
  return layout;
}

enum class PrintEnd : std::uint8_t { Printed, Cancelled, Stopped };

// The lines of the range, page by page: Esc between lines cancels; a "no"
// at the pause question or a printer that stops taking bytes stops it.
PrintEnd PrintLines(PageComposer& composer, PrintRun& run) {
  PrintState& state = State();
  const OutputState& output = Output();
  const document::DisplayState& display = document::Display();
  platform::String& line_buf = document::LineBuf();
  for (std::uint32_t line = output.RangeFirst; line <= output.RangeLast; ++line) {
    if (IsKeyWaitingBetweenLines() && toolkit::WaitKey() == KeyEsc) return PrintEnd::Cancelled;
    const bool go_on = composer.BreakIfPageFull();
    state.PageNo = composer.PageNo();
    if (!go_on) return PrintEnd::Stopped;
    const auto number = static_cast<std::uint16_t>(line);
    document::GetLine(number, line_buf, true);
    if (!document::IsCellLine() && line_buf.View().starts_with(document::ScreenOnlyPrefix)) continue;
    platform::String text(display.MarginText);
    text.Append(line_buf);
    const bool printed = composer.PrintLine(text.View(), number);
    state.PageNo = composer.PageNo();
    if (!printed || !Delivered(run)) return PrintEnd::Stopped;
  }
  return PrintEnd::Printed;
}

}  // namespace

PrintState& Printing() { return State(); }
void ResetPrinting() { State() = PrintState{}; }

const PrinterCodeSet& PrinterCodesHp() {
  static const PrinterCodeSet codes{
      "\x1B(s5B", "\x1B(s0B", "\x1B(s1S", "\x1B(s0S", "\x1B&dD", "\x1B&d@", ""};
  return codes;
}
const PrinterCodeSet& PrinterCodesEpson() {
  static const PrinterCodeSet codes{
      "\x1B" "E", "\x1B" "F", "\x1B" "4", "\x1B" "5",
      PrinterSeq(std::string_view("\x1B-\x01", 3)), PrinterSeq(std::string_view("\x1B-\x00", 3)),
      "\x1B" "C"};
  return codes;
}

bool IsPrinterReady() { return (PrinterStatus() & StatusMask) == 0x90; }

void LoadPrinterCodes() {
  PrintState& state = State();
  state.PageLength = DefaultPageLength;
  state.PrinterCodes = state.PrinterIsHp ? PrinterCodesHp() : PrinterCodesEpson();
}

void PrintDocument() {
  PrintState& state = State();
  if (!IsPrinterReady()) {
    ReportPrinterNotReady();
    return;
  }
  bool pause_each_page = false;
  if (!AskPrintSettings(pause_each_page)) return;
  ShowPrintingMessage();

  PrintRun run;
  PageComposer composer(
      LayoutOfThisPrint(pause_each_page), [&run](std::string_view bytes) { SendToPrinter(run, bytes); },
      [&state, &run]() {
        // The page is on the printer before the user is asked about the next.
        if (!Delivered(run)) return false;
        frame::AskYesNo("Continue with next page", state.ContinueNextPage);
        if (state.ContinueNextPage) ShowPrintingMessage();
        return state.ContinueNextPage;
      });
  composer.Begin();
  state.PageNo = composer.PageNo();

  const PrintEnd end = PrintLines(composer, run);
  if (end == PrintEnd::Printed) {
    composer.Finish();
  } else {
    composer.Flush();
  }
  if (end == PrintEnd::Cancelled) run.delivery = Delivery::Cancelled;
  // What was printed is a job of its own: the printer is ready again once
  // it has printed it (a command bound to it has read it and ended well).
  if (Delivered(run)) run.delivery = WaitForPrinter(platform::PrinterFile(), CancelKey::AnyEsc);
  switch (run.delivery) {
    case Delivery::Done:
      if (end == PrintEnd::Printed) {
        frame::DrawFrameRows();
        Output().OutputIsBlock = false;
      }
      return;
    case Delivery::Cancelled:
      CancelPrintJob(platform::PrinterFile());
      frame::DrawFrameRows();
      return;
    case Delivery::Failed:
      CancelPrintJob(platform::PrinterFile());
      ReportPrinterNotReady();
      return;
  }
}

}  // namespace output
