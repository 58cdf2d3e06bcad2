/*
 * Routes software interrupts and port accesses to registered handlers, and counts unanswered calls
 * and interrupt masking. One static record holds all of it, so a handler set anywhere serves the
 * next call from any caller. Handlers run synchronously inside Intr, PortIn or PortOut, and must
 * be registered before the calls they are to answer.
 */
#include "platform/cpu.h"

#include <array>

namespace platform {
namespace {

struct PortHandlers {
  PortReadHandler read = nullptr;
  PortWriteHandler write = nullptr;
};

struct CpuState {
  std::array<InterruptHandler, 256> vectors{};
  std::array<PortHandlers, 16> ports{};  // a handful of ports; looked up linearly
  // Parallel to ports: entry i is the number that ports[i] serves, valid only below port_count.
  std::array<std::uint16_t, 16> port_numbers{};
  int port_count = 0;
  int mask_depth = 0;
  int mask_count = 0;
  std::array<int, 256> unhandled{};
  std::uint16_t last_unhandled = 0;
};

CpuState& State() {
  static CpuState state;
  return state;
}

PortHandlers* FindPort(std::uint16_t port) {
  CpuState& s = State();
  for (int i = 0; i < s.port_count; ++i) {
    if (s.port_numbers[i] == port) return &s.ports[i];
  }
  return nullptr;
}

}  // namespace

void Intr(std::uint8_t number, Registers& regs) {
  if (InterruptHandler handler = State().vectors[number]) {
    handler(regs);
  } else {
    NoteUnhandledFunction(number, regs.Ah());
  }
}

void NoteUnhandledFunction(std::uint8_t interrupt, std::uint8_t function) {
  CpuState& s = State();
  ++s.unhandled[interrupt];
  // Interrupt 10h with function 1Ch is kept as 101Ch.
  s.last_unhandled = static_cast<std::uint16_t>((interrupt << 8) | function);
}

int UnhandledFunctionCount(std::uint8_t interrupt) { return State().unhandled[interrupt]; }

std::uint16_t LastUnhandledFunction() { return State().last_unhandled; }

void SetInterruptHandler(std::uint8_t number, InterruptHandler handler) { State().vectors[number] = handler; }

InterruptHandler GetInterruptHandler(std::uint8_t number) { return State().vectors[number]; }

void ClearInterruptHandlers() { State().vectors.fill(nullptr); }

std::uint8_t PortIn(std::uint16_t port) {
  PortHandlers* handlers = FindPort(port);
  // A port registered for writing only reads FFh, just as an unknown port does.
  return handlers && handlers->read ? handlers->read(port) : 0xFF;
}

void PortOut(std::uint16_t port, std::uint8_t value) {
  PortHandlers* handlers = FindPort(port);
  if (handlers && handlers->write) handlers->write(port, value);
}

// Replaces both directions at once, so a null handler drops the earlier one. With 16 ports taken,
// a new number is ignored, but a known one can still be changed.
void SetPortHandlers(std::uint16_t port, PortReadHandler read, PortWriteHandler write) {
  CpuState& s = State();
  PortHandlers* handlers = FindPort(port);
  if (!handlers) {
    if (s.port_count == static_cast<int>(s.ports.size())) return;
    s.port_numbers[s.port_count] = port;
    handlers = &s.ports[s.port_count++];
  }
  *handlers = PortHandlers{read, write};
}

void ClearPortHandlers() {
  CpuState& s = State();
  // Old port_numbers may stay, since FindPort stops at port_count.
  s.port_count = 0;
  s.ports.fill(PortHandlers{});
}

void MaskInterrupts() {
  ++State().mask_depth;
  ++State().mask_count;
}

// Not clamped at zero: an unmask without its mask leaves -1, so the imbalance stays visible.
void UnmaskInterrupts() { --State().mask_depth; }

int InterruptMaskDepth() { return State().mask_depth; }

int InterruptMaskCount() { return State().mask_count; }

void ResetInterruptMask() {
  State().mask_depth = 0;
  State().mask_count = 0;
}

void ResetProcessor() { State() = CpuState{}; }

}  // namespace platform
