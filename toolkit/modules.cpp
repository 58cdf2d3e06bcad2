/*
 * Keeps one table of start and reset functions for the video, region and keyboard units, which
 * both entry points hand to the platform's module runner.
 */
#include "toolkit/modules.h"

#include "platform/modules.h"
#include "toolkit/keys.h"
#include "toolkit/regions.h"
#include "toolkit/video.h"

namespace toolkit {
namespace {

constexpr platform::Module ToolkitModules[] = {
    {"direct video", InitVideoUnit, ResetVideoState},
    {"regions and windows", InitRegionsUnit, ResetRegionsState},
    {"keyboard and line editor", InitKeysUnit, ResetKeysState},
};

}  // namespace

void StartModules() { platform::StartModules(ToolkitModules); }
void ResetModules() { platform::ResetModules(ToolkitModules); }

}  // namespace toolkit
