// Output to a device that cannot take it as fast as it comes: a print
// command that is slow to read, a FIFO, a device node. The program waits for
// it without blocking: keys are read meanwhile as between lines (Esc
// cancels), and the run time ends the program at its key test when a signal
// asked it to end.
#pragma once

#include <cstdint>

#include "platform/runtime/text_file.h"

namespace output {

enum class Delivery : std::uint8_t { Done, Cancelled, Failed };

// A print ends on any key of code 27; a send only on a plain Esc.
enum class CancelKey : std::uint8_t { AnyEsc, PlainEsc };

// Until the device behind file has taken every byte held for it. Failed
// when it refuses them; the I/O result is left for the caller to take.
Delivery WaitForDevice(platform::TextFile& file, CancelKey cancel);
// Until a command bound to LPT1 has read what its job was given so far.
// Failed when it ended or stopped reading first.
Delivery WaitForPrinterJob(CancelKey cancel);

}  // namespace output
