#include "launcher/launch.h"

#include "launcher/swap_core.h"

namespace launcher {

namespace {
LaunchHooks& State() {
  static LaunchHooks hooks;
  return hooks;
}
}  // namespace

LaunchHooks& Hooks() { return State(); }
void ResetLaunchHooks() { State() = LaunchHooks{}; }

bool UseEms() { return SwapCore().UseEms; }
void SetUseEms(bool on) { SwapCore().UseEms = on; }

}  // namespace launcher
