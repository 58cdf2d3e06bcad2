/*
 * Walks one constant table of floors from front to back, once to start the program and once to
 * reset it. The table's order is therefore the start order, with the platform first.
 */
#include "app/floors.h"

#include "document/binding.h"
#include "document/modules.h"
#include "frame/modules.h"
#include "launcher/modules.h"
#include "output/modules.h"
#include "toolkit/modules.h"
#include "viewer/modules.h"

namespace app {
namespace {

struct Floor {
  const char* name;
  void (*start)(const platform::MachineStart& start);  // only the machine's takes the start
  void (*reset)();
};

// A lambda without captures converts to the plain start pointer; each one drops the argument that
// StartModules() does not take.
constexpr Floor Floors[] = {
    {"platform", platform::StartPlatform, platform::ResetPlatform},
    {"toolkit", [](const platform::MachineStart&) { toolkit::StartModules(); }, toolkit::ResetModules},
    {"document", [](const platform::MachineStart&) { document::StartModules(); }, document::ResetModules},
    {"frame", [](const platform::MachineStart&) { frame::StartModules(); }, frame::ResetModules},
    {"output", [](const platform::MachineStart&) { output::StartModules(); }, output::ResetModules},
    {"launcher", [](const platform::MachineStart&) { launcher::StartModules(); }, launcher::ResetModules},
    {"viewer", [](const platform::MachineStart&) { viewer::StartModules(); }, viewer::ResetModules},
};

}  // namespace

bool StartFloors(const platform::MachineStart& start) {
  for (const Floor& floor : Floors) floor.start(start);
  // Checked after the whole loop, so a false result still leaves every floor started.
  return document::IsDocumentBound();
}

void ResetFloors() {
  for (const Floor& floor : Floors) floor.reset();
}

}  // namespace app
