// The run time: exit chain and halt, heap blocks in DOS memory, the pending
// I/O result, command-line parameters and environment.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/memory.h"
#include "platform/runtime/pstring.h"

namespace platform {

// Start of the run time (the first step of the program's main block).
void StartRunTime(int argc, char** argv);

// Exit chain: a module puts its procedure at the head and keeps the one it
// replaced, which its procedure puts back before it returns.
using ExitProcedure = void (*)();
ExitProcedure GetExitProc();
void SetExitProc(ExitProcedure procedure);
int ExitCode();

// Orderly end: runs the exit chain, restores the terminal and ends the process.
[[noreturn]] void Halt(int exit_code);
// Run-time error (for example 203, heap overflow): reported, then Halt.
[[noreturn]] void RunError(int error_code);

// Heap blocks in the program's DOS memory block. A failed allocation is the
// fatal heap error (run-time error 203).
FarPointer GetMem(std::uint16_t size);
void FreeMem(FarPointer block, std::uint16_t size);

// The pending I/O result: taking it clears it; while it is not 0, file and
// printer operations are not carried out.
int IOResult();
void SetIOResult(int code);
int PendingIOResult();

// The segment of the program segment prefix (0 before the start).
std::uint16_t PrefixSeg();
// The pieces of the program's linked data, where the loader placed them in
// its load image, in link order; null past the last.
FarPointer LinkedDataPiece(std::size_t index);
std::size_t LinkedDataPieceCount();

// Command line.
int ParamCount();
String ParamStr(int index);

// Environment (DOS form: PATH entries separated by ';' and drive paths).
// GetEnv cuts the value to a string's 255 characters; GetEnvLong gives it
// whole (a Linux PATH is often longer).
String GetEnv(std::string_view name);
std::string GetEnvLong(std::string_view name);

}  // namespace platform
