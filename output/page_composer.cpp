/*
 * Gathers the bytes of a print in pending_ and hands them to the sink through Flush. Begin comes
 * first, then BreakIfPageFull and PrintLine for each line, and last Finish, or Flush alone after a
 * cancel. Breaks by count, by page-break character and by form feed all go through PageBreak,
 * which keeps page number, line count and header in step.
 */
#include "output/page_composer.h"

#include <utility>

#include "document/format.h"

namespace output {

namespace fmt = document::format;

namespace {
constexpr char LineEnd[] = "\r\n";
constexpr char FormFeed = '\f';
constexpr std::size_t PageNumberWidth = 73;
constexpr int HeaderLines = 6;
constexpr int HeaderAndFooterLines = 12;
constexpr std::size_t BatchBytes = 4096;
}  // namespace

// Page 7 gets 72 spaces, the digit and a full stop; that line and five empty ones make up
// HeaderLines.
std::string PageHeaderBytes(std::uint16_t page_no, bool is_block) {
  if (is_block) return "\r\n\r\n";
  std::string number = std::to_string(page_no);
  std::string header;
  if (number.size() < PageNumberWidth) header.assign(PageNumberWidth - number.size(), ' ');
  header += number;
  header += ".\r\n";
  for (int i = 1; i < HeaderLines; ++i) header += LineEnd;
  return header;
}

std::uint8_t MapAltLineChar(std::uint8_t ch) {
  switch (ch) {
    case 0xC4: case 0xCD:
      return '-';
    case 0xB3: case 0xBA:
      return '|';
    case 0xBF: case 0xBB: case 0xDA: case 0xC9: case 0xC0: case 0xC8: case 0xD9: case 0xBC:
    case 0xC5: case 0xCE: case 0xCC: case 0xB9: case 0xC3: case 0xB4:
      return '+';
    default:
      return ch;
  }
}

PageComposer::PageComposer(const PageLayout& layout, Sink sink, ContinueQuestion ask_continue)
    : layout_(layout), sink_(std::move(sink)), ask_continue_(std::move(ask_continue)) {
  pending_.reserve(BatchBytes + 512);
}

void PageComposer::Flush() {
  if (pending_.empty()) return;
  sink_(pending_);
  pending_.clear();
}

void PageComposer::Begin() {
  if (!layout_.codes.StartSeq.Empty()) {
    pending_ += layout_.codes.StartSeq.View();
    // Epson takes the page length as one byte after ESC C.
    pending_ += static_cast<char>(layout_.page_length & 0xFF);
  }
  lines_on_page_ = 0;
  page_no_ = 1;
  pending_ += PageHeaderBytes(page_no_, layout_.is_block);
}

bool PageComposer::PageBreak() {
  pending_ += FormFeed;
  ++page_no_;
  if (layout_.pause_each_page) {
    // The finished page, form feed included, must reach the sink before the question; after a no,
    // no header follows.
    Flush();
    if (!ask_continue_()) return false;
  }
  pending_ += PageHeaderBytes(page_no_, layout_.is_block);
  lines_on_page_ = 0;
  return true;
}

bool PageComposer::BreakIfPageFull() {
  // Equality is enough because the count rises by one per line and is tested before each: at
  // length 66 the break comes after 54 lines.
  if (static_cast<int>(lines_on_page_) != layout_.page_length - HeaderAndFooterLines) return true;
  return PageBreak();
}

bool PageComposer::PrintChar(std::uint8_t ch, std::uint16_t line) {
  const PrinterCodeSet& codes = layout_.codes;
  switch (ch) {
    case fmt::AttrBoldOn: pending_ += codes.BoldOnSeq.View(); return true;
    case fmt::AttrBoldOff: pending_ += codes.BoldOffSeq.View(); return true;
    case fmt::AttrItalicOn: pending_ += codes.ItalicOnSeq.View(); return true;
    case fmt::AttrItalicOff: pending_ += codes.ItalicOffSeq.View(); return true;
    case fmt::AttrUnderlineOn: pending_ += codes.UnderlineOnSeq.View(); return true;
    case fmt::AttrUnderlineOff: pending_ += codes.UnderlineOffSeq.View(); return true;
    case fmt::CR: pending_ += LineEnd; return true;
    case fmt::Tab: pending_.append(8, ' '); return true;
    default: break;
  }
  const std::uint8_t alt = MapAltLineChar(ch);
  if (alt != ch) {
    // Box characters end here even when left unmapped, so one set as the page-break character
    // breaks nothing.
    pending_ += static_cast<char>(layout_.alt_line_chars ? alt : ch);
    return true;
  }
  if (ch == layout_.page_break_char) {
    // Dropped on a page with no counted line yet, which has only just begun; a form feed has no
    // such test.
    if (line == layout_.line_before_first_section || lines_on_page_ == 0) return true;
    return PageBreak();
  }
  if (ch == fmt::FormFeed) return PageBreak();
  pending_ += static_cast<char>(ch);
  return true;
}

bool PageComposer::PrintLine(std::string_view text, std::uint16_t line) {
  for (char c : text) {
    if (!PrintChar(static_cast<std::uint8_t>(c), line)) return false;
  }
  PrintChar(fmt::CR, line);
  if (pending_.size() >= BatchBytes) Flush();
  // After a break inside the line, its rest counts as the new page's first line.
  ++lines_on_page_;
  return true;
}

void PageComposer::Finish() {
  if (!layout_.is_block) {
    // At length 66 with 10 lines printed, 50 empty lines follow the 6 of the header, filling the
    // page without a form feed.
    for (int i = 0; i < layout_.page_length - HeaderLines - lines_on_page_; ++i) pending_ += LineEnd;
  }
  Flush();
}

}  // namespace output
