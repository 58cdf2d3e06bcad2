// The launch front end's hooks into the swap core, bound once at start-up.
#pragma once

#include <cstdint>

#include "platform/memory.h"
#include "platform/pstring.h"

namespace launcher {

using InitSwapProc = bool (*)(platform::FarPointer area_end, const platform::String& swap_file_name);
using RunSwappedProc = std::uint16_t (*)(const platform::String& program_path,
                                         const platform::String& parameters);
using ShutdownSwapProc = void (*)();

struct LaunchHooks {
  InitSwapProc InitSwapHook = nullptr;
  RunSwappedProc RunSwappedHook = nullptr;
  ShutdownSwapProc ShutdownSwapHook = nullptr;
};

LaunchHooks& Hooks();
void ResetLaunchHooks();

// EMS may be used for the swap store (kept by the swap core).
bool UseEms();
void SetUseEms(bool on);

}  // namespace launcher
