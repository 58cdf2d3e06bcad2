// The P command: a range of document lines printed page by page on LPT1
// with HP PCL or Epson ESC/P control sequences.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/runtime/pstring.h"

namespace output {

constexpr std::int16_t DefaultPageLength = 66;

using PrinterSeq = platform::PString<7>;

struct PrinterCodeSet {
  PrinterSeq BoldOnSeq;
  PrinterSeq BoldOffSeq;
  PrinterSeq ItalicOnSeq;
  PrinterSeq ItalicOffSeq;
  PrinterSeq UnderlineOnSeq;
  PrinterSeq UnderlineOffSeq;
  PrinterSeq StartSeq;
};

struct PrintState {
  bool PrinterIsHp = false;
  std::int16_t PageLength = 0;
  std::uint16_t PageNo = 0;
  bool AltLineChars = false;
  bool ContinueNextPage = true;
  PrinterCodeSet PrinterCodes;
};

PrintState& Printing();
void ResetPrinting();

const PrinterCodeSet& PrinterCodesHp();
const PrinterCodeSet& PrinterCodesEpson();

bool IsPrinterReady();
void LoadPrinterCodes();
// The P command.
void PrintDocument();

}  // namespace output
