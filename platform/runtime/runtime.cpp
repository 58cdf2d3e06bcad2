#include "platform/runtime/runtime.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/bios/keyboard.h"
#include "platform/dos/dos_memory.h"
#include "platform/dos/dos_path.h"
#include "platform/process/signals.h"
#include "platform/runtime/heap.h"
#include "platform/runtime/runtime_control.h"
#include "platform/settings.h"
#include "platform/terminal/terminal.h"

namespace platform {
namespace {

constexpr int HeapOverflow = 203;
constexpr int InvalidPointer = 204;

struct RunTimeState {
  ExitProcedure exit_procedure = nullptr;
  int exit_code = 0;
  int error_code = 0;
  int io_result = 0;
  std::vector<std::string> parameters;  // [0] as the process was started
  std::string program_path;             // the program file in DOS form
};

RunTimeState& State() {
  static RunTimeState state;
  return state;
}

// The environment handed to the program: PATH in DOS form first.
std::vector<std::string> DosEnvironment() {
  std::vector<std::string> entries;
  const std::string_view path = EnvironmentValue(Settings(), "PATH");
  if (!path.empty()) entries.push_back("PATH=" + DosPathList(std::string(path)));
  for (const std::string& entry : Settings().environment) {
    if (entry.starts_with("PATH=")) continue;
    entries.push_back(entry);
  }
  return entries;
}

// The running executable, as the run time reports its own path.
std::string ProgramHostPath() {
  char buffer[4096];
  const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return State().parameters[0];
  return std::string(buffer, static_cast<std::size_t>(length));
}

[[noreturn]] void EndProcess() {
  RunExitChain();
  terminal::Current().Shutdown();
  if (State().error_code != 0) std::fprintf(stderr, "Runtime error %d\n", State().error_code);
  std::fflush(stdout);
  std::fflush(stderr);
  std::exit(State().exit_code);
}

}  // namespace

void StartRunTime(int argc, char** argv) {
  RunTimeState& s = State();
  s.parameters.clear();
  for (int i = 0; i < argc; ++i) s.parameters.emplace_back(argv[i] ? argv[i] : "");
  if (s.parameters.empty()) s.parameters.emplace_back();

  std::string program = HostToDosPath(ProgramHostPath());
  if (program.empty()) program = s.parameters[0];
  s.program_path = program;
  std::string tail;
  for (std::size_t i = 1; i < s.parameters.size(); ++i) tail += " " + s.parameters[i];
  if (!SetUpProgramMemory(program, tail, DosEnvironment())) {
    std::fputs("Program too big to fit in memory\n", stderr);
    std::exit(1);
  }
  const ProgramMemory& memory = GetProgramMemory();
  ResetHeap(memory.heap, HeapBytes);
  InstallTerminationHandler();
}

ExitProcedure GetExitProc() { return State().exit_procedure; }
void SetExitProc(ExitProcedure procedure) { State().exit_procedure = procedure; }
int ExitCode() { return State().exit_code; }

void RunExitChain() {
  RunTimeState& s = State();
  // Each procedure is taken off before it runs; it puts back the one it replaced.
  while (ExitProcedure procedure = s.exit_procedure) {
    s.exit_procedure = nullptr;
    procedure();
  }
}

void Halt(int exit_code) {
  State().exit_code = exit_code;
  EndProcess();
}

void RunError(int error_code) {
  State().error_code = error_code;
  State().exit_code = error_code;
  EndProcess();
}


FarPointer GetMem(std::uint16_t size) {
  FarPointer block;
  if (!HeapAllocate(size, block)) RunError(HeapOverflow);
  return block;
}

void FreeMem(FarPointer block, std::uint16_t size) {
  if (!HeapRelease(block, size)) RunError(InvalidPointer);
}

int IOResult() {
  const int result = State().io_result;
  State().io_result = 0;
  return result;
}

void SetIOResult(int code) { State().io_result = code; }
int PendingIOResult() { return State().io_result; }

std::uint16_t PrefixSeg() { return PrefixSegment(); }
FarPointer LinkedDataPiece(std::size_t index) { return LoadImagePiece(index); }
std::size_t LinkedDataPieceCount() { return LoadImagePieceCount(); }

int ParamCount() { return static_cast<int>(State().parameters.size()) - 1; }

String ParamStr(int index) {
  const auto& parameters = State().parameters;
  if (index < 0 || index >= static_cast<int>(parameters.size())) return String();
  if (index == 0) return String(State().program_path.empty() ? parameters[0] : State().program_path);
  return String(parameters[index]);
}

String GetEnv(std::string_view name) { return String(GetEnvLong(name)); }

std::string GetEnvLong(std::string_view name) {
  const std::uint16_t segment = GetProgramMemory().environment;
  if (segment == 0) return {};
  // The block: NAME=value strings, each ending in NUL, and an empty string at the end.
  std::uint32_t offset = 0;
  while (offset < 0x8000) {
    const char* entry = reinterpret_cast<const char*>(MemoryAt(segment, static_cast<std::uint16_t>(offset)));
    const std::string_view text(entry);
    if (text.empty()) break;
    const std::size_t equals = text.find('=');
    if (equals != std::string_view::npos && SameIgnoringCase(text.substr(0, equals), name)) {
      return std::string(text.substr(equals + 1));
    }
    offset += static_cast<std::uint32_t>(text.size() + 1);
  }
  return {};
}

void InstallTerminationHandler() { SetAfterWaitHook(EndOnPendingSignal); }

void EndOnPendingSignal() {
  if (const int signal_number = process::PendingEndSignal(); signal_number != 0) Halt(128 + signal_number);
}

void ResetRunTime() { State() = RunTimeState{}; }

}  // namespace platform
