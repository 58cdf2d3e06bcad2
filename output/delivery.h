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

// The printer status of LPT1 (BIOS interrupt 17h, function 2). With a
// command bound to LPT1 it is also the state of the print job (this port's
// extension): busy until the command has taken the job and ended, an I/O
// error when it failed.
std::uint8_t PrinterStatus();
// The end of a print job written through printer: until LPT1 is ready
// again, with keys read meanwhile. Failed when it reports an I/O error or
// no paper; Cancelled on the cancel key (the caller cancels the job).
Delivery WaitForPrinter(platform::TextFile& printer, CancelKey cancel);
// A job on LPT1 that must not be printed as a finished one: the port is
// initialised (BIOS interrupt 17h, function 1; with a command bound, this
// port's reading of it ends a command that has not had the whole job), and
// what printer still held for it is dropped.
void CancelPrintJob(platform::TextFile& printer);

}  // namespace output
