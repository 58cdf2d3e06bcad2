// A fresh program brought up without a document on the given adapter: the
// run time started (so the heap exists) and the toolkit's modules started
// in their start-up order, as every floor is.
#pragma once

#include "app/floors.h"
#include "platform/machine/machine.h"

namespace toolkit_test {

inline void StartTestMachine(platform::Adapter adapter = platform::Adapter::VgaColour) {
  app::ResetFloors();
  platform::Settings().adapter = adapter;
  app::StartFloors({.arguments = {"toolkit_tests"}});
}

}  // namespace toolkit_test
