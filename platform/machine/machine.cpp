#include "platform/machine/machine.h"

#include "platform/runtime/console_control.h"
#include "platform/cpu.h"
#include "platform/dos/dos_dispatch.h"
#include "platform/dos/dos_exec.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_int21.h"
#include "platform/dos/dos_memory.h"
#include "platform/runtime/heap.h"
#include "platform/bios/keyboard.h"
#include "platform/memory.h"
#include "platform/bios/ems.h"
#include "platform/bios/printer_port.h"
#include "platform/dos/dos_path.h"
#include "platform/runtime/path_services.h"
#include "platform/runtime/printer_channel.h"
#include "platform/runtime/vectors.h"
#include "platform/runtime/runtime_control.h"
#include "platform/terminal/recorder.h"
#include "platform/terminal/terminal.h"
#include "platform/bios/video_bios.h"

namespace platform {

void StartMachine(terminal::Terminal& terminal) {
  terminal::Select(terminal);
  StartMachine();
}

void StartMachine() {
  InstallVideoBios(terminal::Current().Rows());
  InstallKeyboard();
  InstallDosDispatcher();
  InstallDosMemoryFunctions();
  InstallDosFileFunctions();
  InstallPrinterBios();
  InstallDosExecFunctions();
  InstallEms();
  InstallRunTimeVectors();
}

void ResetMachine() {
  Settings() = MachineSettings{};
  terminal::HeadlessTerminal().Reset();
  terminal::Select(terminal::HeadlessTerminal());
  ResetMemory();
  ClearInterruptHandlers();
  ClearPortHandlers();
  ResetInterruptMask();
  ResetVideoBios();
  ResetKeyboard();
  ResetConsole();
  ResetRunTime();
  ClearDosFunctions();
  ResetDosFileFunctions();
  ResetDosFiles();
  ResetPrinterChannel();
  SetLoadImage({});
  ResetDosMemory();
  ResetHeap(0, 0);
  ResetDosExec();
  ResetEms();
  ResetRunTimeVectors();
  ResetDriveView();
  ResetPathServices();
  StartMachine();
}

}  // namespace platform
