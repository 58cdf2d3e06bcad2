// The keys of the PC keyboard by the scan code the keyboard BIOS hands out
// with them (int 16h: AH). An extended key comes with character 0 (or E0h
// from the grey keys), a plain key with its character.
#pragma once

#include <cstdint>

namespace platform::scan {

inline constexpr std::uint8_t Esc = 0x01;
inline constexpr std::uint8_t Digit1 = 0x02;     // the digit row runs 02h (1) .. 0Bh (0), then - and =
inline constexpr std::uint8_t Ctrl2 = 0x03;      // Ctrl-2 (Ctrl-@), as an extended key
inline constexpr std::uint8_t Equals = 0x0D;
inline constexpr std::uint8_t Backspace = 0x0E;
inline constexpr std::uint8_t Tab = 0x0F;        // also Shift-Tab, as an extended key
inline constexpr std::uint8_t Enter = 0x1C;
inline constexpr std::uint8_t AltC = 0x2E;
inline constexpr std::uint8_t Space = 0x39;
inline constexpr std::uint8_t F1 = 0x3B;         // F1 .. F10: 3Bh .. 44h
inline constexpr std::uint8_t F10 = 0x44;
inline constexpr std::uint8_t Home = 0x47;
inline constexpr std::uint8_t Up = 0x48;
inline constexpr std::uint8_t PgUp = 0x49;
inline constexpr std::uint8_t Left = 0x4B;
inline constexpr std::uint8_t Right = 0x4D;
inline constexpr std::uint8_t End = 0x4F;
inline constexpr std::uint8_t Down = 0x50;
inline constexpr std::uint8_t PgDn = 0x51;
inline constexpr std::uint8_t Ins = 0x52;
inline constexpr std::uint8_t Del = 0x53;
inline constexpr std::uint8_t ShiftF1 = 0x54;    // Shift-F1 .. Shift-F10: 54h .. 5Dh
inline constexpr std::uint8_t CtrlF1 = 0x5E;     // Ctrl-F1 .. Ctrl-F10: 5Eh .. 67h
inline constexpr std::uint8_t AltF1 = 0x68;      // Alt-F1 .. Alt-F10: 68h .. 71h
inline constexpr std::uint8_t CtrlLeft = 0x73;
inline constexpr std::uint8_t CtrlRight = 0x74;
inline constexpr std::uint8_t CtrlEnd = 0x75;
inline constexpr std::uint8_t CtrlPgDn = 0x76;
inline constexpr std::uint8_t CtrlHome = 0x77;
inline constexpr std::uint8_t Alt1 = 0x78;       // Alt on the digit row: 78h (1) .. 83h (=)
inline constexpr std::uint8_t CtrlPgUp = 0x84;
inline constexpr std::uint8_t F11 = 0x85;
inline constexpr std::uint8_t F12 = 0x86;
inline constexpr std::uint8_t ShiftF11 = 0x87;
inline constexpr std::uint8_t ShiftF12 = 0x88;
inline constexpr std::uint8_t CtrlF11 = 0x89;
inline constexpr std::uint8_t CtrlF12 = 0x8A;
inline constexpr std::uint8_t AltF11 = 0x8B;
inline constexpr std::uint8_t AltF12 = 0x8C;
inline constexpr std::uint8_t CtrlUp = 0x8D;
inline constexpr std::uint8_t CtrlDown = 0x91;
inline constexpr std::uint8_t CtrlIns = 0x92;
inline constexpr std::uint8_t CtrlDel = 0x93;
inline constexpr std::uint8_t AltHome = 0x97;
inline constexpr std::uint8_t AltUp = 0x98;
inline constexpr std::uint8_t AltPgUp = 0x99;
inline constexpr std::uint8_t AltLeft = 0x9B;
inline constexpr std::uint8_t AltRight = 0x9D;
inline constexpr std::uint8_t AltEnd = 0x9F;
inline constexpr std::uint8_t AltDown = 0xA0;
inline constexpr std::uint8_t AltPgDn = 0xA1;
inline constexpr std::uint8_t AltIns = 0xA2;
inline constexpr std::uint8_t AltDel = 0xA3;
inline constexpr std::uint8_t AltTab = 0xA5;

}  // namespace platform::scan
