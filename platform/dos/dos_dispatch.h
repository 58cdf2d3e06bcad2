// The DOS function dispatcher (interrupt 21h): each DOS service module plugs
// its functions in by AH.
#pragma once

#include <cstdint>

#include "platform/cpu.h"

namespace platform {

void SetDosFunction(std::uint8_t ah, InterruptHandler handler);
InterruptHandler GetDosFunction(std::uint8_t ah);
// Installs the dispatcher on interrupt 21h; the functions stay as plugged in.
void InstallDosDispatcher();
void ClearDosFunctions();

// Result helpers in the DOS convention: carry clear, or carry set and AX = error.
inline void DosSucceed(Registers& regs) { regs.SetCarry(false); }
inline void DosFail(Registers& regs, int error) {
  regs.ax = static_cast<std::uint16_t>(error);
  regs.SetCarry(true);
}

}  // namespace platform
