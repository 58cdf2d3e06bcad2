/*
 * Carries out DOS load-and-execute on a host that starts programs itself. A request is checked
 * against the host file, then memory blocks for the environment and the program are allocated and
 * filled as a DOS loader would fill them, and only then does the runner start the child. The
 * child's arguments are read back from the prefix just written, so prefix writing must come before
 * the run. The runner and the last return code sit in one shared state, where the code waits until
 * function 4Dh collects it.
 */
#include "platform/dos/dos_exec.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/cpu.h"
#include "platform/dos/dos_dispatch.h"
#include "platform/dos_errors.h"
#include "platform/dos/dos_memory.h"
#include "platform/dos/dos_path.h"
#include "platform/process/children.h"
#include "platform/process/command_search.h"
#include "platform/settings.h"
#include "platform/split.h"
#include "platform/terminal/terminal.h"

namespace platform {
namespace {

// 256 bytes are 16 paragraphs, so the program image starts at the prefix segment plus 16.
constexpr std::uint16_t PrefixBytes = 256;
// The count byte, 126 characters and the closing carriage return make 128 bytes, which is the
// second half of the prefix.
constexpr std::size_t TailLimit = 126;

struct ExecState {
  ChildRunner runner = nullptr;
  std::uint16_t return_code = 0;
};

ExecState& State() {
  static ExecState state;
  return state;
}

// Rounds up to whole 16-byte paragraphs: 1000 bytes give 63, and 0 bytes give 0.
std::uint16_t Paragraphs(std::uint32_t bytes) { return static_cast<std::uint16_t>((bytes + 15) / 16); }

// A block's header fills the paragraph just before it, so callers pass the block's segment minus
// one.
bool IsArenaHeader(std::uint16_t header) {
  const std::uint8_t signature = PeekByte(header, 0);
  return signature == ArenaMiddle || signature == ArenaLast;
}

// Stops at the zero byte or after limit bytes, whichever comes first. The offset is 16 bits wide
// and would wrap to the start of the segment, so the limit has to keep the read inside it.
std::string ReadAsciiz(FarPointer at, std::size_t limit) {
  std::string text;
  for (std::size_t i = 0; i < limit; ++i) {
    const std::uint8_t ch = PeekByte(at.segment, static_cast<std::uint16_t>(at.offset + i));
    if (ch == 0) break;
    text += static_cast<char>(ch);
  }
  return text;
}

// A far pointer lies in memory with its offset word first and its segment word two bytes later.
FarPointer ReadFar(FarPointer at, std::uint16_t offset) {
  return FarPointer{PeekWord(at.segment, static_cast<std::uint16_t>(at.offset + offset + 2)),
                    PeekWord(at.segment, static_cast<std::uint16_t>(at.offset + offset))};
}

// Going byte by byte lets both offsets wrap inside their segments, as real-mode addressing does.
void CopyBytes(FarPointer from, std::uint16_t to_segment, std::uint16_t to_offset, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    PokeByte(to_segment, static_cast<std::uint16_t>(to_offset + i),
             PeekByte(from.segment, static_cast<std::uint16_t>(from.offset + i)));
  }
}

// The program file as the loader sees it: 0 when it can be run, else the DOS error.
int CheckProgramFile(std::string_view path, std::string& host, std::uint32_t& size) {
  const ResolvedName resolved = ResolveDosName(path);
  if (resolved.error != dos_error::None) return resolved.error;
  if (resolved.device != DosDevice::None) return dos_error::AccessDenied;
  const process::ProgramFile file = process::LookAtProgramFile(resolved.host);
  if (file.error != 0) return file.error == ENOENT ? dos_error::FileNotFound : dos_error::PathNotFound;
  if (!file.regular) return dos_error::AccessDenied;
  host = resolved.host;
  // The capped size serves both the memory check and the copy: a 200000-byte program counts as
  // 65536 bytes here.
  size = static_cast<std::uint32_t>(std::min<std::uint64_t>(file.size, ChildLoadLimit));
  return 0;
}

// Copies the start of the program file behind the child's prefix.
void LoadProgramStart(const std::string& host, std::uint16_t segment, std::uint32_t bytes) {
  // This copy only reproduces what loading does to memory. The host starts the child from its
  // path, not from these bytes, so a failed open just leaves the block as it was.
  const int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  std::uint32_t done = 0;
  // A read may return fewer bytes than asked, so it goes on until the wanted count, the end of the
  // file or an error.
  while (done < bytes) {
    const ssize_t got = ::read(fd, MemoryAt(segment, 0) + done, bytes - done);
    if (got <= 0) break;
    done += static_cast<std::uint32_t>(got);
  }
  ::close(fd);
}

// Clears the prefix first, so fields that are not set here read as zero. Both FCBs and the tail
// come from the far pointers in the caller's parameter block.
void WriteChildPrefix(std::uint16_t psp, std::uint16_t paragraphs, std::uint16_t environment, FarPointer exec_block) {
  std::memset(MemoryAt(psp, 0), 0, PrefixBytes);
  PokeByte(psp, 0x00, 0xCD);  // int 20h
  PokeByte(psp, 0x01, 0x20);
  // The first segment past the child's block, from which a program works out how much memory it
  // has.
  PokeWord(psp, PrefixTopOfMemory, static_cast<std::uint16_t>(psp + paragraphs));
  // The parent link: the caller's own prefix segment.
  PokeWord(psp, 0x16, PrefixSegment());
  PokeWord(psp, PrefixEnvironment, environment);
  CopyBytes(ReadFar(exec_block, ExecFcb1), psp, 0x5C, 16);
  CopyBytes(ReadFar(exec_block, ExecFcb2), psp, 0x6C, 16);
  const FarPointer tail = ReadFar(exec_block, ExecTail);
  std::uint8_t count = PeekByte(tail.segment, tail.offset);
  // A larger count would push the text and its carriage return past the end of the prefix.
  if (count > TailLimit) count = TailLimit;
  PokeByte(psp, PrefixCommandTail, count);
  CopyBytes(FarPointer{tail.segment, static_cast<std::uint16_t>(tail.offset + 1)}, psp, PrefixCommandTail + 1, count);
  PokeByte(psp, static_cast<std::uint16_t>(PrefixCommandTail + 1 + count), 0x0D);
}

// The count byte leaves out the closing carriage return, so the text ends before it.
std::string CommandTailText(std::uint16_t psp) {
  const std::uint8_t count = PeekByte(psp, PrefixCommandTail);
  std::string text(reinterpret_cast<const char*>(MemoryAt(psp, PrefixCommandTail + 1)), count);
  return text;
}

// Turns a failed start on the host into the DOS error for 4Bh. Causes without a close match, such
// as a missing execute permission, come out as access denied.
int DosErrorOfErrno(int error) {
  switch (error) {
    case ENOENT: return dos_error::FileNotFound;
    case ENOTDIR: return dos_error::PathNotFound;
    case ENOEXEC: return dos_error::BadFormat;
    case ENOMEM:
    case EAGAIN: return dos_error::NotEnoughMemory;
    case E2BIG: return dos_error::BadEnvironment;
    default: return dos_error::AccessDenied;
  }
}

void LoadAndExecuteFunction(Registers& regs) {  // 4Bh
  if (regs.Al() != 0) {  // only load-and-execute is offered
    NoteUnhandledFunction(0x21, regs.Ah());
    return DosFail(regs, dos_error::InvalidFunction);
  }
  // The whole name, to the end of its segment: this port's own extension.
  const std::string path = ReadAsciiz({regs.ds, regs.dx}, 0x10000u - regs.dx);
  const int error = DosLoadAndExecute(path, {regs.es, regs.bx});
  if (error != 0) return DosFail(regs, error);
  DosSucceed(regs);
}

void TerminateFunction(Registers& regs) { DosTerminate(regs.Al()); }  // 4Ch

// AH tells how the child ended and AL holds its exit code; a second call in a row gets 0.
void ReturnCodeFunction(Registers& regs) {  // 4Dh
  regs.ax = State().return_code;
  State().return_code = 0;  // DOS hands it out once
}

}  // namespace

void SetChildRunner(ChildRunner runner) { State().runner = runner; }

std::vector<std::string> SplitCommandTail(std::string_view tail) {
  // A carriage return separates as well, so one inside the tail does not end up in an argument.
  return SplitAt(tail, [](char ch) { return ch == ' ' || ch == '\t' || ch == '\r'; });
}

// The terminal changes hands around the child: it is given away before the start and taken back on
// both the failure path and the normal one. A new early return between the two must take it back
// too.
int RunHostProgram(const ChildRun& run, int& exit_code) {
  process::ChildSpec spec;
  spec.program = run.host_path;
  // By host convention the first argument is the program itself; the words of the tail follow it.
  spec.arguments.push_back(run.host_path);
  spec.arguments.insert(spec.arguments.end(), run.arguments.begin(), run.arguments.end());
  // The viewer's environment and the terminal, nothing else of ours (swap file, printer).
  std::vector<char*> environment = EnvironmentPointers(Settings());
  // The spec only points into the vector, which therefore has to outlive StartChild.
  spec.environment = environment.data();
  spec.takes_terminal = true;

  terminal::Terminal& terminal = terminal::Current();
  terminal.HandToChild();
  pid_t child = 0;
  if (const int spawn_error = process::StartChild(spec, child); spawn_error != 0) {
    terminal.TakeBackFromChild();
    return DosErrorOfErrno(spawn_error);
  }
  const process::ChildEnd end = process::WaitForForegroundChild(child);
  process::ForgetChild(child);
  terminal.TakeBackFromChild();
  // -1 stands for a child that did not exit by itself; DosLoadAndExecute turns it into AH = 1.
  exit_code = end.state == process::ChildState::Exited ? end.code : -1;
  return 0;
}

// Returns 0 or a DOS error, and every failure after the first allocation gives back what was
// allocated. The stored return code changes only when the child really ran.
int DosLoadAndExecute(std::string_view path, FarPointer exec_block) {
  ExecState& s = State();
  std::string host;
  std::uint32_t load_bytes = 0;
  if (const int error = CheckProgramFile(path, host, load_bytes); error != 0) return error;

  // The environment: the caller's own when the block names none.
  std::uint16_t parent_environment = PeekWord(exec_block.segment, exec_block.offset);
  if (parent_environment == 0) parent_environment = PeekWord(PrefixSegment(), PrefixEnvironment);
  // The size to copy is taken from the arena header in front of the environment, so a segment
  // without such a header is refused.
  if (parent_environment == 0 || !IsArenaHeader(static_cast<std::uint16_t>(parent_environment - 1))) {
    return dos_error::BadEnvironment;
  }
  const std::uint16_t environment_paragraphs = PeekWord(static_cast<std::uint16_t>(parent_environment - 1), 3);
  std::uint16_t environment = 0, largest = 0;
  if (const int error = DosAllocate(environment_paragraphs, environment, largest); error != 0) return error;
  std::memmove(MemoryAt(environment, 0), MemoryAt(parent_environment, 0), std::size_t{environment_paragraphs} * 16);

  // The program: the largest free block, if the prefix and the loaded start fit.
  std::uint16_t prefix = 0;
  // Only largest matters here: asking for FFFFh paragraphs is how a DOS program learns the size of
  // the largest free block.
  DosAllocate(0xFFFF, prefix, largest);
  // A 1000-byte program needs 16 + 63 = 79 paragraphs, prefix included. The child still gets the
  // whole largest block, not just this much.
  const std::uint32_t needed = PrefixBytes / 16 + Paragraphs(load_bytes);
  if (largest < needed || DosAllocate(largest, prefix, largest) != 0) {
    DosFree(environment);
    return dos_error::NotEnoughMemory;
  }
  // In an arena header the word at 1 names the owner and the word at 3 the size in paragraphs.
  // Both blocks are made the child's own by writing its prefix segment as owner.
  const std::uint16_t paragraphs = PeekWord(static_cast<std::uint16_t>(prefix - 1), 3);
  PokeWord(static_cast<std::uint16_t>(prefix - 1), 1, prefix);
  PokeWord(static_cast<std::uint16_t>(environment - 1), 1, prefix);
  WriteChildPrefix(prefix, paragraphs, environment, exec_block);
  LoadProgramStart(host, static_cast<std::uint16_t>(prefix + PrefixBytes / 16), load_bytes);

  ChildRun run;
  run.dos_path = std::string(path);
  run.host_path = host;
  run.arguments = SplitCommandTail(CommandTailText(prefix));
  run.prefix = prefix;
  run.paragraphs = paragraphs;
  run.environment = environment;

  int exit_code = 0;
  // Whatever the runner answers, both blocks are freed before its error is looked at.
  const int error = s.runner ? s.runner(run, exit_code) : RunHostProgram(run, exit_code);
  DosFree(prefix);
  DosFree(environment);
  if (error != 0) return error;
  // Exit code 3 is stored as 0003h; a child ended by a signal gives 0100h, that is AH = 1 and AL =
  // 0.
  s.return_code = exit_code < 0 ? 0x0100 : static_cast<std::uint16_t>(exit_code & 0xFF);
  return 0;
}

std::uint16_t DosChildReturnCode() { return State().return_code; }

// _Exit runs no exit handlers and flushes no streams, so buffered output is written and the
// terminal shut down by hand first.
void DosTerminate(std::uint8_t code) {
  std::fflush(nullptr);
  terminal::Current().Shutdown();
  std::_Exit(code);
}

// This only fills the function table; interrupt 21h reaches it once InstallDosDispatcher has run.
void InstallDosExecFunctions() {
  SetDosFunction(0x4B, LoadAndExecuteFunction);
  SetDosFunction(0x4C, TerminateFunction);
  SetDosFunction(0x4D, ReturnCodeFunction);
}

void ResetDosExec() { State() = ExecState{}; }

}  // namespace platform
