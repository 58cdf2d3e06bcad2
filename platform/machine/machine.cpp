/*
 * Runs the platform's modules from one ordered table, so an entry can build on what those above it
 * have set up. The settings and terminal entries have no start function, which is why StartMachine
 * keeps both while ResetPlatform puts both back. StartPlatform wraps the table with what a program
 * needs: the terminal is chosen before it, and the load image, run time, console and printer
 * channel follow it.
 */
#include "platform/machine/machine.h"

#include <iterator>
#include <string>
#include <vector>

#include "platform/bios/ems.h"
#include "platform/bios/keyboard.h"
#include "platform/bios/printer_port.h"
#include "platform/bios/video_bios.h"
#include "platform/cpu.h"
#include "platform/dos/dos_dispatch.h"
#include "platform/dos/dos_exec.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_int21.h"
#include "platform/dos/dos_memory.h"
#include "platform/dos/dos_path.h"
#include "platform/memory.h"
#include "platform/modules.h"
#include "platform/process/children.h"
#include "platform/process/signals.h"
#include "platform/runtime/console.h"
#include "platform/runtime/console_control.h"
#include "platform/runtime/heap.h"
#include "platform/runtime/path_services.h"
#include "platform/runtime/printer_channel.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/runtime_control.h"
#include "platform/runtime/vectors.h"
#include "platform/terminal/recorder.h"
#include "platform/terminal/terminal.h"

namespace platform {
namespace {

void ResetSettings() { Settings() = MachineSettings{}; }

// The machine of the tests: the headless terminal, fresh.
void ResetTerminal() {
  terminal::HeadlessTerminal().Reset();
  terminal::Select(terminal::HeadlessTerminal());
}

// Reads the row count of the terminal selected at that moment, so the selection has to come before
// StartModules.
void StartVideoBios() { InstallVideoBios(terminal::Current().Rows()); }

// The empty image replaces one given by an earlier StartPlatform, so that program's data is not
// carried into the next machine.
void ResetProgramMemory() {
  SetLoadImage({});
  ResetDosMemory();
}

// The table takes functions without parameters, so this wrapper supplies the two arguments.
void ResetRunTimeHeap() { ResetHeap(0, 0); }

void ResetDosFileServices() {
  ResetDosFileFunctions();
  ResetDosFiles();
}

// The PC from the bottom up: every module of platform/, reset in this order,
// then started in it.
constexpr Module PlatformModules[] = {
    {"settings", nullptr, ResetSettings},
    {"signals", nullptr, process::ResetSignals},
    {"children", nullptr, process::ResetChildren},
    {"terminal", nullptr, ResetTerminal},
    {"memory", nullptr, ResetMemory},
    {"processor", nullptr, ResetProcessor},
    {"video BIOS", StartVideoBios, ResetVideoBios},
    {"keyboard BIOS", InstallKeyboard, ResetKeyboard},
    {"console", nullptr, ResetConsole},
    {"run time", nullptr, ResetRunTime},
    {"DOS dispatcher", InstallDosDispatcher, ClearDosFunctions},
    {"DOS memory", InstallDosMemoryFunctions, ResetProgramMemory},
    {"DOS files", InstallDosFileFunctions, ResetDosFileServices},
    {"printer", InstallPrinterBios, ResetPrinterChannel},
    {"heap", nullptr, ResetRunTimeHeap},
    {"DOS exec", InstallDosExecFunctions, ResetDosExec},
    {"EMS", InstallEms, ResetEms},
    {"run-time vectors", InstallRunTimeVectors, ResetRunTimeVectors},
    {"drive view", nullptr, ResetDriveView},
    {"path services", nullptr, ResetPathServices},
};

}  // namespace

void StartPlatform(const MachineStart& start) {
  terminal::Select(start.terminal != nullptr ? *start.terminal : terminal::HeadlessTerminal());
  StartModules(PlatformModules);
  SetLoadImage(start.load_image);
  std::vector<std::string> texts = start.arguments;
  // The run time gets at least one argument: an empty list becomes argc 1 with argv holding an
  // empty string and the closing null.
  if (texts.empty()) texts.emplace_back();
  std::vector<char*> argv;
  // The pointers lead into the strings of texts, so texts must not change between here and the
  // return of StartRunTime.
  for (std::string& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);
  StartRunTime(static_cast<int>(texts.size()), argv.data());
  StartConsole();
  StartPrinterChannel();
}

void ResetPlatform() { ResetModules(PlatformModules); }

void StartMachine() { StartModules(PlatformModules); }

// The reset also restores the default settings, so a different adapter has to be set after this
// call and followed by StartMachine.
void ResetMachine() {
  ResetPlatform();
  StartMachine();
}

}  // namespace platform
