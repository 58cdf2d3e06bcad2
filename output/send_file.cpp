#include "output/send_file.h"

#include "document/format.h"
#include "output/print.h"

namespace output {

namespace fmt = document::format;

namespace {
constexpr std::string_view kScreenOnlyPrefix = "-C-";

OutputState& Storage() {
  static OutputState state;
  return state;
}
}  // namespace

OutputState& State() { return Storage(); }

void ResetOutput() {
  Storage() = OutputState{};
  ResetPrinting();
}

void SetSendFileName(std::string_view name) { Storage().SendFileName = name; }

void AskOutputRange() {}
void ReportNoBlock() {}
void NoteIOError() {}
void SendToFile() {}

bool MapSentChar(std::uint8_t ch, std::uint8_t page_break_char, std::uint8_t& mapped) {
  switch (ch) {
    case fmt::kAttrBoldOn: case fmt::kAttrItalicOn: case fmt::kAttrUnderlineOn:
      mapped = '<';
      break;
    case fmt::kAttrBoldOff: case fmt::kAttrItalicOff: case fmt::kAttrUnderlineOff:
      mapped = '>';
      break;
    case fmt::kFormFeed:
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
  if (!is_cell_line && line_text.starts_with(kScreenOnlyPrefix)) return false;
  platform::String line(margin_text);
  line.Append(line_text);
  for (std::uint8_t ch : line.View()) {
    std::uint8_t mapped = 0;
    if (MapSentChar(ch, page_break_char, mapped)) out += static_cast<char>(mapped);
  }
  return true;
}

}  // namespace output
