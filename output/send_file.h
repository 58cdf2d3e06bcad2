// Output range prompt and the T command: a range of document lines written
// to a DOS text file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/runtime/pstring.h"

namespace output {

constexpr std::size_t SendFileNameCapacity = 80;
constexpr std::size_t SendBufferSize = 1024;

struct OutputState {
  std::uint16_t RangeFirst = 0;
  std::uint16_t RangeLast = 0;
  bool OutputIsBlock = false;
  bool WriteError = false;
  char AppendDefault = 'A';
  platform::PString<SendFileNameCapacity> SendFileName;
};

OutputState& Output();
void ResetSendState();
void SetSendFileName(std::string_view name);

// Asks the range on the status row; sets RangeFirst, RangeLast, OutputIsBlock.
// DialogKey is 27 afterwards when the output is cancelled.
void AskOutputRange();
void ReportNoBlock();
// WriteError := the last file or printer operation failed; takes the result.
void NoteIOError();
// The T command.
void SendToFile();

// Appends the bytes of one output line of a sent file, without its line end:
// margin + line text cut to 255, each byte mapped. False (nothing appended)
// when the line is left out: a plain line that is shown on screen only.
bool AppendSentLine(std::string_view line_text, bool is_cell_line, std::string_view margin_text,
                    std::uint8_t page_break_char, std::string& out);
// One mapped byte of a sent line; false when it is not written.
bool MapSentChar(std::uint8_t ch, std::uint8_t page_break_char, std::uint8_t& mapped);

}  // namespace output
