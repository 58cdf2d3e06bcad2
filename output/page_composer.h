// The byte stream of one print: start sequence, page headers, text lines
// with the printer's control sequences, and page breaks by count and by
// character. Knows nothing of the printer or the screen: bytes go to a sink,
// the pause question to a callback.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "output/print.h"

namespace output {

struct PageLayout {
  PrinterCodeSet codes;
  std::int16_t page_length = DefaultPageLength;
  bool is_block = false;           // marked block: short header, no page numbers, no tail
  bool alt_line_chars = false;
  bool pause_each_page = false;
  std::uint8_t page_break_char = 0x7E;
  std::uint16_t line_before_first_section = 0;  // a page-break char here breaks nothing
};

// Header of one page: the number right-aligned in 73 columns and "." on a
// normal print, then 5 empty lines; 2 empty lines on a block print.
std::string PageHeaderBytes(std::uint16_t page_no, bool is_block);

// Box-drawing byte as plain ASCII; other bytes come back unchanged.
std::uint8_t MapAltLineChar(std::uint8_t ch);

class PageComposer {
 public:
  // Receives the bytes in batches of a few kilobytes: the channel costs
  // several system calls a write. Everything is sent before a question.
  using Sink = std::function<void(std::string_view bytes)>;
  // Asked at a page break while pausing; false ends the print.
  using ContinueQuestion = std::function<bool()>;

  PageComposer(const PageLayout& layout, Sink sink, ContinueQuestion ask_continue);

  // Start sequence (Epson: ESC C and the page length) and the first header.
  void Begin();
  // Before each line of the range: a page break when the page is full.
  // False when the print was ended at the pause question.
  bool BreakIfPageFull();
  // One text line, margin included, then CR LF; counts it. False when the
  // print was ended at a page break inside the line.
  bool PrintLine(std::string_view text, std::uint16_t line);
  // Empty lines up to the page's end (normal print only); everything sent.
  void Finish();
  // Sends what is composed so far (at a cancel).
  void Flush();

  std::uint16_t PageNo() const { return page_no_; }

 private:
  bool PrintChar(std::uint8_t ch, std::uint16_t line);
  bool PageBreak();

  PageLayout layout_;
  Sink sink_;
  ContinueQuestion ask_continue_;
  std::string pending_;
  std::uint16_t page_no_ = 0;
  std::uint16_t lines_on_page_ = 0;
};

}  // namespace output
