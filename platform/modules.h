// A module's start-up and reset, for the ordered list each floor keeps of
// its modules: a new module is registered there, in one place, and every
// start of the program and every test fixture runs the same list.
#pragma once

#include <span>

namespace platform {

struct Module {
  const char* name;
  void (*start)();  // nullptr: nothing to do at start
  void (*reset)();  // back to the state before the start
};

// Every start, in list order.
void StartModules(std::span<const Module> modules);
// Every reset, in list order.
void ResetModules(std::span<const Module> modules);

}  // namespace platform
