// DOS load-and-execute (int 21h 4B00h), the return code of the last child
// (4Dh) and terminate with a code (4Ch).
//
// A child is a host executable. DOS's loader is modelled faithfully as far
// as memory goes: the child gets a copy of the environment block and the
// largest free block, its program segment prefix is written there and the
// start of the program file is loaded behind it, so whatever lay in that
// memory is overwritten. Both blocks are freed when the child ends. The
// child itself runs on the host with the command tail split on blanks into
// its arguments (no shell), the program's host environment and the terminal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_formats.h"
#include "platform/memory.h"

namespace platform {

// Bytes of the program file that the loader copies into the child's block.
constexpr std::uint32_t ChildLoadLimit = 65536;

struct ChildRun {
  std::string dos_path;                // as the caller named it, whole
  std::string host_path;
  std::vector<std::string> arguments;  // the command tail split on blanks
  std::uint16_t prefix = 0;            // the child's program segment prefix
  std::uint16_t paragraphs = 0;        // size of the child's block
  std::uint16_t environment = 0;       // the child's copy of the environment
};

// Runs the child once it is loaded; answers 0 when it ran (with its exit
// code) or the DOS error that keeps it from running. Tests put a double here.
using ChildRunner = int (*)(const ChildRun& run, int& exit_code);
void SetChildRunner(ChildRunner runner);  // nullptr: the host program
int RunHostProgram(const ChildRun& run, int& exit_code);

// The tail split into arguments at blanks and TABs; nothing else is special.
std::vector<std::string> SplitCommandTail(std::string_view tail);

// 4B00h: path a DOS name, exec_block the parameter block. DOS error.
// DOS reads at most 128 characters of the name; this port's 4B00h reads
// its ASCIIZ whole, up to the end of its segment (its own extension): a
// Linux program's path is often longer.
int DosLoadAndExecute(std::string_view path, FarPointer exec_block);
// 4Dh: AL the child's exit code, AH 0 normal end, 1 ended by a signal.
std::uint16_t DosChildReturnCode();
// 4Ch: ends the process at once; no exit procedure runs.
[[noreturn]] void DosTerminate(std::uint8_t code);

void InstallDosExecFunctions();  // 4Bh, 4Ch, 4Dh
// Forgets the child runner and the last return code.
void ResetDosExec();

}  // namespace platform
