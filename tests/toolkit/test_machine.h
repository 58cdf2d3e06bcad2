// A fresh emulated PC with the run time started (so the heap exists) and the
// toolkit's modules started in their start-up order.
#pragma once

#include "platform/machine/machine.h"
#include "platform/runtime/console.h"
#include "platform/runtime/runtime.h"
#include "toolkit/modules.h"

namespace toolkit_test {

inline void StartTestMachine(platform::Adapter adapter = platform::Adapter::VgaColour) {
  platform::ResetMachine();
  platform::Settings().adapter = adapter;
  platform::StartMachine();
  char program[] = "toolkit_tests";
  char* argv[] = {program, nullptr};
  platform::StartRunTime(1, argv);
  platform::StartConsole();
  toolkit::ResetModules();
  toolkit::StartModules();
}

}  // namespace toolkit_test
