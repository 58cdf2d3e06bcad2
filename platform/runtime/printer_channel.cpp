#include "platform/runtime/printer_channel.h"

#include <cstdlib>

#include "platform/bios/printer_port.h"
#include "platform/runtime/runtime.h"
#include "platform/settings.h"

namespace platform {
namespace {

struct ChannelState {
  TextFile* channel = nullptr;  // never destroyed: it may be written until the process ends
  bool exit_hook_set = false;
};

ChannelState& State() {
  static ChannelState state;
  return state;
}

}  // namespace

TextFile& PrinterFile() {
  ChannelState& state = State();
  if (state.channel == nullptr) state.channel = new TextFile();
  return *state.channel;
}

void StartPrinterChannel() {
  ChannelState& state = State();
  SetPrinterBinding(Settings().printer);
  InstallPrinterBios();
  if (!state.exit_hook_set) {
    state.exit_hook_set = true;
    std::atexit(EndPrinting);
  }
  TextFile& channel = PrinterFile();
  if (channel.IsOpen()) return;
  channel.Assign("LPT1");
  channel.Rewrite();
  channel.SetRawMode(true);
}

void StopPrinterChannel() {
  TextFile& channel = PrinterFile();
  if (channel.IsOpen()) {
    // Closing must happen even while an earlier result is still pending.
    const int pending = IOResult();
    channel.Close();
    IOResult();
    if (pending != 0) SetIOResult(pending);
  }
}

void ResetPrinterChannel() {
  StopPrinterChannel();
  ResetPrinterPort();
}

}  // namespace platform
