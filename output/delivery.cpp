#include "output/delivery.h"

#include "output/dialog_keys.h"
#include "platform/bios/printer_port.h"
#include "platform/runtime/runtime.h"
#include "toolkit/keys.h"

namespace output {

namespace {

// The longest a key waits to be seen while the device is not ready.
constexpr int WaitSliceMilliseconds = 50;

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

Delivery WaitForPrinterJob(CancelKey cancel) {
  for (;;) {
    switch (platform::GetPrinterJobState()) {
      case platform::PrinterJob::Delivered: return Delivery::Done;
      case platform::PrinterJob::Lost: return Delivery::Failed;
      case platform::PrinterJob::Pending: break;
    }
    if (KeyCancels(cancel)) return Delivery::Cancelled;
    platform::WaitPrinterJob(WaitSliceMilliseconds);
  }
}

}  // namespace output
