// The launch front end: finds a program as named, on PATH or with .com or
// .exe added, names the swap file on a fixed drive (erasing stale ones),
// and runs the program swapped out through the swap core's hooks or
// plainly. It never writes to the screen.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/dos_errors.h"
#include "platform/memory.h"
#include "platform/runtime/pstring.h"

namespace launcher {

using InitSwapProc = bool (*)(platform::FarPointer area_end, const platform::String& swap_file_name);
// The program path is the whole full path, however long.
using RunSwappedProc = std::uint16_t (*)(std::string_view program_path, const platform::String& parameters);
using ShutdownSwapProc = void (*)();

struct LaunchHooks {
  InitSwapProc InitSwapHook = nullptr;
  RunSwappedProc RunSwappedHook = nullptr;
  ShutdownSwapProc ShutdownSwapHook = nullptr;
};

// LaunchResult values; anything else is the DOS error of load-and-execute.
constexpr std::uint16_t LaunchOk = 0;
constexpr std::uint16_t LaunchNotSwapped = 1;
constexpr std::uint16_t LaunchNotFound = platform::dos_error::FileNotFound;
constexpr std::uint16_t LaunchNoMemory = platform::dos_error::NotEnoughMemory;

constexpr std::size_t SwapTemplateCapacity = 11;
constexpr std::size_t SwapNameCapacity = 16;
constexpr std::size_t DirectoryCapacity = 80;
constexpr std::size_t SwapDigitPosition = 7;

struct LaunchState {
  LaunchHooks hooks;
  std::uint16_t LaunchResult = LaunchOk;
  platform::PString<SwapTemplateCapacity> SwapNameTemplate{"qzswap1.$$$"};
  platform::PString<SwapNameCapacity> SwapFileName;  // chosen by the last launch that found its program
};

LaunchState& Launch();
LaunchHooks& Hooks();
void ResetLaunchHooks();  // the whole front end: hooks, result, template

inline std::uint16_t LaunchResult() { return Launch().LaunchResult; }

// EMS may be used for the swap store (kept by the swap core).
bool UseEms();
void SetUseEms(bool on);

// Runs program_name with parameters; LaunchResult tells what happened.
void LaunchProgram(const platform::String& program_name, const platform::String& parameters, bool no_swap);

// The current drive is a fixed disk (media descriptor F8h).
bool IsDefaultDriveFixed();
// A swap file of that packed date and time is left over from an earlier day
// (neither today nor yesterday, by day and by month; the year is not looked at).
bool IsStaleSwapFile(std::uint32_t file_time);
bool IsStaleOn(std::uint32_t file_time, std::uint16_t today_month, std::uint16_t today_day);

}  // namespace launcher
