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

}  // namespace platform::port_function
