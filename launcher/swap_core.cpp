#include "launcher/swap_core.h"

#include "platform/runtime.h"

namespace launcher {

namespace {
SwapCoreState& State() {
  static SwapCoreState state;
  return state;
}
}  // namespace

SwapCoreState& SwapCore() { return State(); }
void ResetSwapCore() { State() = SwapCoreState{}; }

void InstallSwapExit() {
  State().SavedExitProc = platform::GetExitProc();
  platform::SetExitProc(&ExitSwapUnit);
}

void ExitSwapUnit() {
  platform::SetExitProc(State().SavedExitProc);
  ShutdownSwap();
}

// Until the swap store exists a launch runs the child without swapping:
// InitSwap prepares nothing and reports that no store is needed.
bool InitSwap(platform::FarPointer /*area_end*/, const platform::String& /*swap_file_name*/) {
  if (State().StoreReady) return false;
  State().StoreReady = true;
  return true;
}

std::uint16_t RunSwapped(const platform::String& /*program_path*/,
                         const platform::String& /*parameters*/) {
  return 0;
}

void ShutdownSwap() { State().StoreReady = false; }

}  // namespace launcher
