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
  static const PrinterCodeSet codes{};
  return codes;
}
const PrinterCodeSet& PrinterCodesEpson() {
  static const PrinterCodeSet codes{};
  return codes;
}

bool IsPrinterReady() { return false; }
void LoadPrinterCodes() {}
void PrintPageHeader() {}
void PrintDocument() {}

}  // namespace output
