/*
 * Walks a module list from front to back, calling the start or reset functions and passing over
 * null ones.
 */
#include "platform/modules.h"

namespace platform {

void StartModules(std::span<const Module> modules) {
  for (const Module& module : modules) {
    if (module.start != nullptr) module.start();
  }
}

void ResetModules(std::span<const Module> modules) {
  for (const Module& module : modules) {
    if (module.reset != nullptr) module.reset();
  }
}

}  // namespace platform
