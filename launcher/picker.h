// The X command: picks a run-marker line on screen and runs its program.
#pragma once

#include <cstdint>

#include "document/lines.h"
#include "platform/runtime/pstring.h"

namespace launcher {

inline constexpr char PickerPrompt[] =
    " Select program to execute with arrow keys, Press Enter or X to execute, or Esc ";

struct PickerState {
  std::uint16_t PickerLine = 0;
  std::uint8_t PickerHighlightAttr = 0;
  document::RunParamsString RunParams;
  std::uint8_t RowsBeforeRun = 0;
};

void ResetPickerState();

std::uint8_t PickerPromptAttr();

void SelectProgram();
// line: the text of the chosen run-marker line; on return the program name.
void RunMarkedProgram(platform::String& line);

}  // namespace launcher
