/*
 * Passes the table of frame modules to the platform's start and reset routines; both start entries
 * are null, so only the resets do work.
 */
#include "frame/modules.h"

#include "frame/dialogs.h"
#include "frame/screen.h"
#include "platform/modules.h"

namespace frame {
namespace {

constexpr platform::Module FrameModules[] = {
    {"text screen", nullptr, ResetScreenState},
    {"status-row dialogs", nullptr, ResetDialogState},
};

}  // namespace

void StartModules() { platform::StartModules(FrameModules); }
void ResetModules() { platform::ResetModules(FrameModules); }

}  // namespace frame
