/*
 * Passes one constant table to the platform for both starting and resetting; its three entries
 * have a null start function and supply only a reset.
 */
#include "viewer/modules.h"

#include "platform/modules.h"
#include "viewer/find.h"
#include "viewer/keyloop.h"
#include "viewer/menu.h"

namespace viewer {
namespace {

constexpr platform::Module ViewerModules[] = {
    {"find", nullptr, ResetSearchState},
    {"section menu", nullptr, ResetMenuState},
    {"key loop", nullptr, ResetKeyLoopState},
};

}  // namespace

void StartModules() { platform::StartModules(ViewerModules); }
void ResetModules() { platform::ResetModules(ViewerModules); }

}  // namespace viewer
