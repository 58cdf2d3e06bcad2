#include "output/send_file.h"

#include "output/print.h"

namespace output {

namespace {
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
  mapped = ch;
  return ch != page_break_char;
}

std::string SentLineBytes(std::string_view, bool, std::string_view, std::uint8_t) { return {}; }

}  // namespace output
