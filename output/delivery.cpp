#include "output/delivery.h"

#include "output/dialog_keys.h"
#include "platform/cpu.h"
#include "platform/runtime/runtime.h"
#include "toolkit/keys.h"

namespace output {

namespace {

// The longest a key waits to be seen while the device is not ready.
constexpr int WaitSliceMilliseconds = 50;

// Printer status bits: ready is not busy and selected, without an I/O error
// or paper out.
constexpr std::uint8_t StatusMask = 0xB8;
constexpr std::uint8_t ReadyStatus = 0x90;
constexpr std::uint8_t IoErrorBit = 0x08;
constexpr std::uint8_t OutOfPaperBit = 0x20;

// A key typed while waiting counts as one typed between lines: true when it cancels.
bool KeyCancels(CancelKey cancel) {
  if (!IsKeyWaitingBetweenLines()) return false;
  const std::uint8_t key = toolkit::WaitKey();
  return key == KeyEsc && (cancel == CancelKey::AnyEsc || !toolkit::ExtendedKey());
}

}  // namespace

Delivery WaitForDevice(platform::TextFile& file, CancelKey cancel) {
  for (;;) {
    if (platform::PendingIOResult() != 0) return Delivery::Failed;
    if (!file.DeviceBusy()) return Delivery::Done;
    if (KeyCancels(cancel)) return Delivery::Cancelled;
    file.WaitReady(WaitSliceMilliseconds);
    file.Flush();
  }
}

std::uint8_t PrinterStatus() {
  platform::Registers regs;
  regs.SetAh(2);
  regs.dx = 0;
  platform::Intr(0x17, regs);
  return regs.Ah();
}

Delivery WaitForPrinter(platform::TextFile& printer, CancelKey cancel) {
  for (;;) {
    const std::uint8_t status = PrinterStatus();
    if ((status & StatusMask) == ReadyStatus) return Delivery::Done;
    if ((status & (IoErrorBit | OutOfPaperBit)) != 0) return Delivery::Failed;
    if (KeyCancels(cancel)) return Delivery::Cancelled;
    printer.WaitReady(WaitSliceMilliseconds);
  }
}

void CancelPrintJob(platform::TextFile& printer) {
  platform::Registers regs;
  regs.SetAh(1);
  regs.dx = 0;
  platform::Intr(0x17, regs);
  // The bytes held for the cancelled job are refused now, and so dropped.
  const int pending = platform::IOResult();
  printer.Flush();
  platform::IOResult();
  if (pending != 0) platform::SetIOResult(pending);
}

}  // namespace output
