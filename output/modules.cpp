#include "output/modules.h"

#include "output/dialog_keys.h"
#include "output/print.h"
#include "output/send_file.h"
#include "platform/modules.h"

namespace output {
namespace {

constexpr platform::Module kOutputModules[] = {
    {"send to file", nullptr, ResetSendState},
    {"printing", nullptr, ResetPrinting},
    {"key test between lines", nullptr, ResetKeyPoll},
};

}  // namespace

void StartModules() { platform::StartModules(kOutputModules); }
void ResetModules() { platform::ResetModules(kOutputModules); }

}  // namespace output
