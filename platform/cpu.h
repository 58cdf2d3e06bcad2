// The processor as the program sees it: a register record for software
// interrupts, the I/O ports and the interrupt mask.
#pragma once

#include <cstdint>

namespace platform {

struct Registers {
  std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
  std::uint16_t bp = 0, si = 0, di = 0, ds = 0, es = 0;
  std::uint16_t flags = 0;

  static constexpr std::uint16_t CarryFlag = 0x0001;
  static constexpr std::uint16_t ZeroFlag = 0x0040;

  std::uint8_t Al() const { return Low(ax); }
  std::uint8_t Ah() const { return High(ax); }
  std::uint8_t Bl() const { return Low(bx); }
  std::uint8_t Bh() const { return High(bx); }
  std::uint8_t Cl() const { return Low(cx); }
  std::uint8_t Ch() const { return High(cx); }
  std::uint8_t Dl() const { return Low(dx); }
  std::uint8_t Dh() const { return High(dx); }
  void SetAl(std::uint8_t v) { ax = WithLow(ax, v); }
  void SetAh(std::uint8_t v) { ax = WithHigh(ax, v); }
  void SetBl(std::uint8_t v) { bx = WithLow(bx, v); }
  void SetBh(std::uint8_t v) { bx = WithHigh(bx, v); }
  void SetCl(std::uint8_t v) { cx = WithLow(cx, v); }
  void SetCh(std::uint8_t v) { cx = WithHigh(cx, v); }
  void SetDl(std::uint8_t v) { dx = WithLow(dx, v); }
  void SetDh(std::uint8_t v) { dx = WithHigh(dx, v); }
  bool Carry() const { return (flags & CarryFlag) != 0; }
  void SetCarry(bool on) { flags = on ? (flags | CarryFlag) : (flags & ~CarryFlag); }
  bool Zero() const { return (flags & ZeroFlag) != 0; }
  void SetZero(bool on) { flags = on ? (flags | ZeroFlag) : (flags & ~ZeroFlag); }

  static constexpr std::uint8_t Low(std::uint16_t w) { return static_cast<std::uint8_t>(w & 0xFF); }
  static constexpr std::uint8_t High(std::uint16_t w) { return static_cast<std::uint8_t>(w >> 8); }
  static constexpr std::uint16_t WithLow(std::uint16_t w, std::uint8_t v) {
    return static_cast<std::uint16_t>((w & 0xFF00) | v);
  }
  static constexpr std::uint16_t WithHigh(std::uint16_t w, std::uint8_t v) {
    return static_cast<std::uint16_t>((w & 0x00FF) | (v << 8));
  }
};

// A software interrupt service. A vector without a handler leaves the
// registers unchanged, as an unanswered BIOS call does.
using InterruptHandler = void (*)(Registers& regs);

void Intr(std::uint8_t number, Registers& regs);
void SetInterruptHandler(std::uint8_t number, InterruptHandler handler);
InterruptHandler GetInterruptHandler(std::uint8_t number);
void ClearInterruptHandlers();

// I/O ports. A port without a handler reads FFh and ignores writes.
using PortReadHandler = std::uint8_t (*)(std::uint16_t port);
using PortWriteHandler = void (*)(std::uint16_t port, std::uint8_t value);

std::uint8_t PortIn(std::uint16_t port);
void PortOut(std::uint16_t port, std::uint8_t value);
void SetPortHandlers(std::uint16_t port, PortReadHandler read, PortWriteHandler write);
void ClearPortHandlers();

// A call that no handler answers, or a function number a service does not
// offer: counted by interrupt, so that tests see every such call.
void NoteUnhandledFunction(std::uint8_t interrupt, std::uint8_t function);
int UnhandledFunctionCount(std::uint8_t interrupt);
// The last unhandled call: interrupt in the high byte, function in the low.
std::uint16_t LastUnhandledFunction();

// The interrupt mask: a depth counter that has no other effect; tests check it balances.
void MaskInterrupts();
void UnmaskInterrupts();
int InterruptMaskDepth();
int InterruptMaskCount();  // how many times interrupts were masked since the last reset
void ResetInterruptMask();

// Vectors, ports, mask and counts as a fresh processor has them.
void ResetProcessor();

}  // namespace platform
