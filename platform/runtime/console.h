// The run time's console text facility: a text window over video memory,
// the current attribute, cursor, keys with the 0 prefix, delay, text modes
// and the standard output channel.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/runtime/pstring.h"

namespace platform {

constexpr std::uint8_t ModeBw80 = 2;
constexpr std::uint8_t ModeColour80 = 3;
constexpr std::uint8_t ModeMono = 7;
constexpr std::uint16_t Font8x8 = 0x0100;  // added to a mode: 43 rows on an EGA, 50 on a VGA

// Start of the facility (the run time's console start-up).
void StartConsole();

// State the program reads and writes.
std::uint8_t ConsoleAttr();
void SetConsoleAttr(std::uint8_t attr);
void SetConsoleForeground(std::uint8_t colour);  // keeps the background, clears bit 7
std::uint16_t ConsoleMode();                       // the last mode set, Font8x8 included
std::uint8_t ConsoleWindowBottom();                // bottom row of the window, from 0
bool ConsoleSnowCheck();
void SetConsoleSnowCheck(bool on);

// Sets a text mode (Font8x8 may be added); the window becomes the whole
// screen and ConsoleAttr is reset to 07h.
void ConsoleTextMode(std::uint16_t mode);
// Window in 1-based screen coordinates; an invalid window is ignored.
void ConsoleWindow(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2);

// Cursor relative to the window, 1-based; a position outside it is ignored.
void ConsoleGotoXY(std::uint8_t x, std::uint8_t y);
std::uint8_t ConsoleWhereX();
std::uint8_t ConsoleWhereY();

void ConsoleClearScreen();   // the window in ConsoleAttr, cursor to its top left
void ConsoleClearToEol();
void ConsoleInsertLine();    // at the cursor row: the rows below move down
void ConsoleDeleteLine();    // at the cursor row: the rows below move up

// ConsoleOutput: writes at the cursor in ConsoleAttr, with wrap at the window's
// right edge, scroll at its bottom, CR, LF, BS and the bell (07h).
void ConsoleWrite(std::string_view text);
template <std::size_t N>
void ConsoleWrite(const PString<N>& text) {
  ConsoleWrite(text.View());
}
void ConsoleWriteLine(std::string_view text = {});

// Keys through the BIOS keyboard service; an extended key reads as 0, then
// its scan code.
bool ConsoleKeyPressed();
std::uint8_t ConsoleReadKey();

void ConsoleDelay(unsigned milliseconds);

}  // namespace platform
