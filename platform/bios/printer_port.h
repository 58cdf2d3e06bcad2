// The printer port LPT1 (int 17h) and what it is bound to on the host.
//
// LPT1 is bound by a setting (Settings().printer):
//   file:/path            bytes appended to a host file
//   device:/dev/usb/lp0   bytes written to a device node
//   command:lpr -P x      a command (split into words, no shell) that gets
//                         the bytes of each print job on its standard input
//   empty                 nothing bound: the printer is not ready
// Writes never wait: a binding that cannot take bytes now is busy, and the
// program reads keys meanwhile.
//
// A command's print job is this port's own reading of the PC's printer
// status. The job starts with the first byte written after the last one
// ended. While the command has not taken every byte, the status is busy;
// once it has, a status query hands the job over (the command's input is
// closed), and the status stays busy until the command has ended: ready
// when it ended with 0, an I/O error when it failed or was ended by a
// signal, or when the bytes were lost (it ended, or stopped reading, before
// it took them). Closing an LPT1 handle hands the job over too. Initialising
// the port (int 17h function 1) cancels the job: a command that has not had
// the whole job is ended (SIGTERM to its process group, which it leads)
// before its input is closed, so that no cancelled job is printed as a
// finished one; a job already handed over is left to finish on its own.
// After that, bytes still on their way to the cancelled job are refused
// until the port is asked for its status or LPT1 is opened again.
//
// A command's standard error goes where the program's goes, except to the
// terminal the program draws on: then it is kept, and handed to standard
// error once the program has given the terminal back at its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

// BIOS printer status bits (int 17h, AH).
constexpr std::uint8_t PrinterTimeOut = 0x01;
constexpr std::uint8_t PrinterIoError = 0x08;
constexpr std::uint8_t PrinterSelected = 0x10;
constexpr std::uint8_t PrinterOutOfPaper = 0x20;
constexpr std::uint8_t PrinterAcknowledge = 0x40;
constexpr std::uint8_t PrinterNotBusy = 0x80;

constexpr std::uint8_t PrinterReadyStatus = PrinterNotBusy | PrinterSelected;       // 90h
constexpr std::uint8_t PrinterBusyStatus = PrinterSelected;                          // 10h
constexpr std::uint8_t PrinterUnboundStatus = PrinterOutOfPaper | PrinterSelected;  // 30h: nothing attached
constexpr std::uint8_t PrinterFaultStatus = PrinterIoError;                          // 08h: binding unusable

void SetPrinterBinding(std::string_view binding);
// Status of LPT1 as int 17h function 2 reports it (a command's job as
// above); ready for a file or device only when it can take bytes now (it
// opens), for a command when it exists.
std::uint8_t GetPrinterStatus();
enum class PrinterWrite : std::uint8_t {
  Done,    // every byte taken
  Busy,    // done bytes taken; no room for more now
  Failed,  // nothing bound, the device failed, the command stopped reading, or the job was cancelled
};
// Bytes to LPT1, as many as the binding takes now; done tells how many.
PrinterWrite WritePrinterBytes(const std::uint8_t* bytes, std::size_t count, std::size_t& done);
// Sleeps at most timeout_ms, less once the binding can take bytes again or
// a command's job may have moved on (it read, it ended).
void WaitPrinterReady(int timeout_ms);

// An LPT1 handle was opened, or closed: what the port makes of it.
void NotePrinterOpened();
void NotePrinterClosed();
// int 17h function 1.
void CancelPrinterJob();

// At the program's end: a job that was never handed over is cancelled, and
// what the commands wrote on their standard error is written to it.
void EndPrinting();

// Writes made to the binding since it was set (tests and benchmarks).
int PrinterWriteCount();

// int 17h: functions 0 (print AL), 1 (initialise) and 2 (status), port DX = 0.
void InstallPrinterBios();

// Hands a running job over and unbinds LPT1.
void ResetPrinterPort();

}  // namespace platform
