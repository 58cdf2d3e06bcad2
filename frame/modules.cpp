#include "frame/modules.h"

#include "frame/dialogs.h"
#include "frame/screen.h"
#include "platform/modules.h"

namespace frame {
namespace {

constexpr platform::Module kFrameModules[] = {
    {"text screen", nullptr, ResetScreenState},
    {"status-row dialogs", nullptr, ResetDialogState},
};

}  // namespace

void StartModules() { platform::StartModules(kFrameModules); }
void ResetModules() { platform::ResetModules(kFrameModules); }

}  // namespace frame
