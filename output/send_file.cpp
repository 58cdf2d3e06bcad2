#include "output/send_file.h"

#include "document/binding.h"
#include "document/display_state.h"
#include "document/format.h"
#include "document/lines.h"
#include "document/renderer.h"
#include "document/view_state.h"
#include "frame/dialogs.h"
#include "frame/screen.h"
#include "output/delivery.h"
#include "output/dialog_keys.h"
#include "output/print.h"
#include "platform/cpu.h"
#include "platform/runtime/console.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/text_file.h"
#include "toolkit/keys.h"
#include "toolkit/regions.h"
#include "toolkit/strings.h"
#include "toolkit/video.h"

namespace output {

namespace fmt = document::format;

namespace {

constexpr std::string_view RangePrompt =
    " <W>hole manuscript, <S>ection, s<C>reen, or <M>arked text? (or Esc) ";
constexpr std::string_view AppendPrompt = " File already exists, <A>ppend or <O>verwrite ? (or Esc) ";
static_assert(RangePrompt.size() == 69);
static_assert(AppendPrompt.size() == 57);

struct SendState {
  OutputState output;
  // The append under way, put back by the exit procedure when the program
  // ends in the middle of it.
  platform::TextFile* append = nullptr;
  platform::ExitProcedure saved_exit = nullptr;
};

SendState& Module() {
  static SendState state;
  return state;
}

OutputState& State() { return Module().output; }


std::uint8_t StatusRow() { return document::Display().ScreenRows; }

// Writes text and the offered letter at the cursor, then puts the cursor on the letter.
void OfferAnswer(std::string_view text, char offered) {
  platform::String question(text);
  question += offered;
  question += ' ';
  frame::WriteAtCursor(question);
  toolkit::MoveCursor(static_cast<std::uint8_t>(toolkit::GetCursorX() - 2), StatusRow());
  toolkit::ShowCursor();
}

}  // namespace

std::uint8_t ReadAnswerKey(std::string_view letters) {
  for (;;) {
    const std::uint8_t key = toolkit::UpperKey(toolkit::WaitKey());
    if (toolkit::ExtendedKey()) continue;
    if (key == KeyEnter || key == KeyEsc) return key;
    if (key != 0 && letters.find(static_cast<char>(key)) != std::string_view::npos) return key;
  }
}

bool IsKeyWaitingBetweenLines() { return platform::ConsoleKeyPressed(); }

OutputState& Output() { return State(); }

void ResetSendState() { Module() = SendState{}; }

void SetSendFileName(std::string_view name) { State().SendFileName = name; }

void ReportNoBlock() {
  frame::DrawFrameRows();
  frame::ShowBottomMessage("No text has been marked.  Press \"B\" to mark a block");
  frame::SetDialogKey(KeyEsc);
  frame::ResetTextAttr();
  frame::DrawFrameRows();
}

void AskOutputRange() {
  OutputState& state = State();
  document::ViewState& view = document::View();
  const document::DisplayState& display = document::Display();
  view.BlockTracking = false;
  state.OutputIsBlock = false;
  frame::SetDialogKey(0);

  toolkit::MoveCursor(1, StatusRow());
  platform::SetConsoleAttr(frame::MessageAttr());
  toolkit::WriteAttrStr(1, StatusRow(), frame::MessageAttr(), toolkit::MakeCharString(' ', 80));
  const char offered = view.BlockMarkOn ? 'M' : 'S';
  OfferAnswer(RangePrompt, offered);

  std::uint8_t answer = ReadAnswerKey("CMSW");
  if (answer == KeyEsc) {
    frame::SetDialogKey(KeyEsc);
  } else if (answer == KeyEnter) {
    answer = static_cast<std::uint8_t>(offered);
  }
  toolkit::HideCursor();
  if (answer == 'S' && document::SectionCount() == 0) answer = 'W';
  frame::SetReplyKey(answer);

  switch (answer) {
    case 'W':
      state.RangeFirst = 1;
      state.RangeLast = display.TotalLines;
      break;
    case 'S':
      state.RangeFirst = document::FindSectionStart();
      state.RangeLast = document::FindSectionEnd();
      break;
    case 'C': {
      state.RangeFirst = view.TopLine;
      const auto last = static_cast<std::uint16_t>(view.TopLine + display.ScreenRows - 3);
      state.RangeLast = last > display.TotalLines ? display.TotalLines : last;
      break;
    }
    case 'M':
      if (view.BlockMarkOn) {
        state.OutputIsBlock = true;
        state.RangeFirst = view.BlockStart;
        state.RangeLast = view.BlockEnd;
      } else {
        ReportNoBlock();
      }
      break;
    default:
      break;
  }
  frame::ResetTextAttr();
  frame::DrawFrameRows();
}

void NoteIOError() { State().WriteError = platform::IOResult() != 0; }

bool MapSentChar(std::uint8_t ch, std::uint8_t page_break_char, std::uint8_t& mapped) {
  switch (ch) {
    case fmt::AttrBoldOn: case fmt::AttrItalicOn: case fmt::AttrUnderlineOn:
      mapped = '<';
      break;
    case fmt::AttrBoldOff: case fmt::AttrItalicOff: case fmt::AttrUnderlineOff:
      mapped = '>';
      break;
    case fmt::FormFeed:
      mapped = ' ';
      break;
    default:
      mapped = ch;
      break;
  }
  return mapped != page_break_char;
}

bool AppendSentLine(std::string_view line_text, bool is_cell_line, std::string_view margin_text,
                    std::uint8_t page_break_char, std::string& out) {
  if (!is_cell_line && line_text.starts_with(document::ScreenOnlyPrefix)) return false;
  platform::String line(margin_text);
  line.Append(line_text);
  for (std::uint8_t ch : line.View()) {
    std::uint8_t mapped = 0;
    if (MapSentChar(ch, page_break_char, mapped)) out += static_cast<char>(mapped);
  }
  return true;
}

namespace {

// The append/overwrite question for an existing file: 'A', 'O', or Esc.
std::uint8_t AskAppendOrOverwrite() {
  OutputState& state = State();
  toolkit::ShowCursor();
  toolkit::MoveCursor(1, StatusRow());
  frame::DrawFrameRows();
  platform::SetConsoleAttr(frame::MessageAttr());
  OfferAnswer(AppendPrompt, state.AppendDefault);
  std::uint8_t answer = ReadAnswerKey("AO");
  toolkit::HideCursor();
  frame::DrawFrameRows();
  if (answer == KeyEnter) {
    answer = static_cast<std::uint8_t>(state.AppendDefault);
  } else if (answer != KeyEsc) {
    state.AppendDefault = static_cast<char>(answer);
  }
  return answer;
}

bool FileExists(platform::TextFile& file) {
  file.Reset();
  if (platform::IOResult() != 0) return false;
  file.Close();
  platform::IOResult();
  return true;
}

// Esc while sending: no half send stays behind. A regular file this send
// created or emptied goes, or, where it may not be deleted, is left empty; an
// appended file is cut back to what it held before. A device keeps what it
// was given and gets nothing more. False when the file keeps part of the send.
bool DiscardSend(platform::TextFile& file, bool appending) {
  if (file.IsDevice()) {
    file.DropHeld();
    file.Close();
    platform::IOResult();
    return true;
  }
  if (appending) {
    file.CutBackAppend();
    const bool cut_back = platform::IOResult() == 0;
    file.Close();
    platform::IOResult();
    return cut_back;
  }
  file.Truncate(0);
  const bool emptied = platform::IOResult() == 0;
  file.Erase();
  const bool erased = platform::IOResult() == 0;
  return erased || emptied;
}

// A failed write: nothing more goes to the file. An appended file is cut
// back to what it held before; a file this send made keeps the lines written.
void DropFailedSend(platform::TextFile& file, bool appending) {
  if (appending) {
    DiscardSend(file, true);
  } else {
    file.Close();
    platform::IOResult();  // the close's result is not shown: the send has failed already
  }
}

// While an append runs, an orderly end of the program (an end signal)
// puts the file back as Esc does.
void ExitDuringAppend() {
  SendState& module = Module();
  platform::SetExitProc(module.saved_exit);
  platform::TextFile* file = module.append;
  module.append = nullptr;
  if (file == nullptr) return;
  platform::IOResult();  // a result left pending would stop the cut
  DiscardSend(*file, true);
}

// For the time an append runs, ExitDuringAppend heads the exit chain.
class AppendUnderWay {
 public:
  AppendUnderWay(platform::TextFile& file, bool appending) : active_(appending) {
    if (!active_) return;
    SendState& module = Module();
    module.append = &file;
    module.saved_exit = platform::GetExitProc();
    platform::SetExitProc(&ExitDuringAppend);
  }
  ~AppendUnderWay() {
    if (!active_) return;
    Module().append = nullptr;
    platform::SetExitProc(Module().saved_exit);
  }
  AppendUnderWay(const AppendUnderWay&) = delete;
  AppendUnderWay& operator=(const AppendUnderWay&) = delete;

 private:
  bool active_;
};

// Asks the file name and, for a file that exists, append or overwrite, and
// opens the file; false when the send is cancelled or the file cannot be made.
bool OpenTarget(platform::TextFile& file, bool& appending) {
  OutputState& state = State();
  state.SendFileName = frame::InputLine("Filename to send to: ", platform::String(state.SendFileName));
  if (frame::DialogKey() == KeyEsc) {
    frame::DrawFrameRows();
    return false;
  }
  file.Assign(state.SendFileName.View());
  std::uint8_t answer = 'O';
  if (FileExists(file)) {
    answer = AskAppendOrOverwrite();
    if (answer == KeyEsc) return false;
  }
  appending = answer == 'A';
  if (appending) {
    file.Append();
  } else {
    file.Rewrite();
  }
  NoteIOError();
  if (state.WriteError) {
    frame::ShowBottomMessage(platform::String("Cannot create ") + state.SendFileName);
    frame::DrawFrameRows();
    return false;
  }
  return true;
}

// One line and its line end; WriteError tells whether either failed. A
// line whose text failed gets no line end: it would land after the lost
// block, leaving a hole in the file.
void WriteLine(platform::TextFile& file, std::string_view text) {
  OutputState& state = State();
  state.WriteError = false;
  if (!text.empty()) {
    file.Write(text);
    NoteIOError();
    if (state.WriteError) return;
  }
  file.WriteLn();
  NoteIOError();
}

// Failed: nothing more was written after the failed block. PartlyCancelled:
// cancelled, but the file keeps part of the send.
enum class SendEnd : std::uint8_t { Sent, Cancelled, PartlyCancelled, Failed };

// Esc between lines, or while a device is not ready to take the last one.
bool IsCancelledBetweenLines(platform::TextFile& file) {
  if (!State().WriteError) {
    const Delivery delivery = WaitForDevice(file, CancelKey::PlainEsc);
    if (delivery == Delivery::Failed) NoteIOError();
    if (delivery == Delivery::Cancelled) return true;
  }
  return IsKeyWaitingBetweenLines() && toolkit::WaitKey() == KeyEsc && !toolkit::ExtendedKey();
}

// Two empty lines, then the lines of the range as a text file holds them.
SendEnd SendLines(platform::TextFile& file) {
  const OutputState& state = State();
  for (int i = 0; i < 2; ++i) {
    WriteLine(file, {});
    if (state.WriteError) return SendEnd::Failed;
  }
  const document::DisplayState& display = document::Display();
  const std::uint8_t page_break_char = document::PageBreakChar();
  platform::String& line_buf = document::LineBuf();
  std::string bytes;
  bytes.reserve(256);
  for (std::uint32_t line = state.RangeFirst; line <= state.RangeLast; ++line) {
    document::GetLine(static_cast<std::uint16_t>(line), line_buf, true);
    bytes.clear();
    if (!AppendSentLine(line_buf.View(), document::IsCellLine(), display.MarginText.View(), page_break_char,
                        bytes)) {
      continue;
    }
    WriteLine(file, bytes);
    if (IsCancelledBetweenLines(file)) return SendEnd::Cancelled;
    if (state.WriteError) return SendEnd::Failed;
  }
  return SendEnd::Sent;
}

// A device has everything before the close, which does not wait for it; a
// send to the printer is a print job of its own, which has been printed
// (a command bound to it has read it and ended well). False when Esc
// cancelled meanwhile; WriteError when the device did not take it all.
bool DeliverToDevice(platform::TextFile& file, bool to_printer) {
  OutputState& state = State();
  file.Flush();
  NoteIOError();
  Delivery delivery = state.WriteError ? Delivery::Failed : WaitForDevice(file, CancelKey::PlainEsc);
  if (delivery == Delivery::Done && to_printer) delivery = WaitForPrinter(file, CancelKey::PlainEsc);
  if (delivery == Delivery::Cancelled) return false;
  platform::IOResult();  // what the device refused is reported by the caller
  state.WriteError = delivery == Delivery::Failed;
  return true;
}

// The file is open on the printer: DOS's device information (int 21h
// 4400h) of a character device whose driver takes output until busy.
bool IsPrinter(const platform::TextFile& file) {
  platform::Registers regs;
  regs.ax = 0x4400;
  regs.bx = file.Handle();
  platform::Intr(0x21, regs);
  return !regs.Carry() && (regs.dx & 0x0080) != 0 && (regs.dx & 0x2000) != 0;
}

// What is still held for the file goes out: to the disk, or to a device
// once it takes it.
SendEnd FinishWriting(platform::TextFile& file, bool to_printer) {
  if (file.IsDevice()) {
    if (!DeliverToDevice(file, to_printer)) return SendEnd::Cancelled;
  } else {
    file.Flush();
    NoteIOError();
  }
  return State().WriteError ? SendEnd::Failed : SendEnd::Sent;
}

// Writes the range and closes the file, leaving it as the end of the send
// asks: whole, cut back, erased, or with the lines before a failure.
SendEnd WriteAndClose(platform::TextFile& file, bool appending, bool to_printer) {
  const AppendUnderWay append(file, appending);
  SendEnd end = SendLines(file);
  if (end == SendEnd::Sent) end = FinishWriting(file, to_printer);
  // A print job that did not end well is not printed as a finished one.
  if (end != SendEnd::Sent && to_printer) CancelPrintJob(file);
  switch (end) {
    case SendEnd::Sent:
      file.Close();
      NoteIOError();
      if (State().WriteError) end = SendEnd::Failed;
      break;
    case SendEnd::Cancelled:
      if (!DiscardSend(file, appending)) end = SendEnd::PartlyCancelled;
      break;
    case SendEnd::Failed:
      DropFailedSend(file, appending);
      break;
    case SendEnd::PartlyCancelled:
      break;
  }
  return end;
}

}  // namespace

void SendToFile() {
  OutputState& state = State();
  AskOutputRange();
  if (frame::DialogKey() == KeyEsc) return;
  platform::TextFile file;
  bool appending = false;
  if (!OpenTarget(file, appending)) return;
  const bool to_printer = IsPrinter(file);
  toolkit::WriteAttrStr(1, StatusRow(), frame::MessageAttr(),
                        platform::String(" . . . sending text to ") +
                            toolkit::UpperCase(platform::String(state.SendFileName)) + " ");

  const SendEnd end = WriteAndClose(file, appending, to_printer);
  state.WriteError = end == SendEnd::Failed || end == SendEnd::PartlyCancelled;
  if (state.WriteError) frame::ShowBottomMessage("File write error");
  if (end == SendEnd::Sent) document::ClearLineForm();
  frame::DrawFrameRows();
  if (end == SendEnd::Cancelled || end == SendEnd::PartlyCancelled) document::RedrawText();
}

}  // namespace output
