/*
 * Routes each interrupt 21h call through one shared table of 256 handlers indexed by AH, so a
 * function can be set or replaced before or after the dispatcher is installed.
 */
#include "platform/dos/dos_dispatch.h"

#include <array>

namespace platform {
namespace {

struct DispatcherState {
  std::array<InterruptHandler, 256> functions{};
};

DispatcherState& State() {
  static DispatcherState state;
  return state;
}

void DosInterrupt(Registers& regs) {
  // An empty slot holds nullptr, so clearing a function restores the unhandled answer.
  if (InterruptHandler function = State().functions[regs.Ah()]) {
    function(regs);
  } else {
    NoteUnhandledFunction(0x21, regs.Ah());
    regs.SetAl(0);  // what DOS answers for a function it does not have
  }
}

}  // namespace

void SetDosFunction(std::uint8_t ah, InterruptHandler handler) { State().functions[ah] = handler; }
InterruptHandler GetDosFunction(std::uint8_t ah) { return State().functions[ah]; }
void InstallDosDispatcher() { SetInterruptHandler(0x21, DosInterrupt); }
void ClearDosFunctions() { State().functions.fill(nullptr); }

}  // namespace platform
