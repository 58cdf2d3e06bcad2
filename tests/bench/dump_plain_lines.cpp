// Writes the plain text of every line of the linked main index (GetLine
// without attribute codes), as UTF-8, one line per output line: the text that
// measure_viewer.sh gives to less for its comparison.
#include <cstdio>
#include <string>

#include "app/floors.h"
#include "document/binding.h"
#include "document/display_state.h"
#include "document/lines.h"
#include "document/linked_binding.h"
#include "platform/dos/dos_memory.h"
#include "platform/machine/machine.h"
#include "platform/terminal/cp437.h"

int main() {
  if (!app::StartFloors({.load_image = document::LinkedDocumentPieces(), .arguments = {"VARDREL"}})) {
    std::fputs("dump_plain_lines: the document is not linked\n", stderr);
    return 1;
  }
  document::Display().TotalLines = document::LineCount();
  std::string out;
  for (std::uint16_t line = 1; line <= document::Display().TotalLines; ++line) {
    document::GetLine(line, document::LineBuf(), false);
    for (std::uint8_t ch : document::LineBuf().View()) out += platform::terminal::Cp437ToUtf8(ch).View();
    out += '\n';
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}
