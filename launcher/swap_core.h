// The swap core: prepares a store for the program's memory, runs a child
// swapped out, and releases the store (also from the exit chain).
#pragma once

#include <cstdint>

#include "platform/memory.h"
#include "platform/pstring.h"

namespace launcher {

struct SwapCoreState {
  bool UseEms = true;  // EMS may be used before the swap file
  bool StoreReady = false;
  void (*SavedExitProc)() = nullptr;
};

SwapCoreState& SwapCore();
void ResetSwapCore();

// Puts ExitSwapUnit at the head of the run time's exit chain.
void InstallSwapExit();
// Exit procedure: puts the saved one back, then releases the store.
void ExitSwapUnit();

bool InitSwap(platform::FarPointer area_end, const platform::String& swap_file_name);
std::uint16_t RunSwapped(const platform::String& program_path, const platform::String& parameters);
void ShutdownSwap();

}  // namespace launcher
