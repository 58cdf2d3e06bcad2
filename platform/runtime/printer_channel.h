// The run time's printer channel: the DOS device "LPT1" opened for output in
// raw mode at start and kept open for the whole run.
#pragma once

#include "platform/runtime/text_file.h"

namespace platform {

// Binds LPT1 as the settings say, then opens the channel.
void StartPrinterChannel();
// Closes the channel (writing what is buffered), which hands a command's job over.
void StopPrinterChannel();
TextFile& PrinterFile();
// Closes the channel and unbinds LPT1.
void ResetPrinterChannel();

}  // namespace platform
