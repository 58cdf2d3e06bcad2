// The printer port LPT1 (int 17h) and what it is bound to on the host.
//
// LPT1 is bound by a setting (Settings().printer):
//   file:/path            bytes appended to a host file
//   device:/dev/usb/lp0   bytes written to a device node
//   command:lpr -P x      a command (split into words, no shell) that gets the
//                         bytes of each print job on its standard input
//   empty                 nothing bound: the printer is not ready
// A command's job ends (its input is closed) at EndPrinterJob, at the next
// status query and when the channel stops; the command then finishes on its
// own and is reaped as it ends. Writes never wait: a binding that cannot take
// bytes now is busy, and the program reads keys meanwhile.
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
constexpr std::uint8_t PrinterUnboundStatus = PrinterOutOfPaper | PrinterSelected;  // 30h: nothing attached
constexpr std::uint8_t PrinterFaultStatus = PrinterIoError;                          // 08h: binding unusable

void SetPrinterBinding(std::string_view binding);
// Status of LPT1 as int 17h function 2 reports it; ready only when the
// binding can take bytes now (the file or device opens, the command exists).
std::uint8_t GetPrinterStatus();
enum class PrinterWrite : std::uint8_t {
  Done,    // every byte taken
  Busy,    // done bytes taken; no room for more now
  Failed,  // nothing bound, the device failed, or the command stopped reading
};
// Bytes to LPT1, as many as the binding takes now; done tells how many.
PrinterWrite WritePrinterBytes(const std::uint8_t* bytes, std::size_t count, std::size_t& done);
// Sleeps at most timeout_ms until the binding can take bytes; false when it still cannot.
bool WaitPrinterReady(int timeout_ms);

// What a command has made of the bytes of its job so far.
enum class PrinterJob : std::uint8_t {
  Delivered,  // read them all (also: no command bound, nothing written)
  Pending,    // some are still in its input, unread
  Lost,       // it ended or stopped reading before it read them
};
PrinterJob GetPrinterJobState();
// Sleeps at most timeout_ms, less when the command goes away.
void WaitPrinterJob(int timeout_ms);
// Ends a command's print job so that it prints what it has been given; the
// command is not waited for.
void EndPrinterJob();

// Writes made to the binding since it was set (tests and benchmarks).
int PrinterWriteCount();

// int 17h: functions 0 (print AL), 1 (initialise) and 2 (status), port DX = 0.
void InstallPrinterBios();

// Ends a running job and unbinds LPT1.
void ResetPrinterPort();

}  // namespace platform
