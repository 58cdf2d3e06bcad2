#include "platform/runtime/vectors.h"

#include <array>

#include "platform/cpu.h"

namespace platform {
namespace {

constexpr std::array<std::uint8_t, 4> HookedVectors = {0x00, 0x1B, 0x23, 0x24};

struct VectorState {
  std::array<InterruptHandler, HookedVectors.size()> kept{};  // the ones not in place now
  bool installed = false;
  int break_count = 0;
};

VectorState& State() {
  static VectorState state;
  return state;
}

// The system's handlers: DOS's defaults, as far as a program can see them.
void SystemDivideError(Registers&) {}
void SystemBiosBreak(Registers&) {}
void SystemCtrlBreak(Registers& regs) { regs.SetCarry(false); }
void SystemCriticalError(Registers& regs) { regs.SetAl(0x03); }  // fail the call

// The run time's: a break is noted and ignored, a critical error fails the
// call so that the I/O result reports it.
void RunTimeDivideError(Registers&) { ++State().break_count; }
void RunTimeBiosBreak(Registers&) { ++State().break_count; }
void RunTimeCtrlBreak(Registers& regs) {
  ++State().break_count;
  regs.SetCarry(false);
}
void RunTimeCriticalError(Registers& regs) {
  ++State().break_count;
  regs.SetAl(0x03);
}

constexpr std::array<InterruptHandler, HookedVectors.size()> SystemHandlers = {
    SystemDivideError, SystemBiosBreak, SystemCtrlBreak, SystemCriticalError};
constexpr std::array<InterruptHandler, HookedVectors.size()> RunTimeHandlers = {
    RunTimeDivideError, RunTimeBiosBreak, RunTimeCtrlBreak, RunTimeCriticalError};

}  // namespace

std::span<const std::uint8_t> RunTimeHookedVectors() { return HookedVectors; }

void InstallRunTimeVectors() {
  VectorState& s = State();
  for (std::size_t i = 0; i < HookedVectors.size(); ++i) {
    SetInterruptHandler(HookedVectors[i], SystemHandlers[i]);
    s.kept[i] = GetInterruptHandler(HookedVectors[i]);
    SetInterruptHandler(HookedVectors[i], RunTimeHandlers[i]);
  }
  s.installed = true;
}

void SwapVectors() {
  VectorState& s = State();
  if (!s.installed) return;
  for (std::size_t i = 0; i < HookedVectors.size(); ++i) {
    const InterruptHandler current = GetInterruptHandler(HookedVectors[i]);
    SetInterruptHandler(HookedVectors[i], s.kept[i]);
    s.kept[i] = current;
  }
}

bool RunTimeVectorsInPlace() {
  for (std::size_t i = 0; i < HookedVectors.size(); ++i) {
    if (GetInterruptHandler(HookedVectors[i]) != RunTimeHandlers[i]) return false;
  }
  return true;
}

int RunTimeBreakCount() { return State().break_count; }

void ResetRunTimeVectors() { State() = VectorState{}; }

}  // namespace platform
