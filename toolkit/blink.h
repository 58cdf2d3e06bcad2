// Meaning of attribute bit 7: blinking, or a bright background.
#pragma once

#include <cstdint>

namespace toolkit {

// AdapterClass values, the argument of the blink switch.
inline constexpr std::uint8_t AdapterMono = 1;
inline constexpr std::uint8_t AdapterCga = 2;
inline constexpr std::uint8_t AdapterEgaVga = 3;

inline constexpr std::uint16_t CgaModeControlPort = 0x3D8;
inline constexpr std::uint8_t CgaModeBlinkOff = 0x09;  // 80x25 text, video on
inline constexpr std::uint8_t CgaModeBlinkOn = 0x29;   // the same with the blink bit

void DisableBlink(std::uint8_t adapter_class);
void EnableBlink(std::uint8_t adapter_class);

}  // namespace toolkit
