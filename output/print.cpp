#include "output/print.h"

namespace output {

namespace {
PrintState& Storage() {
  static PrintState state;
  return state;
}
}  // namespace

PrintState& Printing() { return Storage(); }
void ResetPrinting() { Storage() = PrintState{}; }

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

bool IsPrinterReady() { return false; }
void LoadPrinterCodes() {}
void PrintPageHeader() {}
void PrintDocument() {}

}  // namespace output
