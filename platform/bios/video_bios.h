// The video BIOS (interrupt 10h), the equipment word (interrupt 11h) and the
// CGA ports 3D8h and 3DAh, answering as the configured adapter does.
#pragma once

#include <array>
#include <cstdint>

#include "platform/terminal/terminal.h"

namespace platform {

constexpr std::uint16_t CgaModePort = 0x3D8;
constexpr std::uint16_t CgaStatusPort = 0x3DA;

struct CursorPosition {
  std::uint8_t row = 0;     // from 0
  std::uint8_t column = 0;  // from 0
};

struct VideoBiosState {
  std::uint8_t mode = 3;
  std::uint8_t rows = 25;
  std::uint8_t active_page = 0;
  std::array<CursorPosition, 8> cursor{};
  std::uint16_t cursor_shape = 0x0607;  // CH start (bit 5: hidden), CL end
  bool blink_enabled = true;
  std::uint8_t cga_mode_register = 0x29;
  int status_reads = 0;                 // port 3DAh reads, for its retrace bits
  bool screen_owned = true;             // the program shows its own screen
};

VideoBiosState& VideoBios();
void ResetVideoBios();
// Installs 10h, 11h and the ports for Settings().adapter and sets the start
// mode and rows (rows: the setting, else the largest of 50, 43, 25 that the
// adapter and terminal_rows allow; the monochrome adapter always 7 x 25).
void InstallVideoBios(int terminal_rows);

// Mode set as function 00h does it (bit 7 of mode: keep video memory).
void SetVideoMode(std::uint8_t mode);
std::uint16_t VideoSegmentOfMode(std::uint8_t mode);
std::uint8_t ColumnsOfMode(std::uint8_t mode);
std::uint16_t EquipmentWord();

// The screen as the presenter sees it, read from video memory and the BIOS state.
terminal::ScreenState CurrentScreenState();
// Shows the screen on the terminal (when the machine has one).
void FlushScreen();

// The screen's owner, this port's own video BIOS function (port_functions.h).
// True while the program shows its own screen (the terminal in full-screen
// mode). False once the program has handed the screen back: console output
// then also goes to the terminal's normal screen, as DOS would show it.
// Taking the screen again opens the terminal and repaints it.
void SetScreenOwnedByProgram(bool owned);
bool IsScreenOwnedByProgram();

}  // namespace platform
