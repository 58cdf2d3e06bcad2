#include "viewer/modules.h"

#include "viewer/find.h"
#include "viewer/keyloop.h"
#include "viewer/menu.h"
#include "platform/modules.h"

namespace viewer {
namespace {

constexpr platform::Module kViewerModules[] = {
    {"find", nullptr, ResetSearchState},
    {"section menu", nullptr, ResetMenuState},
    {"key loop", nullptr, ResetKeyLoopState},
};

}  // namespace

void StartModules() { platform::StartModules(kViewerModules); }
void ResetModules() { platform::ResetModules(kViewerModules); }

}  // namespace viewer
