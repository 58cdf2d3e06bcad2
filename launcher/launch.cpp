#include "launcher/launch.h"

#include <cstring>

#include "launcher/swap_core.h"
#include "platform/cpu.h"
#include "platform/dos_formats.h"
#include "platform/port_functions.h"
#include "platform/runtime/exec.h"
#include "platform/runtime/heap.h"
#include "platform/runtime/path_services.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/text_file.h"
#include "platform/runtime/vectors.h"

namespace launcher {

namespace {

using platform::String;
using DirectoryText = platform::PString<DirectoryCapacity>;

constexpr std::uint8_t FixedDiskMedia = 0xF8;

LaunchState& State() {
  static LaunchState state;
  return state;
}

bool ExistsAsNamed(std::string_view name) {
  platform::SearchRec rec;
  platform::FindFirst(name, platform::AttrAnyFile, rec);
  return platform::DosError() == 0;
}

// A name with a drive or a directory in it says where the program is.
bool HasDirectoryPart(std::string_view name) { return name.find_first_of(":\\/") != std::string_view::npos; }

// A bare name is looked up along PATH only, as a Linux shell does: the
// current directory counts only where PATH names it (an empty entry or "."),
// so that a program left in the directory the reader was started in does
// not run in place of the one on PATH.
// The whole PATH and the whole path found: on Linux either is often longer
// than a string holds, and a program deep in a tree must run all the same.
std::string SearchPath(std::string_view name) {
  const std::string path_list = platform::GetEnvLong("PATH");
  if (HasDirectoryPart(name)) return platform::FSearchLong(name, path_list);
  return platform::FSearchOnListLong(name, path_list);
}

void ExecWithoutSwap(std::string_view program, const String& parameters) {
  platform::SwapVectors();
  const int error = platform::ExecProgram(program, parameters.View());
  platform::SwapVectors();
  State().LaunchResult = static_cast<std::uint16_t>(error);
}

// Root of the drive for the swap file: the current drive when it is a fixed
// disk, else C: when that is one, else the current drive. The current drive
// and directory are as before afterwards.
platform::PString<3> ChooseSwapRoot() {
  DirectoryText directory;
  if (!IsDefaultDriveFixed()) {
    String remembered;
    platform::GetDir(0, remembered);
    platform::ChDir("C:");
    if (platform::IOResult() == 0) {
      String on_c;
      platform::GetDir(0, on_c);
      directory = on_c.View();
      if (!IsDefaultDriveFixed()) directory.SetLength(0);
      platform::ChDir(remembered.View());
      platform::IOResult();
    }
  }
  if (directory.Empty()) {
    String current;
    platform::GetDir(0, current);
    directory = current.View();
  }
  return platform::PString<3>(directory.View());
}

platform::Registers DosCall(std::uint16_t ax, platform::FarPointer name) {
  platform::Registers regs;
  regs.ax = ax;
  regs.ds = name.segment;
  regs.dx = name.offset;
  platform::Intr(0x21, regs);
  return regs;
}

// The host marks of a hidden and system file the user made: this port's own DOS function.
bool HasPrivateFileMarks(platform::FarPointer name) {
  const platform::Registers regs = DosCall(platform::port_function::PrivateFileMarks, name);
  return !regs.Carry() && regs.cx == 1;
}

// The file begins with the swap store's header; read into buffer.
bool HasSwapFileHeader(platform::FarPointer name, platform::FarPointer buffer) {
  platform::Registers regs = DosCall(0x3D00, name);  // open for reading
  if (regs.Carry()) return false;
  const std::uint16_t handle = regs.ax;
  regs = platform::Registers{};
  regs.ax = 0x3F00;
  regs.bx = handle;
  regs.cx = SwapFileHeaderBytes;
  regs.ds = buffer.segment;
  regs.dx = buffer.offset;
  platform::Intr(0x21, regs);
  const bool header = !regs.Carry() && regs.ax == SwapFileHeaderBytes &&
                      std::memcmp(platform::MemoryAt(buffer), SwapFileMagic, SwapFileMagicBytes) == 0;
  regs = platform::Registers{};
  regs.ax = 0x3E00;
  regs.bx = handle;
  platform::Intr(0x21, regs);
  return header;
}

// One of this system's own swap files: the host marks of a hidden and
// system file the user made, and the swap store's header. The name may
// belong to anyone's file.
bool IsOwnSwapFile(const String& name) {
  const auto name_bytes = static_cast<std::uint16_t>(name.Length() + 1);
  const auto bytes = static_cast<std::uint16_t>(name_bytes + SwapFileHeaderBytes);
  const platform::FarPointer block = platform::GetMem(bytes);
  std::memset(platform::MemoryAt(block), 0, bytes);
  std::memcpy(platform::MemoryAt(block), name.View().data(), name.Length());
  const platform::FarPointer buffer{block.segment, static_cast<std::uint16_t>(block.offset + name_bytes)};
  const bool own = HasPrivateFileMarks(block) && HasSwapFileHeader(block, buffer);
  platform::FreeMem(block, bytes);
  return own;
}

// Picks the first swap-file name from the template's digit on that is free,
// erasing stale swap files of its own on the way; any other file of a name
// makes it taken. The digit never goes back or past '9'.
void NameSwapFile(const platform::PString<3>& root) {
  LaunchState& s = State();
  String candidate;
  bool found = false;
  do {
    candidate = root.View();
    candidate += s.SwapNameTemplate;
    platform::SearchRec rec;
    platform::FindFirst(candidate.View(), platform::AttrAnyFile, rec);
    found = platform::DosError() == 0;
    if (!found) break;
    bool taken = true;
    if (IsStaleSwapFile(rec.time) && IsOwnSwapFile(candidate)) {
      platform::TextFile stale_swap_file;
      stale_swap_file.Assign(candidate.View());
      stale_swap_file.Erase();
      taken = platform::IOResult() != 0;  // one that will not go is passed over, not tried again
    }
    const std::uint8_t digit = s.SwapNameTemplate.At(SwapDigitPosition);
    if (taken && digit < '9') s.SwapNameTemplate.SetAt(SwapDigitPosition, static_cast<std::uint8_t>(digit + 1));
  } while (found && s.SwapNameTemplate.At(SwapDigitPosition) != '9');
  s.SwapFileName = root.View();
  s.SwapFileName += s.SwapNameTemplate;
}

}  // namespace

LaunchState& Launch() { return State(); }
LaunchHooks& Hooks() { return State().hooks; }
void ResetLaunchHooks() { State() = LaunchState{}; }

bool UseEms() { return SwapCore().UseEms; }
void SetUseEms(bool on) { SwapCore().UseEms = on; }

bool IsDefaultDriveFixed() {
  platform::Registers regs;
  regs.ax = 0x1B00;
  platform::Intr(0x21, regs);
  if (regs.Al() == 0xFF) return false;
  return platform::PeekByte(regs.ds, regs.bx) == FixedDiskMedia;
}

bool IsStaleOn(std::uint32_t file_time, std::uint16_t today_month, std::uint16_t today_day) {
  platform::DateTime when;
  platform::UnpackTime(file_time, when);
  const auto day_before = static_cast<std::uint16_t>(today_day - 1);
  const auto month_before = static_cast<std::uint16_t>(today_month - 1);
  return day_before > when.day || month_before > when.month;
}

bool IsStaleSwapFile(std::uint32_t file_time) {
  std::uint16_t year = 0, month = 0, day = 0, day_of_week = 0;
  platform::GetDate(year, month, day, day_of_week);
  return IsStaleOn(file_time, month, day);
}

void LaunchProgram(const String& program_name, const String& parameters, bool no_swap) {
  LaunchState& s = State();
  std::string program = program_name.Str();
  const String params = parameters;
  const bool has_no_dot = program.find('.') == std::string::npos;

  if (program.empty() || !HasDirectoryPart(program) || !ExistsAsNamed(program)) {
    std::string found = program.empty() ? std::string() : SearchPath(program);
    if (found.empty() && has_no_dot && !program.empty()) {
      found = SearchPath(program + ".com");
      if (found.empty()) found = SearchPath(program + ".exe");
    }
    if (found.empty()) {
      s.LaunchResult = LaunchNotFound;
      return;
    }
    program = platform::FExpandLong(found);
  }

  NameSwapFile(ChooseSwapRoot());

  const LaunchHooks& hooks = s.hooks;
  const bool hooks_bound = hooks.InitSwapHook && hooks.RunSwappedHook && hooks.ShutdownSwapHook;
  if (!no_swap && hooks_bound && hooks.InitSwapHook(platform::HeapPointer(), String(s.SwapFileName.View()))) {
    platform::SwapVectors();
    s.LaunchResult = hooks.RunSwappedHook(program, params);
    platform::SwapVectors();
    hooks.ShutdownSwapHook();
    return;
  }
  ExecWithoutSwap(program, params);
}

}  // namespace launcher
