// A fresh emulated PC with the run time started (so the heap exists) and the
// toolkit's modules started in their start-up order.
#pragma once

#include "platform/runtime/console.h"
#include "platform/machine/machine.h"
#include "platform/runtime/runtime.h"
#include "toolkit/keys.h"
#include "toolkit/regions.h"
#include "toolkit/video.h"

namespace toolkit_test {

inline void StartTestMachine(platform::Adapter adapter = platform::Adapter::kVgaColour) {
  platform::ResetMachine();
  platform::Settings().adapter = adapter;
  platform::StartMachine();
  static char program[] = "toolkit_tests";
  static char* argv[] = {program, nullptr};
  platform::StartRunTime(1, argv);
  platform::StartConsole();
  toolkit::ResetVideoState();
  toolkit::ResetRegionsState();
  toolkit::ResetKeysState();
  toolkit::InitVideoUnit();
  toolkit::InitRegionsUnit();
  toolkit::InitKeysUnit();
}

}  // namespace toolkit_test
