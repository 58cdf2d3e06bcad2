/*
 * Shows two pages over the document, the info window and the help file, and waits for a key on
 * each. ShowInfoWindow opens a toolkit window and closes it again, while ShowHelp paints the whole
 * screen and has the frame and text redrawn afterwards. Both take their colours from
 * GetPopupColours.
 */
#include "viewer/info.h"

#include "document/binding.h"
#include "document/display_state.h"
#include "document/lines.h"
#include "document/renderer.h"
#include "frame/dialogs.h"
#include "frame/screen.h"
#include "platform/runtime/console.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/text_file.h"
#include "toolkit/boxes.h"
#include "toolkit/keys.h"
#include "toolkit/regions.h"
#include "toolkit/video.h"

namespace viewer {

namespace {

constexpr std::uint8_t Highlight = 14;  // yellow
constexpr std::uint8_t HelpLineWidth = 78;  // between the frame's sides

std::uint8_t ScreenRows() { return document::Display().ScreenRows; }

}  // namespace

void GetPopupColours(std::uint16_t& fore, std::uint16_t& back) {
  // Bright white on blue in colour, light grey on black otherwise.
  if (toolkit::IsColourDisplay()) {
    fore = 15;
    back = 1;
  } else {
    fore = 7;
    back = 0;
  }
}

void ShowInfoWindow() {
  std::uint16_t fore = 0;
  std::uint16_t back = 0;
  GetPopupColours(fore, back);
  toolkit::OpenWindow(8, 6, 72, 20, static_cast<std::int16_t>(fore), static_cast<std::int16_t>(back), 1);
  const auto fg = static_cast<std::uint8_t>(fore);
  const auto bg = static_cast<std::uint8_t>(back);
  platform::SetConsoleAttr(toolkit::MakeAttr(fg, bg));
  // Info lines count from 1, and the first goes on row 8, two below the window's top edge.
  for (std::uint8_t t = 1; t <= document::InfoLineCount(); ++t) {
    toolkit::WriteCentredInColours(10, 70, static_cast<std::uint8_t>(t + 7), fg, bg, document::InfoLine(t));
  }
  toolkit::WaitKey();
  toolkit::CloseWindow();
  frame::ResetTextAttr();
}

void ShowHelp() {
  if (!frame::HelpFound()) {
    frame::ShowBottomMessage("Cannot find HELP.DOC");
    return;
  }
  std::uint16_t fore16 = 0;
  std::uint16_t back16 = 0;
  GetPopupColours(fore16, back16);
  const auto fore = static_cast<std::uint8_t>(fore16);
  const auto back = static_cast<std::uint8_t>(back16);

  platform::IOResult();  // a result left pending would block the open
  platform::TextFile file;
  file.Assign(frame::Screen().HelpPath.View());
  file.Reset();
  // Reading IOResult also clears it, so it is taken once, right after Reset, and kept.
  const bool opened = platform::IOResult() == 0;
  // Only a regular file is a help file: a FIFO or a device put there since
  // start-up could hold the page for good.
  if (!opened || file.IsDevice()) {
    if (opened) file.Close();
    platform::IOResult();
    frame::ShowBottomMessage("Cannot find HELP.DOC");
    return;
  }

  const std::uint8_t rows = ScreenRows();
  toolkit::FillBoxWithChar(1, 1, 80, rows, fore, back, ' ');
  toolkit::DrawFrame(1, 1, 80, rows, fore, back, toolkit::FrameSingle);
  frame::WriteCentredAttr(1, 80, 1, toolkit::MakeAttr(Highlight, back), " Help ");

  // Borrows the document's shared line buffer, so the text it held before is lost.
  platform::String& line = document::LineBuf();
  int shown = 0;
  for (;;) {
    const bool at_end = file.Eof();
    // Eof runs first so that an error of its own is caught here. With 25 rows, 21 lines are shown,
    // on rows 3 to 23, which leaves a blank row above the bottom of the frame.
    if (platform::IOResult() != 0 || at_end || shown > rows - 5) break;
    file.ReadLn(line);
    if (platform::IOResult() != 0) break;
    ++shown;
    const auto row = static_cast<std::uint8_t>(shown + 2);
    // A longer line would run over the frame.
    if (line.Length() > HelpLineWidth) line.SetLength(HelpLineWidth);
    std::uint8_t column = 2;
    // Pos counts from 1 and gives 0 for no colon. "F1: Help" puts "F1:" highlighted in columns 2
    // to 4 and the rest from column 5.
    const std::size_t colon = line.Pos(':');
    if (colon > 0) {
      toolkit::WriteAttrStr(column, row, toolkit::MakeAttr(Highlight, back), line.Copy(1, colon));
      line = line.Copy(colon + 1, 255);
      column = static_cast<std::uint8_t>(2 + colon);
    }
    toolkit::WriteAttrStr(column, row, toolkit::MakeAttr(fore, back), line);
  }
  file.Close();
  platform::IOResult();  // an error on closing is of no interest

  frame::WriteCentredAttr(1, 80, rows, toolkit::MakeAttr(Highlight, back), " Press any key ");
  frame::SetReplyKey(toolkit::WaitKey());
  // The page was painted over the document without saving it, so frame and text are drawn anew.
  frame::DrawFrameRows();
  document::RedrawText();
}

}  // namespace viewer
