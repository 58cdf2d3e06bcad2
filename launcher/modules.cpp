/*
 * Hands one table of module start and reset procedures to the platform for both start-up and
 * reset; a null start marks a module that has only a reset.
 */
#include "launcher/modules.h"

#include "launcher/launch.h"
#include "launcher/picker.h"
#include "launcher/swap_core.h"
#include "platform/modules.h"

namespace launcher {
namespace {

constexpr platform::Module LauncherModules[] = {
    {"swap core", InstallSwapExit, ResetSwapCore},
    {"launch front end", nullptr, ResetLaunchHooks},
    {"program picker", nullptr, ResetPickerState},
};

}  // namespace

void StartModules() { platform::StartModules(LauncherModules); }
void ResetModules() { platform::ResetModules(LauncherModules); }

}  // namespace launcher
