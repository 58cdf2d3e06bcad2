// The program's main block and the viewer's start: the launcher's hooks
// bound, the text screen, colours, help file and titles.
#pragma once

#include <cstdint>

#include "platform/runtime/pstring.h"

namespace viewer {

// The main block, once every floor is started: binds the launcher, runs
// the viewer and ends the process with exit code 0.
[[noreturn]] void RunMain();
// The launcher's hooks bound to the swap core, and EMS allowed for it.
void BindLauncher();
// InitViewer, RunKeyLoop, RestoreDosScreen.
void RunViewer();
void InitViewer();
// The start colour set; a bad colour option ends the program.
void ChooseColourSet();
// Looks for HELP.DOC in the current directory and along PATH; sets HelpPath and HelpFound.
void FindHelpFile();
// Trims the section titles and pads them to the longest; sets MenuItemWidth.
void PadSectionTitles();
// Trims every section title; the greatest trimmed length.
std::uint8_t TrimSectionTitles();

}  // namespace viewer
