// The interrupt functions this port adds to the PC's own, for what the
// program needs of a Linux terminal beyond what the PC had. Each is
// answered where its interrupt is, and named there as this port's own.
#pragma once

#include <cstdint>

namespace platform::port_function {

// Video BIOS (int 10h), AH: the screen's owner. AL 1: the program takes
// the screen (the terminal in full-screen mode, drawn afresh); AL 0: it
// hands the screen back to DOS (the terminal's normal screen, where console
// output then goes); AL 2: asks, and AL answers 1 while the program owns it.
constexpr std::uint8_t VideoScreenOwner = 0xE0;
constexpr std::uint8_t ScreenToDos = 0;
constexpr std::uint8_t ScreenToProgram = 1;
constexpr std::uint8_t AskScreenOwner = 2;

// DOS (int 21h), AX: the host marks of a hidden and system file this user
// made, for DS:DX an ASCIIZ name. DOS keeps hidden and system in its own
// records only while the program runs; on the host such a file is a regular
// file of the user's own that no one else may read or write (mode 0600).
// CX answers 1 when the file carries those marks, 0 when not; carry and AX
// the DOS error when there is no such file.
constexpr std::uint16_t PrivateFileMarks = 0x43F0;

// Printer BIOS (int 17h), port 0 (DX = 0), with a command bound to LPT1:
// no function of its own, but this port's reading of two of the PC's. The
// status (AH 2) is the command's print job: busy until the command has
// taken the whole job (the status then hands the job over) and has ended;
// ready when it ended well, an I/O error when it failed or lost bytes.
// Initialising the port (AH 1) cancels the job: a command that has not had
// it all is ended first (platform/bios/printer_port.h).

}  // namespace platform::port_function
