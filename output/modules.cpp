/*
 * Hands one table of reset procedures to the platform's module runner; neither entry has a start
 * procedure, so that slot is null.
 */
#include "output/modules.h"

#include "output/dialog_keys.h"
#include "output/print.h"
#include "output/send_file.h"
#include "platform/modules.h"

namespace output {
namespace {

constexpr platform::Module OutputModules[] = {
    {"send to file", nullptr, ResetSendState},
    {"printing", nullptr, ResetPrinting},
};

}  // namespace

void StartModules() { platform::StartModules(OutputModules); }
void ResetModules() { platform::ResetModules(OutputModules); }

}  // namespace output
